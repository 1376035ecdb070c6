/*
 * Keeps the live button in step with the chosen server and turns the marked channels into the
 * viewer's command line. update() stores the protocol test and the marked count, and applyTexts()
 * derives caption, state and tool tip from these two alone, so a language change can repeat it
 * without a catalogue. launch() does not rely on them: it works from the server and catalogue it
 * is given, builds the arguments, asks about old data if need be and starts the viewer through the
 * prompts.
 */
#include "ui/LiveLauncher.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "ui/ExchangeTexts.h"
#include "ui/ParvaneResults.h"
#include "ui/TimeFormat.h"
#include "ui/UserPrompts.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

bool isCode(const QString& code) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return pattern.match(code).hasMatch();
}

} // namespace

// Sets the button at once from the field defaults, so before the first update() it is disabled and
// asks for channels to be marked.
LiveLauncher::LiveLauncher(QPushButton* button, QObject* parent)
    : QObject(parent), m_button(button) {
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

// The protocol is tested before the count: for a server that is not ISI, marking channels would
// not help, so that reason is shown first.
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
    // These two entries are there in every case, so launch() can tell from a size below 3 that no
    // channel was accepted.
    QStringList args{QStringLiteral("--live"),
                     server.host.trimmed() + u':' + QString::number(server.port)};
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            // A location of blanks only becomes empty and counts as none, giving STA.CHA. Station
            // and channel names are tested as they stand.
            const QString location = channel->lcode.trimmed();
            // A location that is filled but no valid code drops the channel; leaving out just the
            // location would ask for something other than what was marked.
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

double LiveLauncher::newestMarkedSample(const CNRTSINFO& catalogue) {
    double newest = -1;
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            // An end time of zero or less counts as unknown, so newest stays -1 until a marked
            // channel has a real one.
            if (channel->selected && channel->tend > 0)
                newest = std::max(newest, channel->tend);
        }
    }
    return newest;
}

// The age in the question is cut down, not rounded: 7199 s shows as 119 min, 7200 s as 2 h and
// 172800 s as 2 days.
bool LiveLauncher::recentOrWanted(QWidget* parent, const ServerRecord& server,
                                  const CNRTSINFO& catalogue, const WindowSeams& seams) const {
    const double newest = newestMarkedSample(catalogue);
    const double now = seams.clock ? seams.clock() : utilCurrentTime();
    const double age = now - newest;
    // With no known end time there is no age to judge, so the view opens without a question. The
    // same holds for an age exactly at the limit, or a negative one when the data end after the
    // clock's time.
    if (newest <= 0 || !(age > seams.liveStaleSeconds))
        return true;
    // Whole minutes up to two hours, whole hours up to two days, whole days beyond.
    const QString ago = age < 2 * 3600.0    ? tr("%1 min").arg(qint64(age / 60.0))
                        : age < 2 * 86400.0 ? tr("%1 h").arg(qint64(age / 3600.0))
                                            : tr("%1 days").arg(qint64(age / 86400.0));
    return seams.userPrompts().confirm(
        parent, QStringLiteral("Parvane"),
        tr("The newest data of the marked channels on %1 end at %2, %3 ago: a live view may "
           "show nothing new. Open it anyway?")
            .arg(serverAddressText(server), formatTime(newest, timeFormat), ago));
}

bool LiveLauncher::launch(QWidget* parent, const ServerRecord& server, const CNRTSINFO& catalogue,
                          const WindowSeams& seams) {
    const QStringList args = arguments(server, catalogue);
    // The order matters: the question about old data comes last, so the operator is not asked
    // about a view that could not be opened anyway.
    if (server.protocol != PROTOCOL_ISI || args.size() < 3 ||
        !recentOrWanted(parent, server, catalogue, seams))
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
