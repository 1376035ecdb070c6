// The miniSEED output of parvane-cli fetch (--format mseed): one file NET.STA.LOC.CHA.mseed per
// channel in the output folder, and the per-channel account read back from those files.
#pragma once

#include "cli/CliSelectors.h"
#include "cli/CliSummary.h"
#include "jobs/MiniSeedFileOutput.h"

#include <QString>

#include <vector>

class CliMiniSeedOutput {
public:
    CliMiniSeedOutput(const QString& folder, const QByteArray& network,
                      const MiniSeedFormat& format);

    // Adds the channels' files. False with *error naming a stream whose codes miniSEED cannot
    // carry, or whose file exists when overwrite is false.
    bool prepare(const std::vector<CliChannel>& channels, bool overwrite, QString* error);
    // Takes the job's runs; the files have their names once the job has finished.
    RunConsumer* consumer() { return &m_files; }
    // What each file written holds (segments as rows).
    std::vector<CliStreamSummary> summaries() const;

private:
    MiniSeedFileOutput m_files;
    std::vector<CliChannel> m_channels;
};
