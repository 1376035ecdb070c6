/*
 * Writes one miniSEED file per stream into a folder, then reads the files back for an account of
 * what they hold. Streams are added first, each giving a sink for its file and a target of the
 * consumer that fills it. Runs then go to that consumer, and finishing flushes the streams,
 * commits the sinks and scans each file that got records. Codes and sinks share their index, so
 * both vectors must grow together.
 */
#include "jobs/MiniSeedFileOutput.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "output/MiniSeedScan.h"

#include <QDir>

namespace {

// The account of one file: records less than 1.5 intervals apart make one segment.
MiniSeedFileSummary summarise(const MiniSeedCodes& codes, const QString& path) {
    MiniSeedFileSummary s;
    s.codes = codes;
    s.path = path;
    double lastEnd = 0;
    for (const MiniSeedRecordInfo& r : scanMiniSeedFile(path).records) {
        const double start = double(r.startUs) / 1e6;
        const double end = double(r.endUs) / 1e6;
        // Without a rate the interval is 0, and any start later than the previous end counts as a
        // gap.
        const double interval = r.rate > 0 ? 1.0 / r.rate : 0;
        if (s.segments == 0) {
            s.first = start;
            s.rate = r.rate;
            s.segments = 1;
        } else if (start - lastEnd > 1.5 * interval) {
            // Both times are sample times, so one interval of their distance is normal spacing,
            // not missing time. At 100 samples per second, an end at 10.00 and a start at 10.05
            // are 0.05 s apart, more than 0.015, which makes a gap of 0.04 s. Overlapping records
            // give a negative distance and no gap.
            ++s.segments;
            ++s.gaps;
            s.gapSeconds += start - lastEnd - interval;
            s.gapList.push_back({lastEnd, start, start - lastEnd - interval});
        }
        s.samples += r.samples;
        s.last = end;
        lastEnd = end;
    }
    return s;
}

} // namespace

MiniSeedFileOutput::MiniSeedFileOutput(const QString& folder, const QByteArray& network,
                                       const MiniSeedFormat& format)
    : m_folder(folder), m_network(network), m_consumer(format) {}

MiniSeedCodes MiniSeedFileOutput::codesOf(const QString& sta, const QString& chn,
                                          const QString& loc) const {
    return {m_network, sta.toLatin1(), loc.toLatin1(), chn.toLatin1()};
}

QString MiniSeedFileOutput::filePath(const MiniSeedCodes& codes) const {
    return QDir(m_folder).filePath(codes.text() + QStringLiteral(".mseed"));
}

void MiniSeedFileOutput::add(const MiniSeedCodes& codes) {
    m_sinks.push_back(std::make_unique<MiniSeedFileSink>(filePath(codes)));
    m_codes.push_back(codes);
    MiniSeedTarget target;
    target.codes = codes;
    // The consumer gets a bare pointer; it stays valid while m_sinks grows, because only the
    // unique_ptr is moved.
    target.sink = m_sinks.back().get();
    m_consumer.addTarget(target);
}

QStringList MiniSeedFileOutput::paths() const {
    QStringList files;
    for (const MiniSeedCodes& codes : m_codes)
        files.append(filePath(codes));
    return files;
}

QStringList MiniSeedFileOutput::addSelected(const CNRTSINFO& catalogue) {
    QStringList refused;
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            if (!channel->selected)
                continue;
            const MiniSeedCodes codes = codesOf(station->name, channel->name, channel->lcode);
            const QString problem = miniSeedCodeProblem(codes);
            if (problem.isEmpty())
                add(codes);
            else
                refused.append(problem);
        }
    }
    return refused;
}

// An error of the flush outlasts a later one of the commit, which sets m_error only while it is
// empty.
bool MiniSeedFileOutput::finish() {
    const bool flushed = m_consumer.finish();
    if (!flushed)
        m_error = m_consumer.error();
    // What was stored before a failure is kept, as a whole file of its own name.
    return commit() && flushed;
}

bool MiniSeedFileOutput::commit() {
    m_summaries.clear();
    for (size_t i = 0; i < m_sinks.size(); ++i) {
        MiniSeedFileSink& sink = *m_sinks[i];
        // The first sink that fails ends the loop: the sinks after it are not committed by this
        // call, and the summaries cover only files before it.
        if (!sink.commit()) {
            if (m_error.isEmpty())
                m_error = sink.storeError();
            return false;
        }
        if (sink.records() > 0)
            m_summaries.push_back(summarise(m_codes[i], sink.path()));
    }
    return true;
}
