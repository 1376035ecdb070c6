#include "cli/CliMiniSeedOutput.h"

#include "output/MiniSeedScan.h"

#include <QDir>
#include <QFile>

namespace {

MiniSeedCodes codesOf(const QByteArray& network, const CliChannel& c) {
    return {network, c.sta.toLatin1(), c.loc.toLatin1(), c.chn.toLatin1()};
}

// The account of one file: records less than 1.5 intervals apart make one segment.
CliStreamSummary summarise(const QString& stream, const MiniSeedScan& scan) {
    CliStreamSummary s;
    s.stream = stream;
    double lastEnd = 0;
    for (const MiniSeedRecordInfo& r : scan.records) {
        const double start = double(r.startUs) / 1e6;
        const double end = double(r.endUs) / 1e6;
        const double interval = r.rate > 0 ? 1.0 / r.rate : 0;
        if (s.rows == 0) {
            s.first = start;
            s.rows = 1;
        } else if (start - lastEnd > 1.5 * interval) {
            ++s.rows;
            ++s.gaps;
            s.gapSeconds += start - lastEnd - interval;
        }
        s.samples += r.samples;
        s.last = end;
        lastEnd = end;
    }
    return s;
}

} // namespace

CliMiniSeedOutput::CliMiniSeedOutput(const QString& folder, const QByteArray& network,
                                     const MiniSeedFormat& format)
    : m_folder(folder), m_network(network), m_consumer(format) {}

bool CliMiniSeedOutput::prepare(const std::vector<CliChannel>& channels, bool overwrite,
                                QString* error) {
    for (const CliChannel& c : channels) {
        const MiniSeedCodes codes = codesOf(m_network, c);
        const QString problem = miniSeedCodeProblem(codes);
        if (!problem.isEmpty()) {
            *error = problem;
            return false;
        }
        const QString path = QDir(m_folder).filePath(codes.text() + QStringLiteral(".mseed"));
        if (QFile::exists(path) && !overwrite) {
            *error = QStringLiteral("%1 exists; give --overwrite to replace it").arg(path);
            return false;
        }
        m_sinks.push_back(std::make_unique<MiniSeedFileSink>(path));
        MiniSeedTarget target;
        target.codes = codes;
        target.sink = m_sinks.back().get();
        m_consumer.addTarget(target);
        m_channels.push_back(c);
    }
    return true;
}

bool CliMiniSeedOutput::commit(QString* error) {
    for (const std::unique_ptr<MiniSeedFileSink>& sink : m_sinks) {
        if (!sink->commit()) {
            *error = sink->storeError();
            return false;
        }
    }
    return true;
}

std::vector<CliStreamSummary> CliMiniSeedOutput::summaries() const {
    std::vector<CliStreamSummary> out;
    for (size_t i = 0; i < m_sinks.size(); ++i) {
        if (m_sinks[i]->records() > 0)
            out.push_back(summarise(m_channels[i].text(), scanMiniSeedFile(m_sinks[i]->path())));
    }
    return out;
}
