// End-to-end retrievals through both jobs against the simulated server: every sample stored
// once with the simulator's value, rows and offsets that describe the data files, gaps, broken
// links, stops, the question, and fetches that find nothing.
#include "JobFixture.h"

#include "config/AppConfig.h"
#include "jobs/RetrievalJob.h"
#include "util/util.h"

#include <QRegularExpression>

#include <numeric>
#include <thread>

namespace {

using Ending = RetrievalJob::Ending;

const Stream kMissing{"PAR1", "XXZ", ""}; // not held by the server

const char* protocolName(int p) {
    return p == 0 ? "Isi" : "Xfer";
}

struct FetchCase {
    int protocol;
    int order;
};

void PrintTo(const FetchCase& c, std::ostream* os) {
    *os << protocolName(c.protocol) << (c.order == 0 ? " little-endian" : " big-endian");
}

class Fetch : public JobTest, public ::testing::WithParamInterface<FetchCase> {
protected:
    Protocol protocol() const { return GetParam().protocol == 0 ? Isi : Xfer; }
    void start() {
        if (protocol() == Isi)
            startIsi();
        else
            startXfer();
    }
};

TEST_P(Fetch, StoresEverySampleOnceWithRowsThatDescribeTheFiles) {
    start();
    const double beg = simTime(30), end = simTime(60);
    const int order = GetParam().order;
    EXPECT_EQ(run(protocol(), {kBhz, kShz, kBhz10, kMissing}, beg, end, order), Ending::Done);
    EXPECT_EQ(lastMessage(), "Done");
    EXPECT_EQ(messages().back().percent, 100);

    auto counts = checkedSamples(order);
    for (const Stream& s : {kBhz, kShz, kBhz10})
        expectExactlyOnce(counts[s.key()], s, beg, end);
    EXPECT_EQ(counts.count(kMissing.key()), 0u);
    EXPECT_FALSE(incomplete_) << "the gap is the server's own; the request was complete";
    EXPECT_EQ(connectProblem_, RetrievalJob::ConnectProblem::None);
    // Each packet is announced with its location token and samples: all that was stored, and
    // nothing of the location of BHZ that was not asked for.
    std::map<QString, int> announced = {{"PAR1.BHZ.--", int(counts[kBhz.key()].size())},
                                        {"PAR2.BHZ.10", int(counts[kBhz10.key()].size())},
                                        {"PAR3.SHZ.--", int(counts[kShz.key()].size())}};
    EXPECT_EQ(packetSamples_, announced);

    int shzRows = 0;
    for (const WfdiscRow& row : rows()) {
        shzRows += row.sta == "PAR3";
        // XFER rows carry their date and the configured word size; ISI data comes as 32 bits.
        EXPECT_EQ(row.jdate, protocol() == Xfer ? 2021001 : -1);
        const bool narrow = protocol() == Xfer && (row.sta == "PAR3" || row.sta == "PAR2");
        EXPECT_EQ(row.datatype[1], narrow ? '2' : '4') << row.sta;
    }
    EXPECT_EQ(shzRows, 2) << "the gap splits the stream into two rows";
    EXPECT_EQ(files(),
              QStringList({"PAR1.BHZ.__.w", "PAR2.BHZ.10.w", "PAR3.SHZ.__.w", "out.wfdisc"}))
        << "no file for the stream without data, no temporary file left";

    const QRegularExpression progress("^PAR\\d:[A-Z]{3}(10)? 2021:001-00:00:\\d\\d\\.\\d{3}$");
    const JobMessage first = messages().front();
    EXPECT_TRUE(progress.match(first.text).hasMatch()) << first.text.toStdString();
    EXPECT_EQ(first.type, 1);
    EXPECT_GE(first.percent, 0);
    EXPECT_LE(first.percent, 100);
}

// Progress is paced, but the operator still sees every percent of the window as it is reached
// and, before "Done", the progress of the last packet.
TEST_P(Fetch, ProgressShowsEveryPercentAndEndsWithTheLastPacket) {
    start();
    const double beg = simTime(0), end = simTime(3000); // 600 packets, six to a percent
    EXPECT_EQ(run(protocol(), {kBhz}, beg, end, GetParam().order), Ending::Done);
    std::vector<JobMessage> shown = messages();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back().text, "Done");
    shown.pop_back();
    std::vector<int> percents;
    for (const JobMessage& m : shown) {
        ASSERT_EQ(m.type, 1) << m.text.toStdString();
        if (percents.empty() || percents.back() != m.percent)
            percents.push_back(m.percent);
    }
    std::vector<int> everyPercent(101);
    std::iota(everyPercent.begin(), everyPercent.end(), 0);
    EXPECT_EQ(percents, everyPercent);
    char when[UTIL_ATTODT_BUFLEN];
    EXPECT_EQ(shown.back().text, "PAR1:BHZ " + QString::fromLatin1(utilAttodt(end, 0, when)));
}

