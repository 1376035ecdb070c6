/*
 * Keeps the live button's caption, enabled state and tooltip in step with the current server and
 * the number of marked channels, and starts the external viewer on those channels. update stores
 * the two facts and languageChange leaves them alone; both then go through applyTexts. launch does
 * not rely on the button: it builds the command line with arguments and checks the protocol and
 * the channel count itself.
 */
#include "ui/LiveLauncher.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "ui/ParvaneResults.h"
#include "ui/UserPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>

namespace {

bool isCode(const QString& code) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return pattern.match(code).hasMatch();
}

} // namespace

LiveLauncher::LiveLauncher(QPushButton* button, QObject* parent)
    : QObject(parent), m_button(button) {
    // With the members' defaults (ISI, nothing marked) the button starts disabled, its tooltip
    // asking for channels to be marked.
    applyTexts();
}

void LiveLauncher::update(const ServerRecord& server, int marked) {
    m_isi = server.protocol == PROTOCOL_ISI;
    m_marked = marked;
    applyTexts();
}

void LiveLauncher::languageChange() {
    applyTexts();
}

void LiveLauncher::applyTexts() {
    m_button->setText(tr("Live"));
    m_button->setEnabled(m_isi && m_marked > 0);
    if (!m_isi)
        m_button->setToolTip(tr("Live data needs an ISI server"));
    else if (m_marked == 0)
        m_button->setToolTip(tr("Mark the channels to watch live"));
    else
        m_button->setToolTip(tr("Watch the marked channels as their data arrives"));
}

QStringList LiveLauncher::arguments(const ServerRecord& server, const CNRTSINFO& catalogue) {
    QStringList args{QStringLiteral("--live"),
                     server.host.trimmed() + u':' + QString::number(server.port)};
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            // A blank location is allowed and left out of the selector: station ABC, channel BHZ
            // gives ABC.BHZ, and with location 00 ABC.BHZ.00.
            const QString location = channel->lcode.trimmed();
            if (!channel->selected || !isCode(station->name) || !isCode(channel->name) ||
                (!location.isEmpty() && !isCode(location)))
                continue;
            QString selector = station->name + u'.' + channel->name;
            if (!location.isEmpty())
                selector += u'.' + location;
            args << selector;
        }
    }
    return args;
}

bool LiveLauncher::launch(QWidget* parent, const ServerRecord& server, const CNRTSINFO& catalogue,
                          const WindowSeams& seams) {
    const QStringList args = arguments(server, catalogue);
    // The first two arguments are --live and the address, so fewer than three means that no marked
    // channel had usable codes.
    if (server.protocol != PROTOCOL_ISI || args.size() < 3)
        return false;
    const QString viewer = ParvaneResults::viewerProgram(seams.programFolder);
    if (seams.userPrompts().startProgram(viewer, args))
        return true;
    // The results dialog's text for the same failure.
    seams.userPrompts().message(
        parent, QMessageBox::Warning, QStringLiteral("Parvane"),
        QCoreApplication::translate("ParvaneResults",
                                    "Failed to run Vantler!\nTried: %1\nThe key VIEWER= in the "
                                    "section -CONFIG- of Parvane.ini chooses another viewer.")
            .arg(QDir::toNativeSeparators(viewer)));
    return false;
}
