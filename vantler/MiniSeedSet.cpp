#include "vantler/MiniSeedSet.h"

#include "output/ControlEscape.h"
#include "output/MiniSeedSampleReader.h"
#include "output/MiniSeedScan.h"
#include "vantler/ParallelWork.h"
#include "vantler/SampleBudget.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <new>
#include <tuple>
#include <vector>

namespace {

// Record times are in microseconds, segment times in seconds.
constexpr double kMicro = 1e-6;

// One record and the file that holds it.
struct RecordRef {
    // An index into the list of files being loaded.
    int file = 0;
    MiniSeedRecordInfo info;
};

// Records of one stream that join into one segment.
struct SegmentPlan {
    std::vector<RecordRef> records;
    // The sum of the records' counts, and the count promised to the pyramid, so it has to grow
    // with each record added.
    int64_t samples = 0;
};

using StreamKey = std::tuple<QByteArray, QByteArray, QByteArray, QByteArray>;

// The map sorts by this key, so traces come out by network, station, location, then channel.
StreamKey keyOf(const MiniSeedCodes& codes) {
    return {codes.network, codes.station, codes.recordLocation(), codes.channel};
}

// The tolerance is relative: at 100 samples per second the rates may differ by about 1e-7.
bool sameRate(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(a, b);
}

// True when next's first sample follows previous's last by one interval, within half of one.
bool joins(const MiniSeedRecordInfo& previous, const MiniSeedRecordInfo& next) {
    if (!sameRate(previous.rate, next.rate))
        return false;
    // scanFiles() lets in positive rates only, so this cannot divide by zero. At 100 samples per
    // second, after a last sample at 10.00 s, the next record joins when it starts between 10.005
    // and 10.015 s.
    const double interval = 1.0 / previous.rate;
    const double expected = double(previous.endUs) * kMicro + interval;
    return std::fabs(double(next.startUs) * kMicro - expected) <= interval / 2.0;
}

// True when the record lies within the span of the plan's last record: the same record read
// twice (a file given and the folder that holds it), which is drawn once.
bool covered(const SegmentPlan& plan, const MiniSeedRecordInfo& record) {
    // Comparing with the last record alone relies on the records coming in order of start time. A
    // record that reaches past the last one's end is not covered; joins() then decides whether it
    // opens a new segment.
    const MiniSeedRecordInfo& last = plan.records.back().info;
    return record.startUs >= last.startUs && record.endUs <= last.endUs;
}

std::vector<SegmentPlan> planSegments(std::vector<RecordRef> records) {
    // Stable, so records with the same start keep the order of the file list, and of two equal
    // ones the one read first is kept.
    std::stable_sort(records.begin(), records.end(), [](const RecordRef& a, const RecordRef& b) {
        return a.info.startUs < b.info.startUs;
    });
    std::vector<SegmentPlan> plans;
    for (RecordRef& record : records) {
        if (!plans.empty() && covered(plans.back(), record.info))
            continue;
        // Each new plan gets its record just below, so back() on its records always finds one.
        if (plans.empty() || !joins(plans.back().records.back().info, record.info))
            plans.emplace_back();
        // The count is read before the record is moved away on the next line.
        plans.back().samples += record.info.samples;
        plans.back().records.push_back(std::move(record));
    }
    return plans;
}

// Scans each file, naming those that cannot be read whole, and sorts the records with samples
// into their streams.
std::map<StreamKey, std::vector<RecordRef>> scanFiles(const QStringList& files,
                                                      QStringList* messages) {
    std::map<StreamKey, std::vector<RecordRef>> streams;
    for (int i = 0; i < files.size(); ++i) {
        const MiniSeedScan scan = scanMiniSeedFile(files[i]);
        // Inside the switch, continue goes on to the next file, while break only leaves the
        // switch, so the records found ahead of a damaged or partial end are still used.
        switch (scan.status) {
        case MiniSeedScan::Status::Missing:
            *messages << QStringLiteral("%1: no such file").arg(files[i]);
            continue;
        case MiniSeedScan::Status::Unreadable:
            *messages << QStringLiteral("%1: cannot be read").arg(files[i]);
            continue;
        case MiniSeedScan::Status::NotMiniSeed:
            *messages << (scan.records.empty()
                              ? QStringLiteral("%1: not a miniSEED file").arg(files[i])
                              : QStringLiteral("%1: bytes after record %2 are not miniSEED; "
                                               "the records before them are shown")
                                    .arg(files[i])
                                    .arg(scan.records.size()));
            break;
        case MiniSeedScan::Status::Ok:
            if (scan.tailBytes > 0)
                *messages << QStringLiteral("%1: ends in a partial record of %2 bytes")
                                 .arg(files[i])
                                 .arg(scan.tailBytes);
            break;
        }
        for (const MiniSeedRecordInfo& info : scan.records) {
            // Records without samples or a usable rate are dropped here because joins() divides by
            // the rate. A stream enters the map only with a record, so no list in it is empty.
            if (info.samples > 0 && info.rate > 0 && std::isfinite(info.rate))
                streams[keyOf(info.codes)].push_back({i, info});
        }
    }
    return streams;
}

// Reads the samples of the records of a plan into a pyramid, converted to float straight from
// what libmseed decoded. A record that cannot be decoded keeps its place as a run of missing
// values (drawn as a break), with a message.
class SegmentFiller {
public:
    SegmentFiller(const QStringList& files, QStringList* messages)
        : m_files(files), m_messages(messages) {}

