#ifndef PARVANE_JOBS_ARCHIVESYNC_H
#define PARVANE_JOBS_ARCHIVESYNC_H

#include "archive/MissingLedger.h"
#include "archive/TsIndex.h"
#include "config/AppConfig.h"
#include "jobs/ArchiveIndexFeed.h"
#include "jobs/MiniSeedRunConsumer.h"
#include "jobs/RetrievalJob.h"
#include "jobs/RetrievalSettings.h"
#include "output/MiniSeedStream.h"
#include "output/SdsArchive.h"
#include "output/SdsStreamWriter.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

class TransferQuestion;

// One stream to keep in an SDS archive, as the server's catalogue gives it.
struct ArchiveStream {
    MiniSeedCodes codes;     // the network chosen; station, channel, location of the server
    double rate = 0;         // samples per second
    double serverFirst = -1; // the server's oldest and newest sample (catalogue data times)
    double serverLast = -1;
};

// A span of samples to fetch for a stream, and what the archive holds right before it.
struct ArchiveSpan {
    double from = 0; // first and last sample time wanted
    double to = 0;
    MiniSeedTarget::Before before = MiniSeedTarget::Before::Nothing;
    double lastTime = 0; // of the sample stored right before (Before::Segment), or of the
                         // source's sample before a gap of the source (Before::Data)
    int32_t lastValue = 0;
};

// What a stream's sync is to fetch.
struct ArchiveStreamPlan {
    ArchiveStream stream;
    SdsHoldings holdings;
    std::vector<ArchiveSpan> missing;
    QString problem; // not empty: the stream is left out (codes miniSEED cannot carry ...)
};

// The spans of [fromUs, toUs] (first and last sample wanted, microseconds) that held (in time
// order, as SdsHoldings::spans; they may overlap) does not cover. The bounds and the held
// spans are sample times of a stream with intervalUs: a missing span begins one interval after
// a held span's last sample (or at fromUs) and ends one interval before the next held span's
// first sample (or at toUs); times within half an interval of each other are the same sample.
std::vector<SdsSpan> sdsMissingSpans(const std::vector<SdsSpan>& held, int64_t fromUs, int64_t toUs,
                                     int64_t intervalUs);

// What planning reads beside the day files, and what it may change.
struct ArchivePlanning {
    TsIndex* index = nullptr;        // the archive's index: what the day files hold
    MissingLedger* ledger = nullptr; // why spans are missing; null: every missing span is fetched
    int64_t nowUs = 0;               // the time of the plan (microseconds since 1970)
    // Spans the server had none of are asked again once their request is this old.
    int64_t recheckAgeUs = MissingLedger::kNeverRecheck;
    // Only while holding the archive's lock: partial records are cut off, temporary files
    // removed, and the ledger kept (the part of the times asked that is older than the server's
    // oldest sample recorded, spans the archive now holds erased). Without, only the index is
    // brought up to date (a dry run).
    bool write = false;
};

// What the archive holds of the stream between since and until (clipped to the server's data
// times), from the index; plan->missing is left empty. With repair (only under the archive's
// lock), partial records are cut off first. False with *error when the database fails.
bool readArchiveStream(TsIndex* index, const QString& root, const ArchiveStream& stream,
                       double since, double until, bool repair, ArchiveStreamPlan* plan,
                       QString* error);

// Plans the sync of the stream between since and until: what the archive holds (as
// readArchiveStream) and what is missing, as spans of the stream's sample times (the grid of the
// server's first sample): nothing before since or after until, whatever the phase of the
// samples. The days of refused day files are left out (their samples cannot be archived), and
// so are the spans the ledger says the server had none of, while their request is younger than
// planning.recheckAgeUs. False with *error when the database fails.
bool planArchiveStream(const ArchivePlanning& planning, const QString& root,
                       const ArchiveStream& stream, double since, double until,
                       ArchiveStreamPlan* plan, QString* error);

// The value of the sample the archive holds at endUs, when the samples that follow from nextUs
// may continue its segment: they go into the same day file. False otherwise, or when it cannot
// be read (only the day file's end is read when the sample ends it).
bool archiveSegmentEnd(const QString& root, const MiniSeedCodes& codes, int64_t endUs,
                       int64_t nextUs, int32_t* value);

