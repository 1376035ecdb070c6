// parvane-cli serve against the simulated server in live mode (its clock at 120 times real
// speed), read by the tests' own SeedLink client as libslink, ObsPy and slinktool talk: every
// sample of every record the simulator's value, each station's sequence numbers without a
// break, and a client that comes back with DATA last+1 begin going on with the very next
// record, after it went away and after the server was killed with SIGKILL and started again.
#include "output/SdsArchive.h"
#include "tests/output/MiniSeedTestSupport.h"
#include "tests/support/LangEnvironment.h"
#include "tests/support/SeedLinkTestClient.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <map>
#include <memory>

namespace {

using testsupport::SeedLinkTestClient;
using testsupport::SlDecoded;
using testsupport::SlReceived;

// The simulated clock starts here, and the same time chooses the day file the archive test reads.
// At 120 times real speed the 18 hours left of that day pass in 9 minutes, so a test that ends
// sooner stays within one day file.
constexpr int64_t kServeStartUs = 1767247200LL * 1000000LL; // 2026-01-01 06:00:00 UTC
constexpr int kServeGuardMs = 60000;

// What a client keeps per station to come back: the last number and the start of that packet.
struct StationState {
    uint32_t seq = 0;
    int64_t startUs = 0;
};

// "YYYY,MM,DD,hh,mm,ss" of a time, as clients send it.
std::string wireTime(int64_t us) {
    // The fraction of a second is dropped, so the time sent is never later than the packet's
    // start: 06:00:00.990 goes out as 2026,01,01,06,00,00.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(us / 1000, Qt::UTC);
    return t.toString(QStringLiteral("yyyy,MM,dd,hh,mm,ss")).toStdString();
}

class CliServe : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The ring's path stays the same for the whole test, so a second start() opens the ring
        // the first server left behind. Resuming after the kill depends on this.
        ring_ = QStringList{"--ring", dir_.filePath("ring")};
        nrtssim::SimIsiOptions options;
        options.live = live_;
        options.samplesPerPacket = 100;
        sim_.startIsi(options);
    }

    void TearDown() override {
        // A test that a failed ASSERT cut short leaves its server running, and it must end before
        // the temporary folder is removed. The pointer is null in a test that never called
        // start().
        if (process_ && process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(kServeGuardMs);
        }
    }

    // PAR1.BHZ has no location code, while PAR2.BHZ has location 10. The handshakes and the
    // archive checks name the same two streams, so a change here has to be made there too.
    QStringList hostArgs() const {
        return {"--host", QStringLiteral("127.0.0.1:%1").arg(sim_.port()), "--channel",
                "PAR1.BHZ,PAR2.BHZ.10"};
    }

    // Starts the server and waits until it says where it listens.
    void start(const QStringList& sourceArgs) {
        process_ = std::make_unique<QProcess>();
        // The tests look for English messages, so the server must not take over the language of
        // the machine they run on.
        process_->setProcessEnvironment(environmentWithLang("C"));
        // With port 0 the system picks a free port. It can differ from one start to the next, so
        // clients must connect to port_, which is read from the server's own message below.
        process_->start(QStringLiteral(PARVANE_CLI),
                        QStringList{"serve", "--listen", "127.0.0.1:0", "--ring-size", "16M"} +
                            ring_ + sourceArgs);
        ASSERT_TRUE(process_->waitForStarted());
        // After a restart the checks must see only the new server's messages, not those of the one
        // before it.
        stderr_.clear();
        static const QRegularExpression listening(
            QStringLiteral("serving SeedLink on 127.0.0.1:(\\d+)"));
        QElapsedTimer guard;
        guard.start();
        port_ = 0;
        // The loop also stops when the server ends by itself, so a refused start fails at once and
        // shows its message instead of using up the guard time.
        while (port_ == 0 && guard.elapsed() < kServeGuardMs &&
               process_->state() == QProcess::Running) {
            process_->waitForReadyRead(1000);
            stderr_ += process_->readAllStandardError();
            const QRegularExpressionMatch m = listening.match(QString::fromUtf8(stderr_));
            if (m.hasMatch())
                port_ = m.captured(1).toInt();
        }
        ASSERT_NE(port_, 0) << stderr_.toStdString();
    }

    // This only waits, so the caller has to ask the server to end first. The rest of stderr is
    // gathered before the status is checked, so that failures show it and the test can search it
    // afterwards.
    void finish(int expectedStatus) {
        ASSERT_TRUE(process_->waitForFinished(kServeGuardMs));
        stderr_ += process_->readAllStandardError();
        EXPECT_EQ(process_->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process_->exitCode(), expectedStatus) << stderr_.toStdString();
    }

    // libslink's handshake, going on from state when a station has one.
    void libslinkHandshake(SeedLinkTestClient& c) {
        std::string line;
        ASSERT_TRUE(c.connect(port_));
        // HELLO is answered with two lines. Both have to be read, or the second would be taken for
        // the answer to the next command.
        ASSERT_TRUE(c.send("HELLO") && c.readLine(&line) && c.readLine(&line));
        ASSERT_EQ(c.command("CAPABILITIES EXTREPLY"), "OK");
        // Once BATCH is accepted the server no longer answers each handshake command, which is why
        // STATION, SELECT and DATA below are sent without reading an OK.
        ASSERT_EQ(c.command("BATCH"), "OK");
        for (const auto& [station, selector] :
             std::vector<std::pair<std::string, std::string>>{{"PAR1", "BHZ"}, {"PAR2", "10BHZ"}}) {
            ASSERT_TRUE(c.send("STATION " + station + " XX") && c.send("SELECT " + selector));
            const auto it = state_.find(station);
            // A station nothing was received from yet has no number to go on from, so it sends a
            // bare DATA.
            if (it == state_.end()) {
                ASSERT_TRUE(c.send("DATA"));
                continue;
            }
            char next[7];
            // Sequence numbers are six hexadecimal digits, which with the closing null fill the
            // seven characters. After 00001F the client asks for 000020, and after FFFFFF the
            // number wraps to 000000.
            std::snprintf(next, sizeof next, "%06X", (it->second.seq + 1) % 0x1000000u);
            ASSERT_TRUE(c.send(std::string("DATA ") + next + " " + wireTime(it->second.startUs)));
        }
        ASSERT_TRUE(c.send("END"));
    }

    // Reads packets until each station has n more; checks each record against the simulator,
    // each station's numbers and each stream's samples for a break or an overlap.
    void receive(SeedLinkTestClient& c, size_t n) {
        // The count starts afresh in each call, while state_ and nextIndex_ last for the whole
        // test. The first packet after a reconnection is therefore compared with the last one
        // before it.
        std::map<std::string, size_t> got;
        QElapsedTimer guard;
        guard.start();
        // One station can go well past n while the other catches up; its extra packets are checked
        // and remembered like the rest.
        while ((got["PAR1"] < n || got["PAR2"] < n) && guard.elapsed() < kServeGuardMs) {
            SlReceived r;
            ASSERT_TRUE(c.read(&r)) << "no packet within the client's time-out";
            if (r.kind != SlReceived::Data)
                continue;
            SlDecoded d;
            ASSERT_TRUE(testsupport::slDecode(r.record, &d));
            ASSERT_EQ(d.network, "XX");
            const nrtssim::SimChannel* ch =
                nrtssim::simFindChannel(d.station, d.channel, d.location);
            ASSERT_NE(ch, nullptr) << d.station << "." << d.channel;
            // The start must lie on the channel's sample grid, or the division below would
            // silently round it to a wrong index.
            ASSERT_EQ((d.startUs - ch->beginUs) % ch->intervalUs, 0);
            // With an interval of 25000 us, a record starting 5 s after the channel's beginning
            // has first = 200. If it holds 100 samples, the stream's next record must start at
            // 300.
            const int64_t first = (d.startUs - ch->beginUs) / ch->intervalUs;
            for (size_t k = 0; k < d.samples.size(); ++k)
                ASSERT_EQ(d.samples[k], nrtssim::simSampleValue(d.station, d.channel, d.location,
                                                                first + int64_t(k)))
                    << d.station << " sample " << first + int64_t(k);
            const auto st = state_.find(d.station);
            if (st != state_.end()) {
                // A break is reported without leaving the loop, and the state then moves on to the
                // number received, so one break gives one failure and not one for every packet
                // after it.
                EXPECT_EQ(r.seq, (st->second.seq + 1) % 0x1000000u) << d.station << ": a break";
            }
            // Only packets read here enter the state. Whatever else the server had already sent is
            // asked for again by the next handshake, which keeps the numbers unbroken.
            state_[d.station] = {r.seq, d.startUs};
            const std::string stream = d.station + "." + d.channel + "." + d.location;
            const auto next = nextIndex_.find(stream);
            if (next != nextIndex_.end()) {
                EXPECT_EQ(first, next->second) << stream << ": samples twice or skipped";
            }
            // emplace leaves an existing entry alone, so this stays the first index received in
            // the whole test, while nextIndex_ moves on with each record.
            firstIndex_.emplace(stream, first);
            nextIndex_[stream] = first + int64_t(d.samples.size());
            ++got[d.station];
        }
        // When the guard time ends the loop, these two checks show which station fell short.
        EXPECT_GE(got["PAR1"], n);
        EXPECT_GE(got["PAR2"], n);
    }

    QTemporaryDir dir_;
    // The clock is shared so that a second simulator can run on the same simulated time, as the
    // SIGHUP test needs.
    std::shared_ptr<nrtssim::SimLive> live_ =
        std::make_shared<nrtssim::SimLive>(kServeStartUs, 120.0, 3600LL * 1000000LL);
    testsupport::SimulatedServer sim_;
    std::unique_ptr<QProcess> process_;
    QStringList ring_; // the ring's option
    QByteArray stderr_;
    int port_ = 0;
    std::map<std::string, StationState> state_;
    // Together with nextIndex_ this gives the range of samples received per stream, keyed as
    // station.channel.location; the end is one past the last sample.
    std::map<std::string, int64_t> firstIndex_;
    std::map<std::string, int64_t> nextIndex_;
};

