#include "jobs/ArchiveSync.h"

#include "archive/ArchiveHoldings.h"
#include "catalogue/CNRTSINFO.h"
#include "jobs/RetrievalJobFactory.h"
#include "output/MiniSeedScan.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int64_t kUsPerDay = 86400LL * 1000000LL;

// Rounds to the nearest microsecond instead of truncating, so 0.9999999999 s becomes 1000000 and
// not 999999.
int64_t toUs(double t) {
    return std::llround(t * 1e6);
}

// The sample times of a stream: anchorUs + k * intervalUs, each to the nearest microsecond.
struct SampleGrid {
    int64_t anchorUs;
    double intervalUs;

    int64_t at(double k) const { return anchorUs + std::llround(k * intervalUs); }
    // The first sample time at or after us, the last at or before it (within half a
    // microsecond, as sample times are rounded to one).
    int64_t atOrAfter(int64_t us) const {
        return at(std::ceil((double(us - anchorUs) - 0.5) / intervalUs));
    }
    int64_t atOrBefore(int64_t us) const {
        return at(std::floor((double(us - anchorUs) + 0.5) / intervalUs));
    }
};

// The samples of [fromUs, toUs] (sample times) outside the refused days, as spans of sample
// times.
std::vector<SdsSpan> usableSpans(int64_t fromUs, int64_t toUs, const std::set<int64_t>& refused,
                                 const SampleGrid& grid) {
    std::vector<SdsSpan> spans;
    int64_t start = fromUs;
    for (const int64_t day : refused) {
        const int64_t end = grid.atOrBefore(day * kUsPerDay - 1);
        if (end >= start)
            spans.push_back({start, std::min(end, toUs)});
        start = std::max(start, grid.atOrAfter((day + 1) * kUsPerDay));
    }
    if (start <= toUs)
        spans.push_back({start, toUs});
    return spans;
}

// What says a job's failure to write a local file: its first error message then, with the
// job's detail when the message does not give it.
QString localFailureText(const QString& message, const QString& detail) {
    if (message.isEmpty())
        return detail;
    return message.contains(detail) ? message : message + QStringLiteral(": ") + detail;
}

// Why the samples a job still misses were not archived when it skipped packets for their times.
QString skippedText(int packets) {
    return QCoreApplication::translate("ArchiveSync",
                                       "the server's packets were refused: %1 skipped for a bad "
                                       "time")
        .arg(packets);
}

QString noTimesText(const ArchiveStream& s) {
    return QCoreApplication::translate("ArchiveSync", "the server gives no data times for %1")
        .arg(s.codes.text());
}

// The one of spans whose last sample lies one interval before startUs, or null.
const SdsSpan* spanBefore(const std::vector<SdsSpan>& spans, int64_t startUs, int64_t intervalUs) {
    for (const SdsSpan& h : spans) {
        if (std::llabs(h.endUs + intervalUs - startUs) <= intervalUs / 2)
            return &h;
    }
    return nullptr;
}

// The span to fetch for missing samples m, with what the archive holds right before it: the
// span continues held data, or follows a gap of the source (skipped: the spans the server had
// none of) after which its first record starts a time series.
ArchiveSpan continuing(const QString& root, const ArchiveStreamPlan& plan, const SdsSpan& m,
                       const std::vector<SdsSpan>& skipped, int64_t intervalUs) {
    ArchiveSpan span;
    span.from = double(m.startUs) / 1e6;
    span.to = double(m.endUs) / 1e6;
    if (const SdsSpan* h = spanBefore(plan.holdings.spans, m.startUs, intervalUs)) {
        span.before = MiniSeedTarget::Before::Data;
        span.lastTime = double(h->endUs) / 1e6;
        if (archiveSegmentEnd(root, plan.stream.codes, h->endUs, m.startUs, &span.lastValue))
            span.before = MiniSeedTarget::Before::Segment;
    } else if (const SdsSpan* gap = spanBefore(skipped, m.startUs, intervalUs)) {
        span.before = MiniSeedTarget::Before::Data;
        span.lastTime = double(gap->startUs - intervalUs) / 1e6;
    }
    return span;
}

// The part of the stream's times asked for and the sample grid, and whether any is left.
struct PlanWindow {
    SampleGrid grid{0, 0};
    int64_t firstUs = 0; // first and last sample wanted
    int64_t lastUs = -1;
    int64_t intervalUs = 0;
};

