// One archive that a random sequence of operations works on, through the real parvane-cli, and
// what it may and must hold after each of them. Every operation checks the whole archive after
// it: every record decodes, no sample is held twice, every sample is the simulator's, nothing
// lies outside the spans asked for, and what the operation promises is held (a sync that ended
// well holds all the server has of its span, a follow stopped by SIGTERM all it received, a dry
// run changes no byte and names exactly what is missing).
#ifndef PARVANE_TESTS_ARCHIVE_SEQUENCES_SEQUENCEARCHIVE_H
#define PARVANE_TESTS_ARCHIVE_SEQUENCES_SEQUENCEARCHIVE_H

#include "tests/archive_sequences/CliRun.h"
#include "tests/archive_sequences/IndexRanges.h"
#include "tests/archive_sequences/SimArchiveCheck.h"
#include "tools/nrtssim/SimLive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

// The simulated server the sequence asks.
struct SequenceServer {
    int port = 0;
    std::shared_ptr<const nrtssim::SimLive> live; // its clock in live mode; null: archived data
    int samplesPerPacket = 0;                     // of its packets, in live mode
};

struct SyncStep {
    std::vector<size_t> picks; // the channels asked for, indices into the sequence's channels
    bool hasSince = true;      // --since given (else: from the server's oldest sample)
    bool hasUntil = true;
    int64_t sinceUs = 0;
    int64_t untilUs = 0;
    bool dryRun = false;
    QStringList format; // --record-length, --encoding
    CliStop stop;       // None, or Kill
};

struct FollowStep {
    std::vector<size_t> picks;
    int64_t backUs = 0; // --back, in whole seconds (0: at the newest data)
    QString flush;      // --flush SECONDS
    QStringList format;
    CliStop stop; // Terminate or Kill
};

class SequenceArchive {
public:
    SequenceArchive(QString root, std::vector<SimPick> picks, SequenceServer server);

    // Each operation is logged, run and checked; false once a problem was found (problems()).
    bool sync(const SyncStep& step);
    bool follow(const FollowStep& step);
    // Cuts a day file at a random byte (mostly within its last record): a torn tail, or a file
    // without one whole record that the archive then refuses.
    bool tear(std::mt19937_64& random);
    bool remove(std::mt19937_64& random);
    // The end of every sequence: the files the archive refuses moved away, then two syncs of
    // every channel from sinceUs to untilUs. The first must leave every sample the server has
    // there, nothing torn or left over; the second fetches nothing and changes no byte.
    bool finish(int64_t sinceUs, int64_t untilUs);

    const std::vector<SimPick>& picks() const { return m_picks; }
    // What the archive may hold of each channel: everything asked for so far.
    const IndexRanges& allowed(size_t pick) const { return m_allowed[pick]; }
    // How long a whole sync took lately (milliseconds), to choose when one is killed.
    int typicalSyncMs() const;
    int operations() const { return int(m_log.size()); }
    // The operations so far, as they were run, and the problems found.
    QString report() const;
    bool failed() const { return !m_problems.isEmpty(); }

private:
    // Reads the archive back and checks what every operation must leave; updates m_held.
    void check(const std::map<QString, QByteArray>& unusableBefore);
    void require(size_t pick, const IndexRanges& required, const QString& after);
    void expectStatus(const CliOutcome& outcome, int status, const QString& command);
    // The number of samples the run's words `says` capture (or none when nothing was to be
    // fetched) is what the archive holds more than heldBefore.
    void expectWritten(const CliOutcome& outcome, int64_t heldBefore, const QString& says);
    int64_t heldSamples() const;
    // windows: the indices asked for of each channel, as the server had them at the start.
    void checkDryRun(const SyncStep& step, const std::vector<IndexRanges>& windows,
                     const CliOutcome& outcome, const std::map<QString, QByteArray>& before);
    IndexRanges serverHas(size_t pick) const;
    IndexRanges syncWindow(const SyncStep& step, size_t pick) const;
    IndexRanges unusable(size_t pick) const;
    std::map<QString, QByteArray> unusableFiles() const;
    QStringList dayFiles() const;
    QStringList commonArgs(const char* command) const;
    void logRun(const QStringList& args, const CliOutcome& outcome, const CliStop& stop);
    void problem(const QString& text);

    QString m_root;
    std::vector<SimPick> m_picks;
    SequenceServer m_server;
    std::vector<IndexRanges> m_allowed;
    std::vector<SimHeld> m_held; // as the last check found it
    std::vector<int> m_syncMs;
    CliOutcome m_last; // of the last sync
    QStringList m_log;
    QStringList m_problems;
};

// Every file under root (relative path -> bytes), but the lock file, which names its holder,
// and the archive's database (archive.sqlite and its log), which each run opens.
std::map<QString, QByteArray> archiveFiles(const QString& root);

#endif
