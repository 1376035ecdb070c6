#include "jobs/ArchiveSync.h"

#include "catalogue/CNRTSINFO.h"
#include "jobs/RetrievalJobFactory.h"
#include "output/MiniSeedScan.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

int64_t toUs(double t) {
    return std::llround(t * 1e6);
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

QString noTimesText(const ArchiveStream& s) {
    return QCoreApplication::translate("ArchiveSync", "the server gives no data times for %1")
        .arg(s.codes.text());
}

} // namespace

std::vector<SdsSpan> sdsMissingSpans(const std::vector<SdsSpan>& held, int64_t fromUs, int64_t toUs,
                                     int64_t intervalUs) {
    std::vector<SdsSpan> missing;
    const int64_t half = intervalUs / 2;
    int64_t cursor = fromUs;
    for (const SdsSpan& span : held) {
        if (cursor > toUs + half)
            break;
        if (span.endUs < cursor - half)
            continue;
        if (span.startUs > cursor + half) {
            const int64_t end = std::min(toUs, span.startUs - intervalUs);
            if (end >= cursor - half)
                missing.push_back({cursor, end});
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
    const double from = std::max(since, stream.serverFirst);
    const double to = std::min(until, stream.serverLast);
    if (from > to)
        return plan;
    const double interval = 1.0 / stream.rate;
    const int64_t intervalUs = toUs(interval);
    plan.holdings =
        readSdsHoldings(root, stream.codes, sdsDay(toUs(from)), sdsDay(toUs(to)), interval, repair);
    for (const SdsSpan& m :
         sdsMissingSpans(plan.holdings.spans, toUs(from), toUs(to), intervalUs)) {
        ArchiveSpan span;
        span.from = double(m.startUs) / 1e6;
        span.to = double(m.endUs) / 1e6;
        // Held data right before the span: the span continues it.
        for (const SdsSpan& h : plan.holdings.spans) {
            if (std::llabs(h.endUs + intervalUs - m.startUs) > intervalUs / 2)
                continue;
            span.before = MiniSeedTarget::Before::Data;
            span.lastTime = double(h.endUs) / 1e6;
            if (sdsDay(h.endUs) == sdsDay(m.startUs) &&
                lastStoredSample(root, stream.codes, h.endUs, &span.lastValue))
                span.before = MiniSeedTarget::Before::Segment;
        }
        plan.missing.push_back(span);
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
    std::map<std::pair<double, double>, std::vector<Member>> jobs;
    for (size_t p = 0; p < plans.size(); ++p) {
        for (size_t s = 0; s < plans[p].missing.size(); ++s)
            jobs[{plans[p].missing[s].from, plans[p].missing[s].to}].push_back({p, s});
    }
    for (const auto& [span, members] : jobs) {
        if (!runJob(plans, members, &results))
            break;
    }
    return results;
}

bool ArchiveSync::runJob(const std::vector<ArchiveStreamPlan>& plans,
                         const std::vector<Member>& members,
                         std::vector<ArchiveStreamResult>* results) {
    const ArchiveSpan& common = plans[members.front().plan].missing[members.front().span];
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
    RetrievalRequest request;
    request.server = m_params.server;
    request.timeBeg = common.from;
    request.timeEnd = common.to;
    request.wfdDir = archiveSyncWorkFolder(m_params.root);
    std::unique_ptr<RetrievalJob> job = createRetrievalJob(catalogue, request, m_params.stop);
    job->setSettings(m_params.settings);
    job->setQuestion(m_params.question);
    job->setRunConsumer(&consumer);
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
    m_errorDetail = job->errorDetail();
    m_connectAttempts = job->connectAttempts();
    return false;
}