// The window of a stream; false, with plan->problem, when it cannot be synced.
bool windowOf(const ArchiveStream& stream, double since, double until, PlanWindow* w,
              ArchiveStreamPlan* plan) {
    plan->stream = stream;
    plan->problem = miniSeedCodeProblem(stream.codes);
    if (!plan->problem.isEmpty())
        return false;
    if (stream.serverFirst < 0 || stream.serverLast < stream.serverFirst || !(stream.rate > 0)) {
        plan->problem = noTimesText(stream);
        return false;
    }
    // The first and last sample wanted, on the grid of the server's samples.
    w->grid = {toUs(stream.serverFirst), 1e6 / stream.rate};
    w->firstUs = w->grid.atOrAfter(toUs(std::max(since, stream.serverFirst)));
    w->lastUs = w->grid.atOrBefore(toUs(std::min(until, stream.serverLast)));
    w->intervalUs = toUs(1.0 / stream.rate);
    return true;
}

std::vector<SdsSpan> sdsSpans(const std::vector<MissingSpan>& spans) {
    std::vector<SdsSpan> out;
    for (const MissingSpan& s : spans)
        out.push_back({s.span.firstUs, s.span.lastUs});
    return out;
}

bool overlaps(const SdsSpan& a, const ArchiveTimeSpan& b) {
    return a.startUs <= b.lastUs && b.firstUs <= a.endUs;
}

// The sample times of [since, until] older than the server's oldest sample (none before 1970,
// which no data time is); lastUs < firstUs when there are none.
ArchiveTimeSpan olderThanServer(const PlanWindow& w, double since, double until) {
    const double oldest = double(w.grid.anchorUs) / 1e6;
    if (!std::isfinite(since) || since >= oldest)
        return {0, -1};
    return {
        w.grid.atOrAfter(toUs(std::max(since, 0.0))),
        std::min(w.grid.atOrBefore(toUs(std::min(until, oldest))), w.grid.anchorUs - w.intervalUs)};
}

// Records what the archive does not hold of older (older than the server's oldest sample) as
// such, unless the ledger says so already (recorded: its spans from there on). What the archive
// holds there is taken from the index as it is: a sync never fetches there, and does not check
// those day files.
bool recordOlderThanServer(const ArchivePlanning& planning, const ArchiveStreamPlan& plan,
                           const ArchiveTimeSpan& older, int64_t intervalUs,
                           const std::vector<MissingSpan>& recorded, QString* error) {
    std::vector<ArchiveTimeSpan> held;
    if (!planning.index->heldSpans(plan.stream.codes, older, &held, error))
        return false;
    std::vector<SdsSpan> heldSpans;
    for (const ArchiveTimeSpan& h : held)
        heldSpans.push_back({h.firstUs, h.lastUs});
    std::vector<ArchiveTimeSpan> missing;
    for (const SdsSpan& m : sdsMissingSpans(heldSpans, older.firstUs, older.lastUs, intervalUs))
        missing.push_back({m.startUs, m.endUs});
    std::vector<ArchiveTimeSpan> already;
    for (const MissingSpan& r : recorded) {
        if (r.cause.kind == MissingKind::OlderThanServer && r.span.lastUs <= older.lastUs)
            already.push_back(r.span);
    }
    if (already == missing)
        return true;
    MissingCause cause;
    cause.kind = MissingKind::OlderThanServer;
    return planning.ledger->erase(plan.stream.codes, older, error) &&
           planning.ledger->record(plan.stream.codes, missing, cause, error);
}