// The sample indices of the simulator's channel that the day file holds, in one run without a
// break or an overlap, each the simulator's value: {first, next}; {0, 0} after a failure.
std::pair<int64_t, int64_t> archivedRun(const QString& root, const char* sta, const char* chn,
                                        const char* loc) {
    // A failed ASSERT leaves with a plain return, which a function with a result cannot do. This
    // one uses EXPECT and ADD_FAILURE and returns {0, 0} itself.
    const nrtssim::SimChannel* ch = nrtssim::simFindChannel(sta, chn, loc);
    const QString path = sdsDayFilePath(root, {"XX", sta, loc, chn}, sdsDay(kServeStartUs));
    // A missing day file becomes an empty list, so it fails the check for one segment with its
    // path named.
    const std::vector<ReadSegment> segments =
        QFile::exists(path) ? readBackSegments(path) : std::vector<ReadSegment>{};
    EXPECT_EQ(segments.size(), 1u) << path.toStdString() << ": not one run of samples";
    if (segments.size() != 1)
        return {0, 0};
    const ReadSegment& s = segments.front();
    EXPECT_EQ((s.startUs - ch->beginUs) % ch->intervalUs, 0);
    const int64_t first = (s.startUs - ch->beginUs) / ch->intervalUs;
    for (size_t k = 0; k < s.samples.size(); ++k) {
        // The check stops at the first wrong sample, so a damaged file gives one message and not
        // one per sample.
        if (s.samples[k] != nrtssim::simSampleValue(sta, chn, loc, first + int64_t(k))) {
            ADD_FAILURE() << path.toStdString() << " sample " << first + int64_t(k)
                          << " is not the simulator's";
            return {0, 0};
        }
    }
    return {first, first + int64_t(s.samples.size())};
}

