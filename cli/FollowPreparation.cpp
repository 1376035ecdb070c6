/*
 * Works out, from what the archive's index holds of each channel, where a live session takes up
 * again, and sets up both sides of it: FollowArchive gets the stream with its resume point,
 * LiveOptions the selector, interval and resume time. The stream and its times are keyed by the
 * same LiveStream, which followTarget must have built before prepareFollowTargets runs.
 */
#include "cli/FollowPreparation.h"

#include "cli/CliSession.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Where a target resumes: after the last sample the archive holds in the server's loop (the
// holdings are in time order, whatever order the day files have their records in), continuing
// its segment when the next sample goes into the same day file.
bool resumeOf(const QString& root, const FollowTarget& t, FollowResume* resume) {
    // Without samples held or a positive rate there is no next sample time to work out; the rate
    // is a divisor below.
    if (t.plan.holdings.spans.empty() || !(t.stream.rate > 0))
        return false;
    const int64_t lastUs = t.plan.holdings.spans.back().endUs;
    resume->lastTime = double(lastUs) / 1e6;
    resume->interval = 1.0 / t.stream.rate;
    // The last argument but one is when the next sample is due: at 100 samples a second, lastUs +
    // 10000.
    resume->hasValue =
        archiveSegmentEnd(root, t.stream.codes, lastUs,
                          lastUs + std::llround(resume->interval * 1e6), &resume->lastValue);
    return true;
}

} // namespace

FollowTarget followTarget(const SelectedStream& selected) {
    FollowTarget t;
    t.stream = selected.stream;
    // Trimming turns a blank location into an empty one, which followSelector writes as "--".
    t.live = {selected.channel.sta.toStdString(), selected.channel.chn.toStdString(),
              selected.channel.loc.trimmed().toStdString()};
    return t;
}

std::string followSelector(const LiveStream& live) {
    return live.station + "." + live.channel + "." + (live.location.empty() ? "--" : live.location);
}

bool prepareFollowTargets(const char* command, const QString& root, ArchiveBooks* books,
                          std::vector<FollowTarget>& targets, FollowArchive* archive,
                          LiveOptions* options) {
    for (FollowTarget& t : targets) {
        QString error;
        if (!readArchiveStream(books->index.get(), root, t.stream, t.stream.serverFirst,
                               t.stream.serverLast, true, &t.plan, &error)) {
            cliArchiveDatabaseError(command, *books, error);
            return false;
        }
        for (const SdsRefusedFile& f : t.plan.holdings.refused)
            cliWarning(command, f.text());
        for (const QString& line : t.plan.holdings.cut)
            cliNote(command, line);
        // A target left out here reaches neither the archive nor the options, so the session is
        // not asked for samples that have no stream to go to.
        if (!t.plan.problem.isEmpty()) {
            cliWarning(
                command,
                QCoreApplication::translate("CliFollow", "%1; not followed").arg(t.plan.problem));
            continue;
        }
        if (t.stream.rate > 0)
            options->intervals[t.live] = 1.0 / t.stream.rate;
        FollowResume resume;
        const bool resumes = resumeOf(root, t, &resume);
        if (resumes)
            options->resumeAfter[t.live] = resume.lastTime;
        archive->addStream(t.live, t.plan.holdings.refusedDays(), resumes ? &resume : nullptr);
        options->selectors.push_back(followSelector(t.live));
    }
    return true;
}
