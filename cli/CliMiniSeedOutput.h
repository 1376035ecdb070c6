// The miniSEED output of parvane-cli fetch (--format mseed): one file NET.STA.LOC.CHA.mseed per
// channel in the output folder, written by the retrieval job itself (with the folder locked);
// the checks before the transfer, and the per-channel account of the files the job wrote.
#pragma once

#include "cli/CliSelectors.h"
#include "cli/CliSummary.h"
#include "jobs/MiniSeedFileOutput.h"

#include <QString>

#include <vector>

class CliMiniSeedOutput {
public:
    CliMiniSeedOutput(const QString& folder, const QByteArray& network);

    // False with *error naming a stream whose codes miniSEED cannot carry, or whose file exists
    // when overwrite is false. The job looks again once it has the folder (replaceOutput).
    bool check(const std::vector<CliChannel>& channels, bool overwrite, QString* error) const;
    // What each file of the channels that the job wrote holds (segments as rows); none when
    // files is null.
    std::vector<CliStreamSummary> summaries(const std::vector<CliChannel>& channels,
                                            const MiniSeedFileOutput* files) const;

private:
    QString filePath(const CliChannel& c) const;

    MiniSeedFileOutput m_names; // the codes and the file of a channel, as the job names them
};