// Keeps the ledger of the window: what the archive now holds erased from it (data arrived
// there), the part older than the server recorded; *skipped: the spans not to ask for again.
bool keepLedger(const ArchivePlanning& planning, const ArchiveStreamPlan& plan, const PlanWindow& w,
                double since, double until, std::vector<SdsSpan>* skipped, QString* error) {
    const MiniSeedCodes& codes = plan.stream.codes;
    const ArchiveTimeSpan older = olderThanServer(w, since, until);
    const bool hasOlder = older.firstUs <= older.lastUs;
    const int64_t from = hasOlder ? std::min(older.firstUs, w.firstUs) : w.firstUs;
    std::vector<MissingSpan> recorded;
    if (!planning.ledger->spans(codes, {from, std::max(from, w.lastUs)}, &recorded, error))
        return false;
    if (planning.write) {
        for (const SdsSpan& h : plan.holdings.spans) {
            const bool stale =
                std::any_of(recorded.begin(), recorded.end(),
                            [&h](const MissingSpan& r) { return overlaps(h, r.span); });
            if (stale && !planning.ledger->erase(codes, {h.startUs, h.endUs}, error))
                return false;
        }
        if (hasOlder &&
            !recordOlderThanServer(planning, plan, older, w.intervalUs, recorded, error))
            return false;
    }
    std::vector<MissingSpan> none;
    if (w.firstUs <= w.lastUs &&
        !planning.ledger->serverHadNoneSpans(codes, {w.firstUs, w.lastUs}, planning.nowUs,
                                             planning.recheckAgeUs, &none, error))
        return false;
    *skipped = sdsSpans(none);
    return true;
}

// The held spans and those not to ask for again, in time order.
std::vector<SdsSpan> covered(const std::vector<SdsSpan>& held,
                             const std::vector<SdsSpan>& skipped) {
    std::vector<SdsSpan> all = held;
    all.insert(all.end(), skipped.begin(), skipped.end());
    std::sort(all.begin(), all.end(),
              [](const SdsSpan& a, const SdsSpan& b) { return a.startUs < b.startUs; });
    return all;
}

} // namespace

std::vector<SdsSpan> sdsMissingSpans(const std::vector<SdsSpan>& held, int64_t fromUs, int64_t toUs,
                                     int64_t intervalUs) {
    std::vector<SdsSpan> missing;
    // Sample times compared within half an interval: they are rounded to the microsecond.
    const int64_t half = intervalUs / 2;
    int64_t cursor = fromUs; // the first sample not known to be held
    for (const SdsSpan& span : held) {
        if (cursor > toUs + half)
            break;
        if (span.endUs < cursor - half)
            continue;
        if (span.startUs > cursor + half) {
            // Up to the sample before the span's first.
            const int64_t end = std::min(toUs, span.startUs - intervalUs);
            if (end >= cursor - half)
                missing.push_back({cursor, std::max(cursor, end)});
        }
        cursor = std::max(cursor, span.endUs + intervalUs);
    }
    if (cursor <= toUs + half)
        missing.push_back({cursor, std::max(cursor, toUs)});
    return missing;
}

bool readArchiveStream(TsIndex* index, const QString& root, const ArchiveStream& stream,
                       double since, double until, bool repair, ArchiveStreamPlan* plan,
                       QString* error) {
    *plan = ArchiveStreamPlan();
    PlanWindow w;
    if (!windowOf(stream, since, until, &w, plan) || w.firstUs > w.lastUs)
        return true;
    return readArchiveHoldings(index, root, stream.codes, sdsDay(w.firstUs), sdsDay(w.lastUs),
                               repair, &plan->holdings, error);
}

bool planArchiveStream(const ArchivePlanning& planning, const QString& root,
                       const ArchiveStream& stream, double since, double until,
                       ArchiveStreamPlan* plan, QString* error) {
    if (!readArchiveStream(planning.index, root, stream, since, until, planning.write, plan, error))
        return false;
    PlanWindow w;
    if (!windowOf(stream, since, until, &w, plan))
        return true;
    std::vector<SdsSpan> skipped;
    if (planning.ledger != nullptr &&
        !keepLedger(planning, *plan, w, since, until, &skipped, error))
        return false;
    if (w.firstUs > w.lastUs)
        return true;
    const std::vector<SdsSpan> known = covered(plan->holdings.spans, skipped);
    // A refused day file's samples cannot be archived: they are not asked for.
    for (const SdsSpan& usable :
         usableSpans(w.firstUs, w.lastUs, plan->holdings.refusedDays(), w.grid)) {
        for (const SdsSpan& m : sdsMissingSpans(known, usable.startUs, usable.endUs, w.intervalUs))
            plan->missing.push_back(continuing(root, *plan, m, skipped, w.intervalUs));
    }
    return true;
}

bool archiveSegmentEnd(const QString& root, const MiniSeedCodes& codes, int64_t endUs,
                       int64_t nextUs, int32_t* value) {
    return sdsDay(endUs) == sdsDay(nextUs) &&
           readMiniSeedSampleEndingAt(sdsDayFilePath(root, codes, sdsDay(endUs)), endUs, value);
}