TEST_P(Fetch, ABrokenLinkStillGivesEverySampleExactlyOnce) {
    if (protocol() == Isi) {
        nrtssim::SimIsiOptions options;
        options.faults = {{nrtssim::SimIsiFault::kDropAfter, 7, 0}};
        startIsi(options);
    } else {
        nrtssim::SimXferOptions options;
        options.samplesPerPacket = 300;
        options.faults = {{nrtssim::SimXferFault::kDropAfter, 5}};
        startXfer(options);
    }
    const double beg = simTime(30), end = simTime(60);
    EXPECT_EQ(run(protocol(), {kBhz, kShz}, beg, end, GetParam().order), Ending::Done);
    auto counts = checkedSamples(GetParam().order);
    for (const Stream& s : {kBhz, kShz})
        expectExactlyOnce(counts[s.key()], s, beg, end);
    const size_t requests =
        protocol() == Isi ? sim_.isi()->requests().size() : sim_.xfer()->requests().size();
    EXPECT_EQ(requests, 2u) << "the rest was asked for on a second connection";
    EXPECT_FALSE(incomplete_) << "the link was repaired and the rest arrived";
    // ISI pauses before it reconnects; XFER asks again at once.
    EXPECT_EQ(delaysWaited(), protocol() == Isi
                                  ? std::vector<unsigned long>{testsupport::kFastDelayMs}
                                  : std::vector<unsigned long>{});
}

// A negative message length loses the framing of the link: the rest is asked for again on a new
// connection, as after a broken link, once the link has brought data.
TEST_F(JobTest, AnInvalidXferMessageLengthIsRepairedByAskingForTheRest) {
    nrtssim::SimXferOptions options;
    options.samplesPerPacket = 300;
    options.faults = {{nrtssim::SimXferFault::kBadLengthAfter, 5}};
    startXfer(options);
    const double beg = simTime(30), end = simTime(60);
    EXPECT_EQ(run(Xfer, {kBhz, kShz}, beg, end), Ending::Done);
    EXPECT_EQ(sim_.xfer()->faultedConnections(), std::vector<int>{0});
    auto counts = checkedSamples(0);
    for (const Stream& s : {kBhz, kShz})
        expectExactlyOnce(counts[s.key()], s, beg, end);
    EXPECT_EQ(sim_.xfer()->requests().size(), 2u)
        << "the rest was asked for on a second connection";
    EXPECT_FALSE(incomplete_);
}

// One that comes before any waveform message ends the transfer with what happened.
TEST_F(JobTest, AnInvalidXferMessageLengthOnAFreshLinkEndsTheTransfer) {
    nrtssim::SimXferOptions options;
    options.faults = {{nrtssim::SimXferFault::kBadLengthAfter, 0}};
    startXfer(options);
    run(Xfer, {kBhz}, simTime(30), simTime(60));
    EXPECT_EQ(lastMessage(), "NRTS server i/o error: invalid message length");
    EXPECT_EQ(sim_.xfer()->requests().size(), 1u);
    EXPECT_TRUE(incomplete_);
}

TEST_P(Fetch, AStopConvertsWhatHasArrived) {
    start();
    onMessage_ = [this](const JobMessage& m) {
        if (m.type == 1)
            stop_ = 1;
    };
    const double beg = simTime(0), end = simTime(600);
    EXPECT_EQ(run(protocol(), {kBhz}, beg, end, GetParam().order), Ending::Done);
    auto counts = checkedSamples(GetParam().order)[kBhz.key()];
    ASSERT_FALSE(counts.empty());
    // Not "Done": the latest sample written and the part of the window it reached.
    const double last = simTime(double(counts.rbegin()->first) / 40.0);
    char when[UTIL_ATTODT_BUFLEN];
    const int percent = windowPercent(last, beg, end);
    EXPECT_EQ(lastMessage(), QStringLiteral("Stopped at %1: %2 % of the window written")
                                 .arg(QString::fromLatin1(utilAttodt(last, 0, when)))
                                 .arg(percent));
    EXPECT_EQ(messages().back().percent, percent);
    EXPECT_EQ(messages().back().type, 1);
    EXPECT_LT(counts.size(), 24000u) << "the transfer went on after the stop";
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, int64_t(counts.size()) - 1) << "one continuous run";
    EXPECT_FALSE(files().join(' ').contains(".tmp"));
    EXPECT_TRUE(incomplete_) << "a stop is no complete transfer";
}