// serve --archive keeps the archive as follow does: every sample a client receives is in the
// day files once, with the simulator's value, the ring lives in the archive, and a follow
// afterwards goes on right after serve's last sample.
TEST_F(CliServe, KeepsTheArchiveThatFollowThenGoesOnWith) {
    const QString root = dir_.filePath("sds");
    // Without --ring the server has to choose the place itself, and the message checked below
    // shows that it is inside the archive.
    ring_.clear();
    start(hostArgs() + QStringList{"--archive", root});
    EXPECT_TRUE(stderr_.contains(" from " + root.toUtf8() + "/.parvane-ring ("))
        << stderr_.toStdString();
    SeedLinkTestClient c(20000);
    libslinkHandshake(c);
    receive(c, 10);
    process_->terminate();
    // The server must be gone before the day files are read, so that they no longer change, and
    // before follow connects, since a simulator serves one connection at a time.
    finish(0);
    SCOPED_TRACE(stderr_.toStdString());

    const struct {
        const char* sta;
        const char* chn;
        const char* loc;
    } channels[] = {{"PAR1", "BHZ", ""}, {"PAR2", "BHZ", "10"}};
    std::map<std::string, int64_t> served;
    for (const auto& ch : channels) {
        const std::string stream = std::string(ch.sta) + "." + ch.chn + "." + ch.loc;
        const auto [first, next] = archivedRun(root, ch.sta, ch.chn, ch.loc);
        // The archive may hold more than the client saw, but never less: if samples 200 to 1199
        // were received, a file holding 0 to 1499 passes.
        EXPECT_LE(first, firstIndex_[stream]) << stream;
        EXPECT_GE(next, nextIndex_[stream]) << stream;
        served[stream] = next;
    }

    QProcess follow;
    follow.start(QStringLiteral(PARVANE_CLI),
                 {"follow", "--host", QStringLiteral("127.0.0.1:%1").arg(sim_.port()), "--channel",
                  "PAR1.BHZ,PAR2.BHZ.10", "--archive", root, "--flush", "0.2"});
    ASSERT_TRUE(follow.waitForStarted());
    QElapsedTimer guard;
    guard.start();
    for (bool grown = false; !grown;) {
        // This wait is also the pause between two looks at the files. It returns true only if
        // follow has ended, which would be too early here.
        ASSERT_FALSE(follow.waitForFinished(200)) << follow.readAllStandardError().toStdString();
        ASSERT_LT(guard.elapsed(), kServeGuardMs) << "follow does not write";
        // Each channel can only turn this back to false, so the loop ends when both have grown in
        // the same pass.
        grown = true;
        for (const auto& ch : channels) {
            const QString path =
                sdsDayFilePath(root, {"XX", ch.sta, ch.loc, ch.chn}, sdsDay(kServeStartUs));
            size_t held = 0;
            for (const ReadSegment& s : readBackSegments(path))
                held += s.samples.size();
            const std::string stream = std::string(ch.sta) + "." + ch.chn + "." + ch.loc;
            // Samples are counted here, not indices: with a first received index of 200 and
            // serve's end at 1500, the file must hold more than 1800.
            grown = grown && int64_t(held) > served[stream] - firstIndex_[stream] + 500;
        }
    }
    follow.terminate();
    ASSERT_TRUE(follow.waitForFinished(kServeGuardMs));
    EXPECT_EQ(follow.exitCode(), 0) << follow.readAllStandardError().toStdString();
    for (const auto& ch : channels) {
        const std::string stream = std::string(ch.sta) + "." + ch.chn + "." + ch.loc;
        // archivedRun accepts a single run only, so a hole or a repeated sample where follow took
        // over from serve fails here.
        const auto [first, next] = archivedRun(root, ch.sta, ch.chn, ch.loc);
        EXPECT_LE(first, firstIndex_[stream]) << stream;
        EXPECT_GT(next, served[stream]) << stream << ": follow wrote nothing after serve";
    }
}