QString archiveSyncWorkFolder(const QString& root) {
    return QDir(root).filePath(QStringLiteral(".parvane-sync.work"));
}

ArchiveSync::ArchiveSync(Params params) : m_params(std::move(params)), m_feed(m_params.index) {
    if (m_params.workFolder.isEmpty())
        m_params.workFolder = archiveSyncWorkFolder(m_params.root);
    if (!m_params.nowUs)
        m_params.nowUs = [] {
            return int64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count());
        };
}

std::vector<ArchiveStreamResult> ArchiveSync::run(const std::vector<ArchiveStreamPlan>& plans) {
    std::vector<ArchiveStreamResult> results(plans.size());
    // A run killed on the way leaves its temporary packet file behind: the lock is held, so
    // whatever the work folder holds is stale.
    QDir work(m_params.workFolder);
    work.removeRecursively();
    if (!QDir().mkpath(work.path())) {
        m_ending = RetrievalJob::Ending::Failed;
        m_errorDetail = QCoreApplication::translate("ArchiveSync", "cannot create the folder %1")
                            .arg(work.path());
        return results;
    }
    for (const std::vector<Member>& members : jobsOf(plans)) {
        if (!runJob(plans, members, &results))
            break;
    }
    return results;
}

std::vector<std::vector<ArchiveSync::Member>>
ArchiveSync::jobsOf(const std::vector<ArchiveStreamPlan>& plans) {
    std::vector<Member> all;
    for (size_t p = 0; p < plans.size(); ++p) {
        for (size_t s = 0; s < plans[p].missing.size(); ++s)
            all.push_back({p, s});
    }
    const auto span = [&plans](const Member& m) -> const ArchiveSpan& {
        return plans[m.plan].missing[m.span];
    };
    std::sort(all.begin(), all.end(), [&span](const Member& a, const Member& b) {
        return std::make_pair(span(a).from, span(a).to) < std::make_pair(span(b).from, span(b).to);
    });
    // The same span: bounds less than an interval (of the slower stream) apart. Two spans of
    // one stream are never that close.
    const auto same = [&plans, &span](const Member& a, const Member& b) {
        const double interval =
            1.0 / std::min(plans[a.plan].stream.rate, plans[b.plan].stream.rate);
        return std::fabs(span(a).from - span(b).from) < interval &&
               std::fabs(span(a).to - span(b).to) < interval;
    };
    std::vector<std::vector<Member>> jobs;
    for (const Member& m : all) {
        if (!jobs.empty() && same(jobs.back().front(), m))
            jobs.back().push_back(m);
        else
            jobs.push_back({m});
    }
    return jobs;
}

