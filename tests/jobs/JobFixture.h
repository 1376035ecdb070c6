// Shared pieces of the retrieval job tests: the simulated server (ISI or XFER) on a free
// loopback port, a job run with shortened delays against it into a scratch folder, and a check
// of the wfdisc table and data files written against the simulator's sample values.
#ifndef PARVANE_TESTS_JOBS_JOBFIXTURE_H
#define PARVANE_TESTS_JOBS_JOBFIXTURE_H

#include "jobs/RetrievalJob.h"
#include "jobs/TransferQuestion.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/FastDelays.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SimulatedServer.h"
#include "tests/support/SleepRecorder.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A stream of the simulator's catalogue ("" location: none).
struct Stream {
    std::string sta;
    std::string chn;
    std::string loc;
    std::string key() const { return sta + "." + chn + "." + loc; }
};

// The simulator's streams that the tests fetch.
inline const Stream kBhz{"PAR1", "BHZ", ""};     // 40 sps
inline const Stream kShz{"PAR3", "SHZ", ""};     // 80 sps, 16-bit values, a gap at 37.5 s
inline const Stream kBhz10{"PAR2", "BHZ", "10"}; // 20 sps, 16-bit values

using testsupport::closedPort;
using testsupport::simTime;

// One row of a wfdisc table, the columns the tests look at.
struct WfdiscRow {
    std::string sta;
    std::string chan;
    double time = 0;
    int jdate = 0;
    double endtime = 0;
    long nsamp = 0;
    double samprate = 0;
    std::string datatype;
    std::string dfile;
    long foff = 0;
};

// A message of the job's signal.
struct JobMessage {
    QString text;
    int percent = 0;
    int type = 0;
};

// Answers the question from a list (the last answer repeats) and records the failure counts.
class ScriptedQuestion : public TransferQuestion {
public:
    explicit ScriptedQuestion(std::vector<Answer> answers) : answers_(std::move(answers)) {}
    Answer ask(const QString& text, int failures) override;
    std::vector<int> failures() const;
    QString lastText() const;

private:
    std::vector<Answer> answers_;
    mutable std::mutex mutex_;
    std::vector<int> failures_;
    QString text_;
};

// A gate one job's thread waits at until the test opens it.
class Gate {
public:
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class JobTest : public ::testing::Test {
protected:
    enum Protocol { Isi, Xfer };

    void SetUp() override;

    // Starts the simulated server of the protocol.
    void startIsi(nrtssim::SimIsiOptions options = {}) { sim_.startIsi(std::move(options)); }
    void startXfer(nrtssim::SimXferOptions options = {}) { sim_.startXfer(std::move(options)); }

    // Settings with the time-outs shortened, the client log kept quiet and every delay (the ISI
    // reconnect pause, the retry delays of both protocols) recorded in waits_ instead of slept.
    RetrievalSettings fastSettings();
    // The delays recorded that were not 0 ms (the XFER client also waits 0 ms before its first
    // attempt), in order.
    std::vector<unsigned long> delaysWaited() const;

    // Runs a job of the protocol for the streams (all selected) and the window into the scratch
    // folder, with outputByteOrder order; returns when it has finished (failing the test when it
    // takes more than timeoutMs). onProgress sees each type-1 message in the job's thread.
    RetrievalJob::Ending run(Protocol protocol, const std::vector<Stream>& streams, double beg,
                             double end, int order = 0, int port = 0);

    // Makes the job that run() runs, writing the table `table` of the scratch folder, its
    // messages recorded; not started.
    std::unique_ptr<RetrievalJob> makeJob(Protocol protocol, const std::vector<Stream>& streams,
                                          double beg, double end, int order = 0, int port = 0,
                                          const QString& table = QStringLiteral("out.wfdisc"));
    // Waits for a started job (failing the test after timeoutMs) and takes what it reports.
    RetrievalJob::Ending finish(RetrievalJob& job);

    // Two jobs into one output folder: the first, made by makeFirst, is started and held once it
    // has locked the folder; then the second, made by makeSecond, is started, and the first goes
    // on once the second has said that it waits for the folder. Both are returned started (the
    // second null, and the test failed, when the first never locked the folder).
    using JobMaker = std::function<std::unique_ptr<RetrievalJob>()>;
    std::pair<std::unique_ptr<RetrievalJob>, std::unique_ptr<RetrievalJob>>
    startTakingTurns(const JobMaker& makeFirst, const JobMaker& makeSecond);

    // The rows of the table written (none when there is no table).
    std::vector<WfdiscRow> rows(const QString& table = QStringLiteral("out.wfdisc")) const;
    // Checks every row of the tables against its data file and the simulator: values, times,
    // rate, datatype for the order, foff, and that the rows of all the tables together cover
    // each data file exactly (unless wholeFiles is false: other tables share them); returns how
    // often each sample index of each stream
    // ("sta.chn.loc") was stored.
    std::map<std::string, std::map<int64_t, int>>
    checkedSamples(int order, const QStringList& tables = {QStringLiteral("out.wfdisc")},
                   bool wholeFiles = true) const;
    // Expects every sample the simulator holds for the stream in [beg, end] exactly once.
    static void expectExactlyOnce(const std::map<int64_t, int>& counts, const Stream& stream,
                                  double beg, double end);
    // The names of the files in the scratch folder.
    QStringList files() const;

    std::vector<JobMessage> messages() const;
    QString lastMessage() const;

    QTemporaryDir dir_;
    testsupport::QuietLog quietLog_;
    testsupport::IacpMinTimeout minTimeout_;
    testsupport::SleepRecorder waits_;
    std::atomic<int> stop_{0};
    RetrievalSettings settings_;
    TransferQuestion* question_ = nullptr;
    std::function<void(const JobMessage&)> onMessage_;
    int timeoutMs_ = 20000;
    int language_ = 0; // the interface language the job is made in
    int64_t elapsedMs_ = 0;
    QString host_ = QStringLiteral("127.0.0.1");
    QString dataFolder_;        // of the temporary and data files; empty: the scratch folder
    int outputFormat_ = 0;      // of the request: 0 wfdisc, 1 miniSEED
    bool replaceOutput_ = true; // of the request
    QString network_ = QStringLiteral("XX"); // the server's miniSEED network code
    // What the last run reported beside its ending.
    bool incomplete_ = false;
    RetrievalJob::ConnectProblem connectProblem_ = RetrievalJob::ConnectProblem::None;
    QString errorDetail_;
    int connectAttempts_ = 0;               // connection attempts the job made before the transfer
    int skippedPackets_ = 0;                // packets skipped for a bad time
    std::map<QString, int> packetSamples_;  // samples announced by packetArrived, per stream
    std::vector<QByteArray> dataFileNames_; // the data file of each stream, in catalogue order

    testsupport::SimulatedServer sim_{testsupport::SimBounds::fast()};
    Gate folderGate_; // where the first job of startTakingTurns waits

private:
    mutable std::mutex mutex_;
    std::vector<JobMessage> messages_;
};

#endif
