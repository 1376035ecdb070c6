/*
 * Sets up one miniSEED output file per requested channel and reports on the files afterwards.
 * prepare() checks the codes and the path of each channel before registering it, and summaries()
 * uses the remembered channels to name the results, so it has rows just for channels that
 * prepare() accepted.
 */
#include "cli/CliMiniSeedOutput.h"

#include <QFile>

CliMiniSeedOutput::CliMiniSeedOutput(const QString& folder, const QByteArray& network,
                                     const MiniSeedFormat& format)
    : m_files(folder, network, format) {}

bool CliMiniSeedOutput::prepare(const std::vector<CliChannel>& channels, bool overwrite,
                                QString* error) {
    for (const CliChannel& c : channels) {
        const MiniSeedCodes codes = m_files.codesOf(c.sta, c.chn, c.loc);
        const QString problem = miniSeedCodeProblem(codes);
        if (!problem.isEmpty()) {
            *error = problem;
            return false;
        }
        const QString path = m_files.filePath(codes);
        // Refused before the channel is registered; channels ahead of it in the list stay
        // registered.
        if (QFile::exists(path) && !overwrite) {
            *error = QStringLiteral("%1 exists; give --overwrite to replace it").arg(path);
            return false;
        }
        m_files.add(codes);
        m_channels.push_back(c);
    }
    return true;
}

std::vector<CliStreamSummary> CliMiniSeedOutput::summaries() const {
    std::vector<CliStreamSummary> out;
    for (const MiniSeedFileSummary& file : m_files.summaries()) {
        for (const CliChannel& c : m_channels) {
            // The path is what links a file to its channel, so it is derived again with the same
            // calls as in prepare().
            if (m_files.filePath(m_files.codesOf(c.sta, c.chn, c.loc)) != file.path)
                continue;
            CliStreamSummary s;
            s.stream = c.text();
            s.rows = file.segments;
            s.samples = file.samples;
            s.first = file.first;
            s.last = file.last;
            s.gaps = file.gaps;
            s.gapSeconds = file.gapSeconds;
            out.push_back(s);
        }
    }
    return out;
}