bool ArchiveSync::runJob(const std::vector<ArchiveStreamPlan>& plans,
                         const std::vector<Member>& members,
                         std::vector<ArchiveStreamResult>* results) {
    CNRTSINFO catalogue;
    MiniSeedRunConsumer consumer(m_params.format);
    std::vector<std::unique_ptr<SdsStreamWriter>> sinks;
    for (const Member& m : members) {
        const ArchiveStreamPlan& plan = plans[m.plan];
        const MiniSeedCodes& c = plan.stream.codes;
        catalogue.AddChannel(QString::fromLatin1(c.station), QString::fromLatin1(c.channel),
                             QString::fromLatin1(c.location), plan.stream.rate, true, 1);
        sinks.push_back(std::make_unique<SdsStreamWriter>(
            m_params.root, c, plan.holdings.refusedDays(), m_params.seam, &m_feed));
        const ArchiveSpan& span = plan.missing[m.span];
        MiniSeedTarget target;
        target.codes = c;
        target.sink = sinks.back().get();
        target.from = span.from;
        target.to = span.to;
        target.before = span.before;
        target.lastTime = span.lastTime;
        target.lastValue = span.lastValue;
        target.interval = 1.0 / plan.stream.rate;
        consumer.addTarget(target);
    }
    // The request covers every member's span; each target keeps to its own.
    RetrievalRequest request;
    request.server = m_params.server;
    request.timeBeg = std::numeric_limits<double>::infinity();
    request.timeEnd = -std::numeric_limits<double>::infinity();
    for (const Member& m : members) {
        request.timeBeg = std::min(request.timeBeg, plans[m.plan].missing[m.span].from);
        request.timeEnd = std::max(request.timeEnd, plans[m.plan].missing[m.span].to);
    }
    request.wfdDir = m_params.workFolder;
    std::unique_ptr<RetrievalJob> job = createRetrievalJob(catalogue, request, m_params.stop);
    job->setSettings(m_params.settings);
    job->setQuestion(m_params.question);
    job->setRunConsumer(&consumer);
    // The first error the job sends once it cannot write a local file names the file.
    QString localError;
    RetrievalJob* running = job.get();
    QObject::connect(
        running, &RetrievalJob::Thread_signal, running,
        [running, &localError](const QString& text, int, int type) {
            if (type == 2 && localError.isEmpty() && running->localFailure())
                localError = text;
        },
        Qt::DirectConnection);
    if (m_params.onJob)
        m_params.onJob(*job);
    const int64_t askedUs = m_params.nowUs();
    job->start();
    job->wait();
    for (size_t i = 0; i < members.size(); ++i) {
        ArchiveStreamResult& r = (*results)[members[i].plan];
        const MiniSeedWritten& w = consumer.written(i);
        ++r.spans;
        r.spansWithData += w.samples > 0 ? 1 : 0;
        r.samples += w.samples;
        r.gaps += w.gaps;
    }
    if (!keepBooks(plans, members, *job, askedUs))
        return false;
    const RetrievalJob::Ending ending = job->ending();
    m_incomplete = m_incomplete || job->incomplete();
    if (ending == RetrievalJob::Ending::Done || ending == RetrievalJob::Ending::NoData)
        return !job->incomplete();
    m_ending = ending;
    m_connectProblem = job->connectProblem();
    m_localFailure = job->localFailure();
    m_errorDetail =
        m_localFailure ? localFailureText(localError, job->errorDetail()) : job->errorDetail();
    m_connectAttempts = job->connectAttempts();
    return false;
}

bool ArchiveSync::keepBooks(const std::vector<ArchiveStreamPlan>& plans,
                            const std::vector<Member>& members, const RetrievalJob& job,
                            int64_t askedUs) {
    QString error;
    if (m_feed.commit(&error) && recordOutcome(plans, members, job, askedUs, &error))
        return true;
    m_ending = RetrievalJob::Ending::Failed;
    m_localFailure = true;
    m_errorDetail = error;
    return false;
}

bool ArchiveSync::recordOutcome(const std::vector<ArchiveStreamPlan>& plans,
                                const std::vector<Member>& members, const RetrievalJob& job,
                                int64_t askedUs, QString* error) {
    const RetrievalJob::Ending ending = job.ending();
    // Completed normally: the server said it sent all it had of the span.
    const bool completed =
        (ending == RetrievalJob::Ending::Done || ending == RetrievalJob::Ending::NoData) &&
        !job.incomplete() && (m_params.stop == nullptr || m_params.stop->load() == 0);
    MissingCause cause;
    if (completed && job.skippedPackets() > 0) {
        cause.kind = MissingKind::Refused;
        cause.reason = skippedText(job.skippedPackets());
    } else if (completed) {
        cause.kind = MissingKind::ServerHadNone;
        cause.askedUs = askedUs;
    } else if (!job.refusal().isEmpty()) {
        cause.kind = MissingKind::Refused;
        cause.reason = job.refusal();
    }
    for (const Member& m : members) {
        const ArchiveStreamPlan& plan = plans[m.plan];
        const ArchiveSpan& span = plan.missing[m.span];
        const int64_t fromUs = toUs(span.from);
        const int64_t lastUs = toUs(span.to);
        std::vector<SdsSpan> held;
        std::vector<ArchiveTimeSpan> still;
        if (!readArchiveSpans(m_params.index, m_params.root, plan.stream.codes, fromUs, lastUs,
                              plan.holdings.refusedDays(), &held, error))
            return false;
        for (const SdsSpan& gap :
             sdsMissingSpans(held, fromUs, lastUs, toUs(1.0 / plan.stream.rate)))
            still.push_back({gap.startUs, gap.endUs});
        if (!m_params.ledger->erase(plan.stream.codes, {fromUs, lastUs}, error) ||
            !m_params.ledger->record(plan.stream.codes, still, cause, error))
            return false;
    }
    return true;
}