TEST_F(CliServe, ALibslinkClientResumesExactlyAfterLeavingAndAfterAKilledServer) {
    start(hostArgs());
    {
        // The block ends this client's life before the next one connects. What it received stays
        // in state_, from which the next handshake resumes.
        SeedLinkTestClient first(20000);
        libslinkHandshake(first);
        receive(first, 10);
    }
    SeedLinkTestClient again(20000);
    libslinkHandshake(again);
    receive(again, 10);
    again.close();

    process_->kill(); // SIGKILL: the records in the ring stay, those being filled are lost
    // The killed server must have ended before another one opens the same ring.
    ASSERT_TRUE(process_->waitForFinished(kServeGuardMs));
    start(hostArgs());
    // An empty ring would leave the returning client nothing to go on from.
    EXPECT_FALSE(stderr_.contains("(0 records held)")) << stderr_.toStdString();
    SeedLinkTestClient afterRestart(20000);
    libslinkHandshake(afterRestart);
    // The state dates from before the kill, so this also proves that the restarted server carries
    // on the old numbering.
    receive(afterRestart, 10);

    process_->terminate();
    finish(0);
    EXPECT_TRUE(stderr_.contains("stopped by SIGTERM; the ring holds")) << stderr_.toStdString();
}

TEST_F(CliServe, ServesObsPysMultiStationHandshake) {
    start(hostArgs());
    SeedLinkTestClient c(20000);
    ASSERT_TRUE(c.connect(port_));
    std::string line, xml;
    ASSERT_TRUE(c.send("HELLO") && c.readLine(&line) && c.readLine(&line));
    ASSERT_TRUE(c.info("CAPABILITIES", &xml));
    EXPECT_NE(xml.find("<capability name=\"multistation\"/>"), std::string::npos);
    // Without BATCH every command is answered, so each OK is read before the next command is sent.
    EXPECT_EQ(c.command("STATION PAR1 XX"), "OK");
    // The question marks stand for any location code, so this selector also takes PAR1's stream,
    // which has none.
    EXPECT_EQ(c.command("SELECT ??BHZ"), "OK");
    EXPECT_EQ(c.command("DATA"), "OK");
    EXPECT_EQ(c.command("STATION PAR2 XX"), "OK");
    EXPECT_EQ(c.command("SELECT 10BHZ"), "OK");
    EXPECT_EQ(c.command("DATA"), "OK");
    ASSERT_TRUE(c.send("END"));
    receive(c, 5);
}

