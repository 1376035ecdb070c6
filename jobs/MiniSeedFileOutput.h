#ifndef PARVANE_JOBS_MINISEEDFILEOUTPUT_H
#define PARVANE_JOBS_MINISEEDFILEOUTPUT_H

#include "jobs/MiniSeedRunConsumer.h"
#include "output/DataGaps.h"
#include "output/MiniSeedFileSink.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CNRTSINFO;

// What one file of a miniSEED retrieval holds, read back from it through libmseed.
struct MiniSeedFileSummary {
    MiniSeedCodes codes;
    QString path;
    double rate = 0;              // samples per second of its first record
    double first = 0;             // time of the first sample
    double last = 0;              // time of the last sample
    int64_t samples = 0;          // in all records
    int segments = 0;             // runs of records less than 1.5 intervals apart
    int gaps = 0;                 // breaks between the segments
    double gapSeconds = 0;        // the time the gaps leave without samples
    std::vector<DataGap> gapList; // the gaps, in time order
};

// The miniSEED output of a retrieval: one file NET.STA.LOC.CHA.mseed per stream in a folder, the
// runs of each stream written as MiniSeedRunConsumer writes them. Each file is written under a
// temporary name and given its own (replacing a file of that name) when the runs are finished;
// a stream without samples leaves no file.
class MiniSeedFileOutput : public RunConsumer {
public:
    MiniSeedFileOutput(const QString& folder, const QByteArray& network,
                       const MiniSeedFormat& format);

    // The codes of a stream of this output's network.
    MiniSeedCodes codesOf(const QString& sta, const QString& chn, const QString& loc) const;
    // The file of a stream in the folder.
    QString filePath(const MiniSeedCodes& codes) const;
    // Adds the file of a stream whose codes pass miniSeedCodeProblem.
    void add(const MiniSeedCodes& codes);
    // Adds the file of each selected channel of the catalogue whose codes a record can carry;
    // for each other one, the text of miniSeedCodeProblem naming the stream (nothing is written
    // for it).
    QStringList addSelected(const CNRTSINFO& catalogue);

    bool take(const SampleRun& run) override { return m_consumer.take(run); }
    // Finishes every stream, gives the files written their names and reads them back
    // (summaries). False when a record or a file could not be written (error()).
    bool finish() override;
    QString error() const override { return m_error; }
    int64_t samplesWritten() const override { return m_consumer.samplesWritten(); }

    // The files of the streams added, in their order: what finish() will write.
    QStringList paths() const;

    // The files finish() gave their names, in the order the streams were added.
    const std::vector<MiniSeedFileSummary>& summaries() const { return m_summaries; }

private:
    bool commit();

    QString m_folder;
    QByteArray m_network;
    MiniSeedRunConsumer m_consumer;
    std::vector<MiniSeedCodes> m_codes;
    std::vector<std::unique_ptr<MiniSeedFileSink>> m_sinks;
    std::vector<MiniSeedFileSummary> m_summaries;
    QString m_error;
};

#endif
