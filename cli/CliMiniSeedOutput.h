// The miniSEED output of parvane-cli fetch (--format mseed): one file NET.STA.LOC.CHA.mseed per
// channel in the output folder, and the per-channel account read back from those files.
#pragma once

#include "cli/CliSelectors.h"
#include "cli/CliSummary.h"
#include "jobs/MiniSeedRunConsumer.h"
#include "output/MiniSeedFileSink.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CliMiniSeedOutput {
public:
    CliMiniSeedOutput(const QString& folder, const QByteArray& network,
                      const MiniSeedFormat& format);

    // Adds the channels' writers. False with *error naming a stream whose codes miniSEED cannot
    // carry, or whose file exists when overwrite is false.
    bool prepare(const std::vector<CliChannel>& channels, bool overwrite, QString* error);
    RunConsumer* consumer() { return &m_consumer; }
    // Gives the files written their names. False with *error.
    bool commit(QString* error);
    // What each file written holds, read back through libmseed (segments as rows).
    std::vector<CliStreamSummary> summaries() const;

private:
    QString m_folder;
    QByteArray m_network;
    MiniSeedRunConsumer m_consumer;
    std::vector<CliChannel> m_channels;
    std::vector<std::unique_ptr<MiniSeedFileSink>> m_sinks;
};