TEST_F(CliServe, ListsTheStreamsForSlinktool) {
    start(hostArgs());
    {
        SeedLinkTestClient c(20000);
        libslinkHandshake(c);
        receive(c, 2); // the ring holds records of both stations
    }
    SeedLinkTestClient c(20000);
    ASSERT_TRUE(c.connect(port_));
    std::string xml;
    ASSERT_TRUE(c.info("STREAMS", &xml));
    for (const char* part : {"<station name=\"PAR1\" network=\"XX\"",
                             "<stream location=\"\" seedname=\"BHZ\" type=\"D\"",
                             "<station name=\"PAR2\" network=\"XX\"",
                             "<stream location=\"10\" seedname=\"BHZ\" type=\"D\""})
        EXPECT_NE(xml.find(part), std::string::npos) << part << " in " << xml;
}

// SIGHUP reads the servers file again: a server line added is followed, the others go on.
// The line added names a second simulator (one serves a connection at a time).
TEST_F(CliServe, ReadsTheServersFileAgainOnSighup) {
    testsupport::SimulatedServer second;
    nrtssim::SimIsiOptions options;
    // Both simulators run on one clock, so the station added later lies at the same simulated time
    // as the first.
    options.live = live_;
    options.samplesPerPacket = 100;
    second.startIsi(options);
    const QString file = dir_.filePath("servers");
    const QByteArray first =
        "# the simulator\n127.0.0.1:" + QByteArray::number(sim_.port()) + " isi XX PAR1.BHZ\n";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(first) == first.size());
    f.close();
    start({"--servers", file});
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("127.0.0.1:" + QByteArray::number(second.port()) + " isi XX PAR2.BHZ.10\n");
    // The file has to be closed before the signal is sent; otherwise the new line could still be
    // in the buffer when the server reads the file.
    f.close();
    ::kill(pid_t(process_->processId()), SIGHUP);
    QElapsedTimer guard;
    guard.start();
    // Each server line names one channel, so the message is due twice: once for the first server
    // and once for the one added.
    while (stderr_.count("following 1 channels of") < 2) {
        ASSERT_LT(guard.elapsed(), kServeGuardMs) << stderr_.toStdString();
        process_->waitForReadyRead(1000);
        stderr_ += process_->readAllStandardError();
    }
    EXPECT_TRUE(stderr_.contains("read " + file.toUtf8() + " again"));
    SeedLinkTestClient c(20000);
    libslinkHandshake(c);
    // PAR2 is followed only through the added line, so this cannot succeed unless the server
    // really took it up.
    receive(c, 3);
    process_->terminate();
    finish(0);
}