// The folder of the jobs' temporary packet files under the archive's root; emptied by each
// sync before it fetches.
QString archiveSyncWorkFolder(const QString& root);

// What a sync fetched for one stream.
struct ArchiveStreamResult {
    int spans = 0; // spans requested
    int spansWithData = 0;
    int64_t samples = 0; // samples appended
    int gaps = 0;        // breaks within what came (the server had nothing there)
};

// Fetches the missing spans of the plans into the archive with the retrieval jobs, one job per
// distinct span (the streams missing the same span, up to their sample grids, asked together),
// converting into miniSEED day files. Runs on the calling thread; stops after a job that failed,
// was aborted or stopped. The caller holds the archive's lock (SdsArchiveLock).
//
// The index is told of every record appended (ArchiveIndexFeed), and after each job the
// ledger of what each of its streams is still missing within the span asked:
//   - after a job the server completed normally (it ended Done or NoData, not incomplete, and
//     not stopped), the server had none of it (MissingKind::ServerHadNone, with the time the
//     job began), unless packets of the job were skipped for their times: then the rest was
//     refused (MissingKind::Refused, the reason counting them), and is asked again;
//   - after a job whose request the server refused, it was refused (the server's alert);
//   - after any other (a broken link, a stop, a local failure), it was not fetched.
// What the stream now holds within the span is erased from the ledger.
class ArchiveSync {
public:
    struct Params {
        ServerRecord server;
        QString root;
        // The jobs' temporary packet files, emptied before the first job; empty:
        // archiveSyncWorkFolder(root). Syncs that run at once under one lock each have their own.
        QString workFolder;
        MiniSeedFormat format;
        RetrievalSettings settings;
        std::atomic<int>* stop = nullptr;     // the jobs' stop flag; outlives the sync
        TransferQuestion* question = nullptr; // after a broken ISI transfer
        SdsStopSeam* seam = nullptr;          // tests: stop writing part-way
        TsIndex* index = nullptr;             // the archive's index (outlives the sync)
        MissingLedger* ledger = nullptr;      // the archive's ledger (outlives the sync)
        std::function<int64_t()> nowUs;       // microseconds since 1970; default the system clock
        // Called with each job before it starts (progress, messages).
        std::function<void(RetrievalJob&)> onJob;
    };
    explicit ArchiveSync(Params params);

    // One result per plan, in order.
    std::vector<ArchiveStreamResult> run(const std::vector<ArchiveStreamPlan>& plans);

    // How the last job that did not end well ended (Done when all did), and its details.
    RetrievalJob::Ending ending() const { return m_ending; }
    bool incomplete() const { return m_incomplete; }
    // True when that job could not write a local file (a day file, its temporary packet file:
    // a full disk) or the archive's database failed; errorDetail() then says which and why.
    bool localFailure() const { return m_localFailure; }
    ConnectProblem connectProblem() const { return m_connectProblem; }
    const QString& errorDetail() const { return m_errorDetail; }
    int connectAttempts() const { return m_connectAttempts; }

private:
    struct Member {
        size_t plan;
        size_t span;
    };
    // The members of each job, the streams missing the same span together.
    static std::vector<std::vector<Member>> jobsOf(const std::vector<ArchiveStreamPlan>& plans);
    // Runs one job for the members' common span; false when the sync is to stop.
    bool runJob(const std::vector<ArchiveStreamPlan>& plans, const std::vector<Member>& members,
                std::vector<ArchiveStreamResult>* results);
    // Records in the ledger what the members miss of their spans after job, begun at askedUs.
    bool recordOutcome(const std::vector<ArchiveStreamPlan>& plans,
                       const std::vector<Member>& members, const RetrievalJob& job, int64_t askedUs,
                       QString* error);
    // The index up to date and the ledger kept after job; false (the sync's failure set) when
    // the database failed.
    bool keepBooks(const std::vector<ArchiveStreamPlan>& plans, const std::vector<Member>& members,
                   const RetrievalJob& job, int64_t askedUs);

    Params m_params;
    ArchiveIndexFeed m_feed;
    RetrievalJob::Ending m_ending = RetrievalJob::Ending::Done;
    bool m_incomplete = false;
    bool m_localFailure = false;
    ConnectProblem m_connectProblem = ConnectProblem::None;
    QString m_errorDetail;
    int m_connectAttempts = 0;
};

#endif