TEST_P(Fetch, NothingInTheWindowEndsWithNoDataAndNoFiles) {
    start();
    language_ = GetParam().order; // the same case in both languages
    EXPECT_EQ(run(protocol(), {kBhz, kShz}, simTime(-7200), simTime(-3600)), Ending::NoData);
    EXPECT_EQ(lastMessage(), language_ == 0 ? QStringLiteral("No data available")
                                            : QString::fromUtf8("Нет данных за период"));
    EXPECT_EQ(messages().back().type, 2);
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
}

TEST_P(Fetch, BoundedAttemptsAtARefusingServerEndWithTheConnectionError) {
    settings_.connectAttempts = 3;
    EXPECT_EQ(run(protocol(), {kBhz}, simTime(0), simTime(10), 0, closedPort()),
              Ending::ConnectFailed);
    EXPECT_EQ(messages().size(), 1u);
    if (protocol() == Isi)
        EXPECT_EQ(lastMessage(), "Initiate Data Request error");
    else
        EXPECT_EQ(lastMessage(), "NRTS server connection error: no peer");
    EXPECT_TRUE(files().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, Fetch,
                         ::testing::Values(FetchCase{0, 0}, FetchCase{0, 1}, FetchCase{1, 0},
                                           FetchCase{1, 1}),
                         [](const ::testing::TestParamInfo<FetchCase>& info) {
                             return std::string(protocolName(info.param.protocol)) +
                                    (info.param.order == 0 ? "Little" : "Big");
                         });

// A stop while the job waits ends the job, with what had arrived converted: the wait before a
// retry at a refusing server, the reconnect pause, a server that stops sending. The protocols'
// own delays and time-outs apply; the delays are recorded instead of slept and the stop is
// raised during the one numbered stopDuring; a stalled server is stopped after 300 ms.
struct StopCase {
    const char* name;
    int protocol;
    enum Wait { Refused, Pause, Stall } wait;
    int stopDuring;                    // the delay (from 1) the stop falls in; 0: a stall
    std::vector<unsigned long> delays; // every delay asked for, in order
    RetrievalJob::Ending ending;
    size_t samples; // converted before the stop
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopDuringWait : public JobTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopDuringWait, EndsTheJobWithWhatHadArrived) {
    const StopCase c = GetParam();
    const Protocol protocol = c.protocol == 0 ? Isi : Xfer;
    settings_ = RetrievalSettings{}; // the protocols' own long delays and time-outs
    settings_.isi.logger = quietLog_.handle();
    settings_.isi.sleeper = waits_.hook();
    settings_.isi.attributes.sleeper = waits_.hook();
    settings_.xfer.sleeper = waits_.hook();
    int port = 0;
    if (c.wait == StopCase::Refused) {
        port = closedPort();
    } else if (protocol == Isi) {
        nrtssim::SimIsiOptions options;
        options.faults = {{c.wait == StopCase::Pause ? nrtssim::SimIsiFault::kDropAfter
                                                     : nrtssim::SimIsiFault::kStallAfter,
                           2, 0}};
        startIsi(options);
        iacpSetMinTimeout(IACP_MINTIMEOUT);
    } else {
        nrtssim::SimXferOptions options;
        options.faults = {{nrtssim::SimXferFault::kStall, 0}};
        startXfer(options);
    }
    std::thread stopper;
    if (c.stopDuring > 0) {
        waits_.stopDuring(c.stopDuring, &stop_);
    } else {
        stopper = std::thread([this] {
            sleepMsec(300);
            stop_ = 1;
        });
    }
    EXPECT_EQ(run(protocol, {kBhz}, simTime(0), simTime(600), 0, port), c.ending);
    if (stopper.joinable())
        stopper.join();
    EXPECT_EQ(waits_.delays(), c.delays);
    // Only a hang is timed: the shortest wait the stop cuts short is 30 s.
    EXPECT_LT(elapsedMs_, 15000) << "the stop was not seen during the wait";
    if (c.samples == 0) {
        EXPECT_TRUE(files().isEmpty());
    } else {
        EXPECT_EQ(checkedSamples(0)[kBhz.key()].size(), c.samples);
        EXPECT_TRUE(incomplete_);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , StopDuringWait,
    ::testing::Values(
        StopCase{"IsiRefused", 0, StopCase::Refused, 1, {10000}, Ending::NoData, 0},
        StopCase{"XferRefused", 1, StopCase::Refused, 2, {0, 30000}, Ending::NoData, 0},
        StopCase{"IsiReconnectPause", 0, StopCase::Pause, 1, {5000}, Ending::Done, 400},
        StopCase{"IsiStalledServer", 0, StopCase::Stall, 0, {}, Ending::Done, 400},
        StopCase{"XferStalledServer", 1, StopCase::Stall, 0, {0}, Ending::NoData, 0}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The server goes away in the middle of an ISI transfer and the one reconnect attempt allowed
// fails: the question decides.
struct QuestionCase {
    const char* name;
    std::vector<TransferQuestion::Answer> answers;
    Ending ending;
    std::vector<int> failures;
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.name;
}

class Question : public JobTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(Question, DecidesWhatBecomesOfTheReceivedPackets) {
    const QuestionCase c = GetParam();
    nrtssim::SimIsiOptions options; // holds back the rest until the server is gone
    options.faults = {{nrtssim::SimIsiFault::kStallAfter, 5, 0}};
    startIsi(options);
    ScriptedQuestion question(c.answers);
    question_ = &question;
    settings_.connectAttempts = 1;
    int progress = 0;
    onMessage_ = [this, &progress](const JobMessage& m) {
        if (m.type == 1 && ++progress == 3)
            sim_.stop();
    };
    EXPECT_EQ(run(Isi, {kBhz}, simTime(0), simTime(600)), c.ending);
    EXPECT_EQ(question.failures(), c.failures);
    EXPECT_TRUE(question.lastText().startsWith("NRTS server i/o error\nPress:\n"));
    if (c.ending == Ending::Aborted) {
        EXPECT_EQ(messages().back().type, 1) << "Abort ends without a message";
        EXPECT_TRUE(files().isEmpty()) << "no rows, no data, no temporary file";
        return;
    }
    EXPECT_EQ(lastMessage(), "Done");
    EXPECT_TRUE(incomplete_) << "Ignore converts an incomplete transfer";
    auto counts = checkedSamples(0)[kBhz.key()];
    EXPECT_GE(counts.size(), 3u * 200u);
    EXPECT_EQ(counts.rbegin()->first, int64_t(counts.size()) - 1) << "one continuous run";
}

INSTANTIATE_TEST_SUITE_P(
    , Question,
    ::testing::Values(QuestionCase{"Abort", {TransferQuestion::Abort}, Ending::Aborted, {1}},
                      QuestionCase{"Ignore", {TransferQuestion::Ignore}, Ending::Done, {1}},
                      QuestionCase{"RetryThenIgnore",
                                   {TransferQuestion::Retry, TransferQuestion::Ignore},
                                   Ending::Done,
                                   {1, 2}}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) {
        return std::string(info.param.name);
    });

// Why a connection failed: each case is told from the others, and those that no retry can mend
// end at once (one attempt, although three are allowed a minute apart). A server that closes
// during the handshake is retried, as any broken handshake is; only bytes of another protocol
// name the other protocol.
struct ProblemCase {
    const char* name;
    int protocol;
    enum Server { ClosedPort, NoSuchHost, IsiServer, XferServer, ClosingIsiServer } server;
    Stream stream;
    RetrievalJob::ConnectProblem problem;
    const char* detail;
    bool retried = false;
};

void PrintTo(const ProblemCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectProblem : public JobTest, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(ConnectProblem, IsNamedWithoutRetryingWhatNoRetryMends) {
    const ProblemCase c = GetParam();
    settings_.connectAttempts = 3;
    settings_.isi.attributes.retryDelay = 60000;
    settings_.xfer.retryDelaysMs = {0, 60000, 60000, 60000};
    int port = 0;
    if (c.server == ProblemCase::ClosedPort) {
        port = closedPort();
    } else if (c.server == ProblemCase::NoSuchHost) {
        host_ = QStringLiteral("parvane-no-such-host.invalid");
        port = 39136;
    } else if (c.server == ProblemCase::IsiServer) {
        startIsi();
    } else if (c.server == ProblemCase::ClosingIsiServer) {
        nrtssim::SimIsiOptions options;
        options.faults.assign(3, {nrtssim::SimIsiFault::kCloseBeforeHandshake});
        startIsi(options);
    } else {
        startXfer();
    }
    EXPECT_EQ(run(c.protocol == 0 ? Isi : Xfer, {c.stream}, simTime(0), simTime(10), 0, port),
              Ending::ConnectFailed);
    EXPECT_EQ(connectProblem_, c.problem);
    // A link closed while the client sends is a broken pipe, while it reads a reset.
    EXPECT_TRUE(QString::fromLatin1(c.detail).split('|').contains(errorDetail_))
        << errorDetail_.toStdString();
    const std::vector<unsigned long> retries = {60000, 60000};
    EXPECT_EQ(delaysWaited(), c.retried ? retries : std::vector<unsigned long>{})
        << "three attempts a minute apart, or one";
    if (!c.retried && sim_.xfer() != nullptr) {
        EXPECT_EQ(sim_.xfer()->requests().size(), 1u) << "another attempt was made";
    }
    EXPECT_TRUE(files().isEmpty());
}

using P = RetrievalJob::ConnectProblem;
INSTANTIATE_TEST_SUITE_P(
    , ConnectProblem,
    ::testing::Values(
        ProblemCase{"IsiRefused", 0, ProblemCase::ClosedPort, kBhz, P::NoAnswer,
                    "Connection refused", true},
        ProblemCase{"XferRefused", 1, ProblemCase::ClosedPort, kBhz, P::NoAnswer, "no peer", true},
        ProblemCase{"IsiUnknownHost", 0, ProblemCase::NoSuchHost, kBhz, P::UnknownHost,
                    "host name cannot be resolved"},
        ProblemCase{"XferUnknownHost", 1, ProblemCase::NoSuchHost, kBhz, P::UnknownHost,
                    "can't resolve hostname/address"},
        ProblemCase{"IsiAtAnXferServer", 0, ProblemCase::XferServer, kBhz, P::OtherProtocol,
                    "Protocol wrong type for socket"},
        ProblemCase{"XferAtAnIsiServer", 1, ProblemCase::IsiServer, kBhz, P::OtherProtocol,
                    "message too large to receive"},
        // A closed link says nothing of the server's protocol.
        ProblemCase{"IsiAtAServerThatCloses", 0, ProblemCase::ClosingIsiServer, kBhz, P::Closed,
                    "Connection reset by peer|Broken pipe", true},
        ProblemCase{"XferUnknownChannel", 1, ProblemCase::XferServer, kMissing, P::UnknownStreams,
                    "none of the requested stations/channels are available"}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

TEST_F(JobTest, ATemporaryFileThatCannotBeMadeIsNamedWithTheReason) {
    startIsi();
    QFile blocker(dir_.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    dataFolder_ = blocker.fileName();
    EXPECT_EQ(run(Isi, {kBhz}, simTime(0), simTime(10)), Ending::Failed);
    EXPECT_EQ(lastMessage(), "Temporary file creation error");
    EXPECT_TRUE(errorDetail_.startsWith(dataFolder_ + "/")) << errorDetail_.toStdString();
    EXPECT_TRUE(errorDetail_.endsWith(".tmp: Not a directory")) << errorDetail_.toStdString();
}

TEST_F(JobTest, EveryStreamWritesADataFileOfItsOwnThatFitsTheTable) {
    // "__" and no location code ask for the same name; the hostile codes, escaped, for one
    // longer than the dfile column.
    const Stream underscores{"PAR1", "BHZ", "__"};
    const Stream hostile{"\x01\x02\x03\x04\x05\x06\x07", "...", ".."};
    startIsi();
    EXPECT_EQ(run(Isi, {kBhz, underscores, hostile}, simTime(0), simTime(10)), Ending::Done);
    ASSERT_EQ(dataFileNames_.size(), 3u);
    // In catalogue order: the hostile station sorts first.
    EXPECT_TRUE(dataFileNames_[0].startsWith("%01%02%03%04%05%06%_"))
        << dataFileNames_[0].constData();
    EXPECT_EQ(dataFileNames_[1], "PAR1.BHZ.__.w");
    EXPECT_TRUE(dataFileNames_[2].startsWith("PAR1.BHZ.__%_")) << dataFileNames_[2].constData();
    for (const QByteArray& name : dataFileNames_)
        EXPECT_LE(name.size(), 32) << name.constData();
    expectExactlyOnce(checkedSamples(0)[kBhz.key()], kBhz, simTime(0), simTime(10));
}

} // namespace
