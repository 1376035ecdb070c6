// The get-data command of the main window: the checks, the saves, the choice of the output (a
// wfdisc table, or the folder of the miniSEED files) and the results dialog that runs the
// retrieval.
#include "ui/ParvaneDlg.h"

#include "jobs/MiniSeedFileOutput.h"
#include "ui/DateTimeEdit.h"
#include "ui/LiveLauncher.h"
#include "ui/OutputFolderCheck.h"
#include "ui/ParvaneResults.h"
#include "ui/TimeFormat.h"
#include "ui/UserPrompts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The chosen path with ".wfdisc" appended unless it already ends so (in any letter case).
QString wfdiscPath(QString path) {
    if (path.isEmpty() || !path.endsWith(QLatin1String(".wfdisc"), Qt::CaseInsensitive))
        path += QLatin1String(".wfdisc");
    return path;
}

} // namespace

void ParvaneDlg::getDataButton_clicked() {
    auto refuse = [this](const QString& text, QWidget* focus) {
        userPrompts().message(this, QMessageBox::Critical, QStringLiteral("Parvane"), text);
        if (focus)
            focus->setFocus();
    };
    if (countSelectedChannels() <= 0)
        return refuse(m_texts.noChannel, nullptr);
    // A refused window is not taken: the last sound one stays what is saved.
    const double beg = entryTime(*startTime);
    const double end = entryTime(*endTime);
    if (beg < 0)
        return refuse(m_texts.wrongInterval, startTime);
    if (end < 0 || !(end > beg))
        return refuse(m_texts.wrongInterval, endTime);
    timeBeg = beg;
    timeEnd = end;

    saveConfiguration();
    currentServer = recordOfRow(-1);
    saveCatalogue(false);

    if (!(outputFormat == 1 ? chooseMiniSeedFolder() : chooseTable()))
        return;
    ParvaneResults results(recordOfRow(-1), m_catalogue, m_seams, this, nullptr, true);
    results.exec();
}

bool ParvaneDlg::chooseTable() {
    const QString chosen =
        userPrompts().saveFileName(this, m_texts.fileCaption, wfdDir, m_texts.fileFilter);
    if (chosen.isEmpty())
        return false;
    // The file dialog knows only the name as typed; the table written is the one named here.
    const QString path = wfdiscPath(chosen);
    if (!checkOutputFolder(this, userPrompts(), QFileInfo(path).absolutePath()))
        return false;
    if (QFileInfo::exists(path) &&
        !userPrompts().confirm(this, QStringLiteral("Parvane"),
                               m_texts.replace.arg(QDir::toNativeSeparators(path))))
        return false;
    outputFile = path;
    const qsizetype slash = outputFile.lastIndexOf(u'/');
    wfdDir = slash >= 0 ? outputFile.left(slash) : QStringLiteral("./");
    return true;
}

bool ParvaneDlg::chooseMiniSeedFolder() {
    const QString folder = userPrompts().existingFolder(this, m_texts.folderCaption, wfdDir);
    if (folder.isEmpty() || !checkOutputFolder(this, userPrompts(), folder))
        return false;
    MiniSeedFileOutput files(folder, recordOfRow(-1).network.toLatin1(), MiniSeedFormat());
    files.addSelected(m_catalogue);
    const QStringList paths = files.paths();
    const auto existing = std::count_if(
        paths.begin(), paths.end(), [](const QString& path) { return QFileInfo::exists(path); });
    if (existing > 0 &&
        !userPrompts().confirm(
            this, QStringLiteral("Parvane"),
            m_texts.replaceFiles.arg(QDir::toNativeSeparators(folder)).arg(existing)))
        return false;
    outputFile.clear();
    wfdDir = folder;
    return true;
}

void ParvaneDlg::liveButton_clicked() {
    // How old the data are decides whether a live view makes sense: without a data time of the
    // marked channels, the server is asked for them first.
    if (LiveLauncher::newestMarkedSample(m_catalogue) <= 0)
        queryTimeButton_clicked();
    m_live->launch(this, recordOfRow(-1), m_catalogue, m_seams);
}

void ParvaneDlg::updateLiveButton() {
    if (m_live)
        m_live->update(recordOfRow(-1), countSelectedChannels());
}