    bool fill(const SegmentPlan& plan, const std::atomic<bool>& stop, MinMaxPyramid* pyramid) {
        for (const RecordRef& record : plan.records) {
            if (stop.load())
                return false;
            const int64_t room = plan.samples - pyramid->size();
            const int64_t count = std::min<int64_t>(record.info.samples, room);
            MiniSeedSamples decoded;
            if (readRecord(record, &decoded))
                appendSamples(decoded, count, pyramid);
            else
                appendMissing(count, pyramid);
        }
        pyramid->finish();
        return true;
    }

private:
    bool readRecord(const RecordRef& record, MiniSeedSamples* decoded) {
        QString error;
        if (record.file != m_openFile) {
            m_openFile = -1;
            if (!m_reader.open(m_files[record.file], &error)) {
                *m_messages << QStringLiteral("%1: %2").arg(m_files[record.file], error);
                return false;
            }
            m_openFile = record.file;
        }
        if (!m_reader.samples(record.info, decoded, &error)) {
            *m_messages << QStringLiteral("%1: %2").arg(m_files[record.file], error);
            return false;
        }
        return true;
    }

    static void appendSamples(const MiniSeedSamples& decoded, int64_t count,
                              MinMaxPyramid* pyramid) {
        switch (decoded.type) {
        case MiniSeedSamples::Type::Integer:
            pyramid->append(static_cast<const int32_t*>(decoded.data), count);
            break;
        case MiniSeedSamples::Type::Float:
            pyramid->append(static_cast<const float*>(decoded.data), count);
            break;
        case MiniSeedSamples::Type::Double:
            pyramid->append(static_cast<const double*>(decoded.data), count);
            break;
        }
    }

    void appendMissing(int64_t count, MinMaxPyramid* pyramid) {
        m_missing.assign(size_t(count), std::numeric_limits<float>::quiet_NaN());
        pyramid->append(m_missing.data(), count);
    }

