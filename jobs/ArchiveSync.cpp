#include "jobs/ArchiveSync.h"

#include "catalogue/CNRTSINFO.h"
#include "jobs/RetrievalJobFactory.h"
#include "output/MiniSeedScan.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int64_t kUsPerDay = 86400LL * 1000000LL;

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

// The last sample of the record ending at endUs in its day file, for a stream that continues
// it; false when there is none to continue (another day, a refused file, real samples).
bool lastStoredSample(const QString& root, const MiniSeedCodes& codes, int64_t endUs,
                      int32_t* value) {
    const QString path = sdsDayFilePath(root, codes, sdsDay(endUs));
    const MiniSeedScan scan = scanMiniSeedFile(path);
    for (const MiniSeedRecordInfo& r : scan.records) {
        if (r.endUs == endUs)
            return readLastMiniSeedSample(path, r, value);
    }
    return false;
}

// The span to fetch for missing samples m, with what the archive holds right before it: the
// span continues held data.
ArchiveSpan continuing(const QString& root, const ArchiveStreamPlan& plan, const SdsSpan& m,
                       int64_t intervalUs) {
    ArchiveSpan span;
    span.from = double(m.startUs) / 1e6;
    span.to = double(m.endUs) / 1e6;
    for (const SdsSpan& h : plan.holdings.spans) {
        if (std::llabs(h.endUs + intervalUs - m.startUs) > intervalUs / 2)
            continue;
        span.before = MiniSeedTarget::Before::Data;
        span.lastTime = double(h.endUs) / 1e6;
        if (sdsDay(h.endUs) == sdsDay(m.startUs) &&
            lastStoredSample(root, plan.stream.codes, h.endUs, &span.lastValue))
            span.before = MiniSeedTarget::Before::Segment;
    }
    return span;
}

// What says a job's failure to write a local file: its first error message then, with the
// job's detail when the message does not give it.
QString localFailureText(const QString& message, const QString& detail) {
    if (message.isEmpty())
        return detail;
    return message.contains(detail) ? message : message + QStringLiteral(": ") + detail;
}

QString noTimesText(const ArchiveStream& s) {
    return QCoreApplication::translate("ArchiveSync", "the server gives no data times for %1")
        .arg(s.codes.text());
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

ArchiveStreamPlan planArchiveStream(const QString& root, const ArchiveStream& stream, double since,
                                    double until, bool repair) {
    ArchiveStreamPlan plan;
    plan.stream = stream;
    plan.problem = miniSeedCodeProblem(stream.codes);
    if (!plan.problem.isEmpty())
        return plan;
    if (stream.serverFirst < 0 || stream.serverLast < stream.serverFirst || !(stream.rate > 0)) {
        plan.problem = noTimesText(stream);
        return plan;
    }
    // The first and last sample wanted, on the grid of the server's samples.
    const SampleGrid grid{toUs(stream.serverFirst), 1e6 / stream.rate};
    const int64_t firstUs = grid.atOrAfter(toUs(std::max(since, stream.serverFirst)));
    const int64_t lastUs = grid.atOrBefore(toUs(std::min(until, stream.serverLast)));
    if (firstUs > lastUs)
        return plan;
    const double interval = 1.0 / stream.rate;
    const int64_t intervalUs = toUs(interval);
    plan.holdings =
        readSdsHoldings(root, stream.codes, sdsDay(firstUs), sdsDay(lastUs), interval, repair);
    // A refused day file's samples cannot be archived: they are not asked for.
    for (const SdsSpan& usable : usableSpans(firstUs, lastUs, plan.holdings.refusedDays(), grid)) {
        for (const SdsSpan& m :
             sdsMissingSpans(plan.holdings.spans, usable.startUs, usable.endUs, intervalUs))
            plan.missing.push_back(continuing(root, plan, m, intervalUs));
    }
    return plan;
}

QString archiveSyncWorkFolder(const QString& root) {
    return QDir(root).filePath(QStringLiteral(".parvane-sync.work"));
}

std::vector<ArchiveStreamResult> ArchiveSync::run(const std::vector<ArchiveStreamPlan>& plans) {
    std::vector<ArchiveStreamResult> results(plans.size());
    // A run killed on the way leaves its temporary packet file behind: the lock is held, so
    // whatever the work folder holds is stale.
    QDir work(archiveSyncWorkFolder(m_params.root));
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
            m_params.root, c, plan.holdings.refusedDays(), m_params.seam));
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
    request.wfdDir = archiveSyncWorkFolder(m_params.root);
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
