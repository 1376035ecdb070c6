/*
 * Ties each requested channel to one miniSEED file path and uses that link twice: check() looks
 * for clashes before a transfer, and summaries() finds the channel behind each written file
 * afterwards. Both go through filePath(), so the naming must stay the same between the two.
 */
#include "cli/CliMiniSeedOutput.h"

#include "cli/CliOptions.h"

#include <QFile>

CliMiniSeedOutput::CliMiniSeedOutput(const QString& folder, const QByteArray& network)
    : m_names(folder, network, MiniSeedFormat()) {}

QString CliMiniSeedOutput::filePath(const CliChannel& c) const {
    return m_names.filePath(m_names.codesOf(c.sta, c.chn, c.loc));
}

bool CliMiniSeedOutput::check(const std::vector<CliChannel>& channels, bool overwrite,
                              QString* error) const {
    // The first problem ends the loop, so *error holds a single text; it is left untouched on
    // success.
    for (const CliChannel& c : channels) {
        const QString problem = miniSeedCodeProblem(m_names.codesOf(c.sta, c.chn, c.loc));
        if (!problem.isEmpty()) {
            *error = problem;
            return false;
        }
        if (QFile::exists(filePath(c)) && !overwrite) {
            *error = cliExistsText(filePath(c));
            return false;
        }
    }
    return true;
}

std::vector<CliStreamSummary> CliMiniSeedOutput::summaries(const std::vector<CliChannel>& channels,
                                                           const MiniSeedFileOutput* files) const {
    std::vector<CliStreamSummary> out;
    if (files == nullptr)
        return out;
    for (const MiniSeedFileSummary& file : files->summaries()) {
        // There is no break after a match: a channel listed twice gives two summaries, and a file
        // matching no channel gives none.
        for (const CliChannel& c : channels) {
            if (filePath(c) != file.path)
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