    const QStringList& m_files;
    QStringList* m_messages;
    MiniSeedSampleReader m_reader;
    int m_openFile = -1;
    std::vector<float> m_missing;
};

Trace traceFor(const MiniSeedCodes& codes) {
    Trace trace;
    trace.net = QString::fromLatin1(codes.network);
    trace.sta = QString::fromLatin1(codes.station);
    trace.loc = QString::fromLatin1(codes.recordLocation());
    trace.chan = QString::fromLatin1(codes.channel);
    return trace;
}

// One stream to be read: its trace with a segment (of the level the budget allows) for each
// plan that fits, and the messages about it.
struct StreamWork {
    Trace trace;
    std::vector<SegmentPlan> plans; // one per segment of the trace
    QStringList messages;
    bool complete = false; // every segment filled
};

// The streams' traces and segments, the budget spent in reading order; may throw
// std::bad_alloc.
std::vector<StreamWork> planStreams(std::map<StreamKey, std::vector<RecordRef>> streams,
                                    SampleBudget* budget) {
    std::vector<StreamWork> work;
    for (auto& [key, records] : streams) {
        StreamWork stream;
        stream.trace = traceFor(records.front().info.codes);
        stream.trace.samprate = records.front().info.rate;
        for (SegmentPlan& plan : planSegments(std::move(records))) {
            const int level =
                levelWithinBudget(stream.trace.name(), plan.samples, *budget, &stream.messages);
            if (level < 0)
                continue;
            Segment segment;
            segment.time = double(plan.records.front().info.startUs) * kMicro;
            segment.samprate = plan.records.front().info.rate;
            segment.samples = MinMaxPyramid(plan.samples, level);
            budget->left -= MinMaxPyramid::bytesFor(plan.samples, level);
            stream.trace.segments.push_back(std::move(segment));
            stream.plans.push_back(std::move(plan));
        }
        work.push_back(std::move(stream));
    }
    return work;
}

// Reads the streams' samples into the set, each stream by one thread on the machine's cores;
// the traces and messages come in the streams' order. May throw std::bad_alloc.
void readStreams(const QStringList& files, std::map<StreamKey, std::vector<RecordRef>> streams,
                 const LoadOptions& options, TraceSet* set) {
    static const std::atomic<bool> never{false};
    const std::atomic<bool>& stop = options.stop ? *options.stop : never;
    SampleBudget budget(options.sampleBudget);
    std::vector<StreamWork> work = planStreams(std::move(streams), &budget);
    runInParallel(work.size(), machineThreads(), [&](size_t i) {
        StreamWork& stream = work[i];
        SegmentFiller filler(files, &stream.messages);
        for (size_t s = 0; s < stream.plans.size(); ++s) {
            if (!filler.fill(stream.plans[s], stop, &stream.trace.segments[s].samples))
                return;
        }
        stream.complete = true;
    });
    for (StreamWork& stream : work) {
        set->messages << stream.messages;
        if (!stream.complete)
            return; // stopped: the set is left partial
        set->traces.push_back(std::move(stream.trace));
    }
}

} // namespace

std::shared_ptr<TraceSet> loadMiniSeedSet(const QStringList& files, const LoadOptions& options) {
    auto set = std::make_shared<TraceSet>();
    set->path = files.value(0);
    try {
        auto streams = scanFiles(files, &set->messages);
        // Noted before the streams are moved into readStreams().
        set->tableRead = !streams.empty();
        // Speaks up only when no other message explains why nothing was found.
        if (!set->tableRead && set->messages.isEmpty() && !files.isEmpty())
            set->messages << QStringLiteral("%1: holds no samples").arg(set->path);
        readStreams(files, std::move(streams), options, set.get());
    } catch (const std::bad_alloc&) {
        // Half-read traces go, but the messages gathered so far are kept.
        set->traces.clear();
        set->messages << QStringLiteral("not enough memory to read %1").arg(set->path);
    }
    // File names in the messages may hold control characters; escaping here covers the messages of
    // every step above.
    for (QString& message : set->messages)
        message = escapeControls(message);
    return set;
}

QStringList miniSeedFilesIn(const QString& folder, int limit, bool* more) {
    QStringList candidates;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Only the part below the folder is tested, so a folder that itself lies in a hidden one
        // can still be searched.
        const QString relative = QDir(folder).relativeFilePath(path);
        if (!relative.startsWith(QLatin1Char('.')) && !relative.contains(QLatin1String("/.")))
            candidates << path;
    }
    // Sorted before the limit applies, so the files kept are the first by name and not the first
    // the iterator met.
    candidates.sort();
    QStringList files;
    *more = false;
    for (const QString& path : candidates) {
        if (!beginsWithMiniSeedRecord(path))
            continue;
        // Reached only with a further miniSEED file in hand: with a limit of 2, exactly two
        // matches leave *more false and a third sets it.
        if (files.size() == limit) {
            *more = true;
            break;
        }
        files << path;
    }
    return files;
}