// What serve refuses before it asks a server anything, said in the operator's language.
TEST_F(CliServe, RefusesWhatItCannotDo) {
    const QString servers = dir_.filePath("bad-servers");
    QFile f(servers);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("127.0.0.1 xfer XX PAR1.BHZ\n");
    f.close();
    const struct {
        QStringList args;
        const char* says;
        // Cases that give no language run in English; the Russian ones show that the messages are
        // translated.
        const char* lang = "C";
    } cases[] = {
        {{"--host", "127.0.0.1"}, "--channel is required with --host"},
        {{"--host", "127.0.0.1", "--channel", "PAR1.BHZ", "--servers", servers},
         "give either --servers or --host"},
        {{"--servers", servers}, "line 1: protocol 'xfer': only isi is offered live"},
        {{"--servers", dir_.filePath("none")}, "none:"},
        {{"--host", "127.0.0.1", "--channel", "PAR1.BHZ", "--ring-size", "10"},
         "--ring-size must be a size of at least 1M"},
        {{"--host", "127.0.0.1", "--channel", "PAR1.BHZ", "--listen", "here"},
         "bad address 'here' for --listen"},
        {{"--host", "127.0.0.1", "--channel", "PAR1.BHZ", "--datalink", "16000"},
         "bad address '16000' for --datalink"},
        {{"--host", "127.0.0.1", "--channel", "PAR1.BHZ", "--network", "XYZ"},
         "--network must be one or two letters or digits"},
        {{"--host", "127.0.0.1", "--channel", "PAR1.BHZ", "--flush", "0.05"},
         "--flush must be a number of seconds from 0.1 to 86400"},
        {{"--host", "127.0.0.1", "--channel", "PAR1.BHZ", "--flush", "86401"},
         "--flush must be a number of seconds from 0.1 to 86400"},
        {{"--host", "127.0.0.1", "--channel", "PAR1.BHZ", "--flush", "soon"},
         "--flush must be a number of seconds from 0.1 to 86400"},
        {{"--host", "127.0.0.1", "--channel", "PAR1.BHZ", "--flush", "0"},
         "--flush должен быть числом секунд от 0.1 до 86400 (см. --help)",
         "ru_RU.UTF-8"},
        {{"--servers", servers},
         "строка 1: протокол «xfer»: вживую доступен только isi",
         "ru_RU.UTF-8"},
    };
    for (const auto& c : cases) {
        QProcess process;
        process.setProcessEnvironment(environmentWithLang(c.lang));
        // start() is no use here, as it waits for the listening message. Each case is run to its
        // end instead.
        process.start(QStringLiteral(PARVANE_CLI), QStringList{"serve"} + c.args);
        ASSERT_TRUE(process.waitForFinished(kServeGuardMs));
        EXPECT_EQ(process.exitCode(), 2) << c.says;
        const QString said = QString::fromUtf8(process.readAllStandardError());
        // Both sides are decoded as UTF-8, without which the Russian texts would not compare
        // correctly.
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    }
    EXPECT_EQ(sim_.server()->connections(), 0);
}

} // namespace
