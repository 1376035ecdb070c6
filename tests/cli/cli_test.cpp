// parvane-cli as a script sees it: exit statuses and messages for success, no data, a refused
// connection, bad arguments, an existing table, each way a transfer can end early (signals, a
// closed standard output, a broken link), and the messages that tell failures apart.
#include "tests/support/ClosedPort.h"
#include "tests/support/EnglishLines.h"
#include "tests/support/LangEnvironment.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <map>
#include <memory>

namespace {

// One finished run of the program, as run() fills it in. A status of -1 means that the process did
// not exit by itself, so it can't be mistaken for an exit code, which runs from 0 to 255.
struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

// The simulator's data begin at 2021-01-01 00:00:00 UTC.
const QString kBegin = QStringLiteral("2021-01-01T00:00:30");
// With both ends included, the 30 s window holds 30 x 40 + 1 = 1201 samples of a 40 Hz channel and
// 30 x 20 + 1 = 601 of a 20 Hz one. Tests below rely on these counts, and on 1609459230, which is
// kBegin in epoch seconds; change them together.
const QString kEnd = QStringLiteral("2021-01-01T00:01:00");

using testsupport::closedPort;

// Fixture for the tests that run the program: a fresh scratch folder and a simulator that stays
// idle until a start method is called. A test starts the server, builds arguments, calls run() and
// then inspects the result and the folder.
class Cli : public ::testing::Test {
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test goes on with an
    // unusable folder path.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    void startIsi(nrtssim::SimIsiOptions options = {}) { sim_.startIsi(std::move(options)); }
    void startXfer(nrtssim::SimXferOptions options = {}) { sim_.startXfer(std::move(options)); }
    // The flag has the same meaning throughout the fixture: true is XFER, false is ISI.
    void start(bool xfer) {
        if (xfer)
            startXfer();
        else
            startIsi();
    }
    // Port 0 stands for the simulator's own port, so the server has to be started before this is
    // called. Tests that need a port nobody serves pass one explicitly.
    QStringList serverArgs(bool xfer, int port = 0) const {
        return {"--host",     "127.0.0.1",
                "--port",     QString::number(port ? port : sim_.port()),
                "--protocol", xfer ? "xfer" : "isi"};
    }
    // Asks for two streams, one with a blank location and one with location 10. Tests change a
    // single value by looking up its option with indexOf() and writing to the element after it,
    // which needs option and value to stay neighbours in the list.
    QStringList fetchArgs(bool xfer, const QString& begin = kBegin, const QString& end = kEnd,
                          int port = 0) const {
        return QStringList{"fetch"} + serverArgs(xfer, port) +
               QStringList{"--channel", "PAR1.BHZ,PAR2.BHZ.10",     "--begin", begin, "--end", end,
                           "--out",     dir_.filePath("out.wfdisc")};
    }

    // Runs the program; started(process) is called once it runs.
    CliResult run(const QStringList& args,
                  const std::function<void(QProcess&)>& started = nullptr) const {
        QProcess process;
        // Relative paths in the arguments and files the program makes in its current folder end up
        // in the scratch folder and go away with it.
        process.setWorkingDirectory(dir_.path());
        if (lang_)
            process.setProcessEnvironment(environmentWithLang(lang_));
        process.start(QStringLiteral(PARVANE_CLI), args);
        EXPECT_TRUE(process.waitForStarted(5000));
        // The callback runs in the test's own thread while the program is already going. The 20 s
        // limit below starts when the callback returns, so time spent in it, even on a whole
        // second run(), is not counted.
        if (started)
            started(process);
        EXPECT_TRUE(process.waitForFinished(20000)) << "parvane-cli did not end";
        CliResult r;
        // A process killed by a signal reports CrashExit and becomes -1 here. A test that expects
        // 130 after SIGINT therefore also proves that the program caught the signal and exited on
        // its own.
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

    // Counts line ends, one for each row. A missing table and an empty one both give 0, so a
    // result of 0 does not tell them apart.
    int tableRows() const {
        QFile table(dir_.filePath("out.wfdisc"));
        return table.open(QIODevice::ReadOnly) ? int(table.readAll().count('\n')) : 0;
    }

    // The files of the scratch folder that are left-over temporary files.
    QStringList tempFiles() const {
        // QDir::Hidden is needed because the listing otherwise leaves out names that begin with a
        // dot, and a left-over file with such a name would go unnoticed.
        return QDir(dir_.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden);
    }

    // Checks every row of the table against its data file (little-endian i4 or i2) and the
    // simulator's values: each sample has the value the simulator gives its time, and the rows
    // of a stream (one without gaps) start at the window's begin and follow on without a hole.
    // Returns the samples.
    int64_t checkedSamples(double begin) const {
        int64_t total = 0;
        QFile table(dir_.filePath("out.wfdisc"));
        // A missing table is no failure in itself: the 0 returned fails the caller's comparison
        // with the expected count.
        if (!table.open(QIODevice::ReadOnly))
            return 0;
        // Kept per stream because rows of different streams may be mixed in the table; the rows of
        // one stream must still come in time order.
        std::map<std::string, int64_t> next; // stream -> index expected next
        for (const QByteArray& line : table.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            // The rows are cut at fixed character columns, not at blanks, since fields such as the
            // location may be empty. Here the station is in columns 0 to 5, and the channel field
            // in 7 to 14 holds three letters of channel code followed by the location.
            const std::string sta = line.left(6).trimmed().toStdString();
            const QByteArray chan = line.mid(7, 8);
            const std::string chn = chan.left(3).toStdString();
            const std::string loc = chan.mid(3).trimmed().toStdString();
            const nrtssim::SimChannel* c = nrtssim::simFindChannel(sta, chn, loc);
            EXPECT_NE(c, nullptr) << line.toStdString();
            // The mismatch has been recorded above; the row is skipped because the rest of the
            // loop needs the channel to turn times into sample indices.
            if (c == nullptr)
                continue;
            const double time = line.mid(16, 17).trimmed().toDouble();
            const int nsamp = line.mid(79, 8).trimmed().toInt();
            // Only the type i2 means two bytes a sample; whatever else the column says is read as
            // four bytes, and the value comparison below then shows a wrong type.
            const int width = line.mid(143, 2) == "i2" ? 2 : 4;
            QFile data(dir_.filePath(QString::fromLatin1(line.mid(213, 32).trimmed())));
            EXPECT_TRUE(data.open(QIODevice::ReadOnly));
            // A data file may hold more than one row's samples, so reading starts at the byte
            // offset the row gives.
            data.seek(line.mid(246, 10).trimmed().toLongLong());
            const QByteArray bytes = data.read(qint64(nsamp) * width);
            EXPECT_EQ(bytes.size(), nsamp * width);
            // The time is turned into whole microseconds by rounding. Truncating could land just
            // below the intended microsecond, because a decimal time is rarely exact as a double.
            const int64_t first = c->firstIndexAtOrAfter(int64_t(std::llround(time * 1e6)));
            const std::string key = sta + chn + loc;
            // The first row of a stream is measured against the window's begin, so a late start
            // counts as a hole too. Later rows are measured against the end of the row before.
            if (next.count(key) == 0)
                next[key] = c->firstIndexAtOrAfter(int64_t(std::llround(begin * 1e6)));
            EXPECT_EQ(first, next[key]) << "a hole or an overlap in " << key;
            // The second condition stops the loop at the bytes actually read. A short data file
            // has already failed the size check, and indexing past its end must be avoided.
            for (int i = 0; i < nsamp && (i + 1) * width <= bytes.size(); ++i) {
                int32_t v = 0;
                // Each byte is made unsigned before it is shifted, since a negative char would
                // spread its sign into the higher bits; the outer cast then restores the sample's
                // sign. The bytes FE FF, for example, form 0xFFFE, which as int16_t is -2.
                if (width == 2)
                    v = int16_t(uint16_t(uint8_t(bytes[2 * i])) |
                                uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
                else
                    v = int32_t(uint32_t(uint8_t(bytes[4 * i])) |
                                uint32_t(uint8_t(bytes[4 * i + 1])) << 8 |
                                uint32_t(uint8_t(bytes[4 * i + 2])) << 16 |
                                uint32_t(uint8_t(bytes[4 * i + 3])) << 24);
                const int32_t expected = nrtssim::simSampleValue(sta, chn, loc, first + i);
                // One failure per row is enough: with a wrong offset or byte order nearly every
                // sample would differ and flood the report.
                if (v != expected) {
                    ADD_FAILURE() << key << " sample " << first + i << ": " << v;
                    break;
                }
            }
            // Continues from where this row really began, not from where it was expected, so a
            // single hole is reported once and not again for each later row.
            next[key] = first + nsamp;
            total += nsamp;
        }
        return total;
    }

    QTemporaryDir dir_;
    testsupport::SimulatedServer sim_; // the simulator's own time-outs, as the program's
    const char* lang_ = nullptr;       // the program's LANG (none of LANGUAGE, LC_*), when set
};

// Runs a test once against each protocol; the parameter is true for XFER and false for ISI, as in
// start().
class CliProtocol : public Cli, public ::testing::WithParamInterface<bool> {};

// The simulator's catalogue has eleven channels, one line for each. A blank location is printed as
// two dashes, and the rate comes last without decimals.
TEST_P(CliProtocol, CatalogueListsEveryChannelWithItsRate) {
    start(GetParam());
    const CliResult r = run(QStringList{"catalogue"} + serverArgs(GetParam()));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines.contains("PAR1    BHZ -- 40")) << r.out.toStdString();
    EXPECT_TRUE(lines.contains("PAR1    HHZ 00 100"));
    EXPECT_TRUE(lines.contains("PAR1    LHZ -- 1"));
}

// The end is the time of the last sample, not the end of its interval: three hours of data at 40
// Hz stop 1/40 s = 0.025 s short of 03:00:00, at 02:59:59.975.
TEST_P(CliProtocol, TimesGiveTheSpanOfEachChannel) {
    start(GetParam());
    const CliResult r = run(QStringList{"times"} + serverArgs(GetParam()));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("PAR1    BHZ -- 2021:001-00:00:00.000 2021:001-02:59:59.975\n"))
        << r.out.toStdString();
}

// The whole of standard error is compared, so an additional line fails the test as well. The
// totals are the sums of the two streams: 1201 + 601 = 1802 samples in 1 + 1 = 2 rows.
TEST_P(CliProtocol, FetchEndsWithASummaryAndStatusZero) {
    start(GetParam());
    const CliResult r = run(fetchArgs(GetParam()));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << "no progress on standard output: " << r.out.toStdString();
    EXPECT_FALSE(r.err.contains("%")) << "no progress when standard error is no terminal";
    // The program prints the resolved path of the folder, hence canonicalPath(): the temporary
    // folder may be reached through a symbolic link, and the plain path would then differ.
    const QString summary =
        "parvane-cli fetch: PAR1.BHZ.--: 1 row, 1201 samples, 2021:001-00:00:30.000 to "
        "2021:001-00:01:00.000, 0 gaps (0.000 s)\n"
        "parvane-cli fetch: PAR2.BHZ.10: 1 row, 601 samples, 2021:001-00:00:30.000 to "
        "2021:001-00:01:00.000, 0 gaps (0.000 s)\n"
        "parvane-cli fetch: done: 1802 samples in 2 rows of 2 channels written to " +
        QDir(dir_.path()).canonicalPath() + "/out.wfdisc\n";
    EXPECT_EQ(r.err, summary);
    EXPECT_EQ(tableRows(), 2);
    EXPECT_EQ(checkedSamples(1609459230), 1802);
    // QDir::Files leaves out hidden names, so the .parvane.lock file does not count among the
    // three.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 3);

    // The table of the first run is still there, so --overwrite is needed for this run to succeed;
    // --quiet then has to silence the summary too.
    const CliResult quiet = run(fetchArgs(GetParam()) + QStringList{"--overwrite", "--quiet"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
}

// One line for each packet: stream, time, share of the window and samples so far. The count runs
// over both streams, which is why the last line ends with the total of 1802 and not with the 601
// or 1201 of one of them.
TEST_P(CliProtocol, VerboseListsEachPacketWithItsLocationOnStandardOutput) {
    start(GetParam());
    const CliResult r = run(fetchArgs(GetParam()) + QStringList{"--verbose"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Anchored at both ends, so a line with anything more or less on it fails. The minutes may be
    // 00 or 01 because the window ends exactly on the full minute.
    const QRegularExpression packet(
        "^PAR(1\\.BHZ\\.--|2\\.BHZ\\.10) 2021:001-00:0[01]:\\d\\d\\.\\d{3} \\d+% \\d+ samples$");
    for (const QString& line : lines)
        EXPECT_TRUE(packet.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines.last().endsWith(" 100% 1802 samples")) << lines.last().toStdString();
}

// The status depends on whether anything is left to fetch. Alone, the unknown channel leaves
// nothing and gives status 1; next to a known one it becomes a warning and the run succeeds.
TEST_P(CliProtocol, AChannelTheServerDoesNotHaveIsNamed) {
    start(GetParam());
    QStringList args = fetchArgs(GetParam());
    args[args.indexOf("--channel") + 1] = "PAR9.BHZ";
    CliResult r = run(args);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("parvane-cli fetch: 127.0.0.1:%1 has no channel "
                                              "PAR9.BHZ.--\n")
                                   .arg(sim_.port())))
        << r.err.toStdString();
    // The server did answer, so the run must not be described as a connection problem.
    EXPECT_FALSE(r.err.contains("no connection")) << r.err.toStdString();

    args[args.indexOf("--channel") + 1] = "PAR9.BHZ,PAR1.BHZ";
    r = run(args);
    EXPECT_EQ(r.status, 0) << "the rest was fetched: " << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("warning: 127.0.0.1:" + QString::number(sim_.port()) +
                               " has no channel PAR9.BHZ.--\n"));
    // Just the 40 Hz stream remains, with its 1201 samples.
    EXPECT_EQ(checkedSamples(1609459230), 1201);
}

// The client speaks one protocol to a server of the other. A single attempt keeps the test short,
// as the pauses between attempts are far longer than the exchange itself.
TEST_P(CliProtocol, TheOtherProtocolsServerGetsAHint) {
    start(!GetParam()); // the server of the other protocol
    const CliResult r = run(fetchArgs(GetParam()) + QStringList{"--connect-attempts", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(GetParam() ? "it may be an ISI server: try --protocol isi\n"
                                          : "it may be an XFER server: try --protocol xfer\n"))
        << r.err.toStdString();
    EXPECT_TRUE(tempFiles().isEmpty());
}

// Counterpart of the test above: a connection closed in silence does not show which protocol the
// server speaks, so suggesting the other one would mislead.
TEST_F(Cli, AServerThatClosesWithoutAnAnswerGetsNoHintAtTheOtherProtocol) {
    nrtssim::SimIsiOptions options;
    // More faults are set than the one attempt should use, so a further connection would meet the
    // same fault and not a working server.
    options.faults.assign(3, {nrtssim::SimIsiFault::kCloseAfterHandshake});
    startIsi(options);
    const CliResult r = run(fetchArgs(false) + QStringList{"--connect-attempts", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("127.0.0.1:%1 closed the connection without an "
                                              "answer (")
                                   .arg(sim_.port())))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("--protocol")) << r.err.toStdString();
}

// A server that refuses every request with an alert: the attempts run out (the count of them
// is the jobs' test), and the alert is named, with --verbose as the client logs it too.
TEST_F(Cli, ARefusalByAlertEndsAfterTheAttemptsNamingIt) {
    nrtssim::SimIsiOptions options;
    // The 8 is the alert code that the messages below must repeat.
    options.faults.assign(5, {nrtssim::SimIsiFault::kRefuse, 0, 8});
    startIsi(options);
    const CliResult r = run(fetchArgs(false) + QStringList{"--verbose", "--connect-attempts", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("parvane-cli fetch: 127.0.0.1:%1 refused the "
                                              "request: alert 8 (client request refused)\n")
                                   .arg(sim_.port())))
        << r.err.toStdString();
    // One log line from the client and one faulted connection on the server's side show that a
    // limit of one attempt means one connection, although five faults were available.
    EXPECT_EQ(r.err.count("isiInitiateDataRequest: "), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(": request refused: alert 8 (client request refused)"));
    EXPECT_EQ(sim_.isi()->faultedConnections().size(), 1u);
    EXPECT_FALSE(r.err.contains("--protocol"));
    EXPECT_TRUE(tempFiles().isEmpty());
}

// No server is started, so a port has to be given, or serverArgs() would ask the idle simulator
// for one. Names under .invalid are reserved and do not resolve. Since run() waits 20 s at most, a
// program that paused a minute before another attempt would fail here.
TEST_P(CliProtocol, AHostNameThatDoesNotResolveIsSaidAtOnce) {
    QStringList args = fetchArgs(GetParam(), kBegin, kEnd, 39136);
    args[args.indexOf("--host") + 1] = "parvane-no-such-host.invalid";
    const CliResult r = run(args); // three attempts allowed, a minute between them
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(
        "parvane-cli fetch: the host name 'parvane-no-such-host.invalid' cannot be resolved\n"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("attempts"));
}

// With the count of attempts given as 0, it is the time limit that ends the run, and the message
// has to name that option. The limit must also cut short the pause before the next attempt, not
// just the attempt itself.
TEST_P(CliProtocol, ConnectTimeoutBoundsTheAttempts) {
    // A refused port is tried again after 10 s (ISI) or 30 s (XFER) without the bound.
    const CliResult r = run(fetchArgs(GetParam(), kBegin, kEnd, closedPort()) +
                            QStringList{"--connect-attempts", "0", "--connect-timeout", "0.3"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("no connection to 127.0.0.1:") &&
                r.err.contains(" within 0.3 s (--connect-timeout)\n"))
        << r.err.toStdString();
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_P(CliProtocol, ATemporaryFileThatCannotBeMadeIsNamed) {
    start(GetParam());
    QStringList args = fetchArgs(GetParam());
    args[args.indexOf("--out") + 1] = "/proc/out.wfdisc"; // no file can be made there
    const CliResult r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Temporary file creation error\n")) << r.err.toStdString();
    // The number pattern allows for a generated file name. The final \S asks for some reason after
    // the path without fixing its wording, which comes from the system.
    EXPECT_TRUE(r.err.contains(QRegularExpression("parvane-cli fetch: /proc/\\d+_\\d+\\.tmp: \\S")))
        << r.err.toStdString();
}

// The window lies wholly before the first sample of the simulator. The server works and knows the
// channels, so this is status 1, no data, and not status 2, a failure.
TEST_P(CliProtocol, NothingInTheWindowIsStatusOne) {
    start(GetParam());
    const CliResult r = run(fetchArgs(GetParam(), "2020-12-31T00:00:00", "2020-12-31T01:00:00"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("parvane-cli fetch: No data available\n")) << r.err.toStdString();
    EXPECT_EQ(tableRows(), 0);
}

TEST_P(CliProtocol, ARefusingServerIsStatusTwoNamingHostAndPort) {
    // Fetched once and kept, so that both runs and the expected messages speak of the same port.
    const int port = closedPort();
    const QString server = QStringLiteral("127.0.0.1:%1").arg(port);
    const QStringList bounded = {"--connect-attempts", "1"};
    CliResult r = run(fetchArgs(GetParam(), kBegin, kEnd, port) + bounded);
    EXPECT_EQ(r.status, 2);
    // The first line differs by protocol because each has its own wording for a failed start; the
    // line with the server and the number of attempts is common to both.
    EXPECT_TRUE(r.err.contains(GetParam() ? "parvane-cli fetch: NRTS server connection error: "
                                          : "parvane-cli fetch: Initiate Data Request error\n"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("no connection to " + server + " after 1 attempt\n"));

    r = run(QStringList{"catalogue"} + serverArgs(GetParam(), port) + bounded);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("parvane-cli catalogue: no connection to " + server))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

// The operator's locale chooses the language of the messages: the program's own and the
// retrieval job's.
TEST_P(CliProtocol, SpeaksTheLanguageOfTheLocale) {
    // The simulator serves the run without data; the catalogue run goes to a closed port instead,
    // so that one test covers a message of the program and one of the retrieval job.
    start(GetParam());
    const QString server = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    const QStringList args = QStringList{"catalogue",
                                         "--host",
                                         "127.0.0.1",
                                         "--port",
                                         server.section(':', 1),
                                         "--protocol",
                                         GetParam() ? "xfer" : "isi",
                                         "--connect-attempts",
                                         "1"};
    const QStringList empty = fetchArgs(GetParam(), "2020-12-31T00:00:00", "2020-12-31T01:00:00");
    // The expected texts are UTF-8. In noConnection, %1 is replaced by host and port before the
    // comparison.
    struct Case {
        const char* lang;
        const char* noConnection;
        const char* noData;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", "нет соединения с %1 после 1 попытки\n", "Нет данных за период\n"},
        {"C", "no connection to %1 after 1 attempt\n", "No data available\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Takes effect at the next run(), which builds the child's environment from it; the test
        // process keeps its own locale.
        lang_ = c.lang;
        CliResult r = run(args);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.noConnection).arg(server)))
            << r.err.toStdString();
        r = run(empty);
        // The exit status must be the same in both languages, as scripts depend on it.
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(
            r.err.contains(QStringLiteral("parvane-cli fetch: ") + QString::fromUtf8(c.noData)))
            << r.err.toStdString();
    }
}

TEST_P(CliProtocol, AnExistingTableIsReplacedOnlyWithOverwrite) {
    start(GetParam());
    ASSERT_EQ(run(fetchArgs(GetParam())).status, 0);
    CliResult r = run(fetchArgs(GetParam()));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("out.wfdisc exists; give --overwrite to replace it"));
    r = run(fetchArgs(GetParam()) + QStringList{"--overwrite"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Appending would have left 2 + 2 = 4 rows.
    EXPECT_EQ(tableRows(), 2) << "the table is replaced, not appended to";
}

// Two fetches of one stream into one folder, in either format: the first is held inside its
// transfer (by its server, before the first packet) until the second has written its output.
// The first then finds that output, keeps it and says so with status 2: no result is lost.
class CliSharedFolder : public Cli, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter here is the output format, not the protocol: true is miniSEED, with a folder
    // for --out, and false is a wfdisc table, with a file name. Both fetches speak ISI, which is
    // the default that the tests without --protocol rely on.
    QStringList args(int port, const QString& begin, const QString& end) const {
        QStringList a{"fetch",     "--host",   "127.0.0.1", "--port", QString::number(port),
                      "--channel", "PAR1.BHZ", "--begin",   begin,    "--end",
                      end};
        if (GetParam())
            return a + QStringList{"--format", "mseed", "--out", dir_.path()};
        return a + QStringList{"--out", dir_.filePath("out.wfdisc")};
    }
    // The miniSEED file is named by network, station, location and channel; the two dots in a row
    // enclose the blank location.
    QString output() const {
        return dir_.filePath(GetParam() ? "XX.PAR1..BHZ.mseed" : "out.wfdisc");
    }
    // The files of the folder (not the lock, nor a running fetch's temporary file) and their
    // bytes.
    std::map<QString, QByteArray> folder() const {
        // The lock file stays out of the map because its name begins with a dot and the listing
        // skips hidden names. Temporary files are filtered by name, since the held fetch may have
        // one while the second finishes.
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) {
            QFile f(dir_.filePath(name));
            if (!name.endsWith(".tmp") && f.open(QIODevice::ReadOnly))
                files[name] = f.readAll();
        }
        return files;
    }
};

TEST_P(CliSharedFolder, AFetchKeepsWhatAnotherWroteIntoTheFolderMeanwhile) {
    // The promises and the flag are shared through pointers because the hook below is stored as a
    // copyable callable, while a promise can't be copied and an atomic neither.
    auto held = std::make_shared<std::promise<void>>();
    auto release = std::make_shared<std::promise<void>>();
    std::future<void> firstHeld = held->get_future();
    const std::shared_future<void> released = release->get_future().share();
    auto first = std::make_shared<std::atomic<bool>>(true);
    nrtssim::SimIsiOptions holding;
    holding.mutate = [held, released, first](int, nrtssim::OutFrame&) {
        // The hook is called for every packet, but exchange() returns true just the first time. A
        // second set_value() on the same promise would throw, and later packets must not be held
        // again.
        if (first->exchange(false)) {
            held->set_value();
            // The wait is bounded so that the server's thread gets free even if the test fails to
            // release it.
            released.wait_for(std::chrono::seconds(20));
        }
    };
    // A second simulator is needed: while this one sits in its hook, the fixture's own server has
    // to answer the other fetch.
    testsupport::SimulatedServer heldServer;
    heldServer.startIsi(std::move(holding));
    startIsi();

    CliResult second;
    std::map<QString, QByteArray> written;
    // The order is fixed by nesting: the callback runs while the first fetch is alive, waits until
    // its server is inside the transfer, then runs the second fetch to its end before letting the
    // first go on.
    const CliResult r = run(args(heldServer.port(), kBegin, kEnd), [&](QProcess&) {
        const bool isHeld =
            firstHeld.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (isHeld) {
            // The second fetch takes the 30 s after the first one's window. Its output therefore
            // differs in content, and an overwrite by the first would show in the byte comparison.
            second = run(args(sim_.port(), kEnd, QStringLiteral("2021-01-01T00:01:30")));
            written = folder();
        }
        // Released whether or not the hold was reached, and before the assertion, which leaves the
        // callback on failure. Otherwise the first fetch would sit out its server's full wait.
        release->set_value();
        ASSERT_TRUE(isHeld) << "the first fetch's transfer never began";
    });
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("parvane-cli fetch: " + output() +
                               " was written by another retrieval while this one ran: it was "
                               "kept, and nothing was written\n"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("no data")) << r.err.toStdString();
    EXPECT_TRUE(written.count(QFileInfo(output()).fileName())) << "the second wrote its output";
    const std::map<QString, QByteArray> after = folder();
    // An equal number of files, together with the check that each file of the second fetch is
    // still there with the same bytes, means the folder holds exactly what it held before.
    EXPECT_EQ(after.size(), written.size()) << "the first left files of its own";
    for (const auto& [name, bytes] : written)
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes)
            << "the first changed " << name.toStdString() << ", which the second wrote";
    EXPECT_TRUE(tempFiles().isEmpty());
    // Opened by name, because folder() does not list hidden files.
    QFile lock(dir_.filePath(".parvane.lock"));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lock.readAll().startsWith("fetch ")) << "a fetch names itself in the lock file";
}

INSTANTIATE_TEST_SUITE_P(, CliSharedFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "MiniSeed" : "Wfdisc");
                         });

// A local file that cannot be written: said with its path and the system's reason, never as
// missing data; an old table is kept as it was and nothing of the failed run is left.
TEST_P(CliProtocol, ALocalWriteFailureIsNamedAndTheOldTableKept) {
    start(GetParam());
    ASSERT_EQ(run(fetchArgs(GetParam())).status, 0);
    QFile table(dir_.filePath("out.wfdisc"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QByteArray old = table.readAll();
    // Closed so that the same object can be opened again after the failed run and read from the
    // beginning.
    table.close();
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
    // The file size limit makes every data file write fail as a full disk would.
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    // run() has no hook between fork and exec, so the process is set up by hand. The modifier runs
    // in the child only: the limit survives the exec and applies to the program, while the test's
    // own limit stays as it is.
    process.setChildProcessModifier([] {
        rlimit limit{0, 0};
        // Reads the present limits first, so that only the soft limit changes and the hard one is
        // handed back untouched.
        getrlimit(RLIMIT_FSIZE, &limit);
        // A hundred bytes are less than the data of either stream: even 601 samples at two bytes
        // each need 1202.
        limit.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(PARVANE_CLI), fetchArgs(GetParam()) + QStringList{"--overwrite"});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Going over the size limit raises SIGXFSZ, whose default action kills the process. A normal
    // exit shows that the program gets the write error instead and can report it.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
    // Which file meets the limit first is left open, so any of three messages will do; the path
    // must lie in the scratch folder and the reason must be the system's own. The path is escaped
    // because it goes into a pattern.
    EXPECT_TRUE(err.contains(
        QRegularExpression("parvane-cli fetch: (Data file|Wfdisc|Temporary file) write error: " +
                           QRegularExpression::escape(dir_.path()) + "/\\S+: File too large\\n")))
        << err.toStdString();
    EXPECT_TRUE(
        err.contains("The old table " + dir_.filePath("out.wfdisc") + " was kept as it was"))
        << err.toStdString();
    EXPECT_FALSE(err.contains("no data in the window")) << err.toStdString();
    EXPECT_FALSE(err.contains("No data available")) << err.toStdString();
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(table.readAll(), old);
    // The same names as before the run: nothing new is left behind and no data file of the old
    // table is gone. The check after it reads the old samples once more through the table.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), before);
    EXPECT_EQ(checkedSamples(1609459230), 1802);
}

INSTANTIATE_TEST_SUITE_P(, CliProtocol, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Xfer" : "Isi");
                         });

// Reads standard output until n lines have come; returns them.
QStringList waitForLines(QProcess& p, int n) {
    // Whole lines already buffered are taken together, so more than n can come back. If the
    // program ends or stays silent for 10 s, fewer do, and the caller has to check the number.
    // Lines taken here are missing from the output that run() collects later.
    QStringList lines;
    while (lines.size() < n) {
        if (!p.canReadLine() && !p.waitForReadyRead(10000))
            break;
        while (p.canReadLine())
            lines.append(QString::fromLatin1(p.readLine()).trimmed());
    }
    return lines;
}

// A transfer ended early: by a signal once data has come, or by a broken link that no
// reconnection mends. Each converts exactly what had arrived, leaves no temporary file, and
// ends with its own status and a word on what was converted.
struct EndCase {
    const char* name;
    int signal;        // sent once three packets have come; 0: none
    bool dropServer;   // the server goes away once three packets have come
    QStringList extra; // further arguments
    // After a signal the status is 128 plus its number, as a shell reports it: SIGHUP 1 gives 129,
    // SIGINT 2 gives 130, SIGTERM 15 gives 143. A broken link gives 3.
    int status;
    // A regular expression, not plain text: dots and brackets that are meant literally need
    // escaping, and a closing $ demands that nothing follows the message.
    const char* message;
};

// GoogleTest finds this by the argument's type and uses it to show the parameter by name;
// otherwise it would print the raw bytes of the struct. It has to stay in the namespace of the
// struct.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class CliEarlyEnd : public Cli, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CliEarlyEnd, ConvertsWhatArrivedAndSaysItIsIncomplete) {
    const EndCase c = GetParam();
    nrtssim::SimIsiOptions options; // keeps quiet after three packets, as if the link hung
    // The stall makes the amount of data exact: the server sends three packets and then stays
    // silent, so neither signal nor drop races with a fourth.
    options.faults = {{nrtssim::SimIsiFault::kStallAfter, 3, 0}};
    startIsi(options);
    // An hour is far more than three packets hold, so the fetch can't finish before it is
    // interrupted. The short pause between reconnections keeps the cases with a dropped server
    // quick.
    const QStringList args = fetchArgs(false, kBegin, "2021-01-01T01:00:00") +
                             QStringList{"--verbose", "--reconnect-pause", "0.01"} + c.extra;
    QStringList seen;
    const CliResult r = run(args, [&](QProcess& p) {
        // The lines are awaited first, as they prove that the packets have reached the program.
        // Stopping the server or sending the signal earlier could leave fewer samples than the
        // test counts.
        seen = waitForLines(p, 3);
        if (c.dropServer)
            sim_.stop();
        if (c.signal != 0)
            ::kill(pid_t(p.processId()), c.signal);
    });
    EXPECT_EQ(seen.size(), 3);
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QRegularExpression(c.message))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("done:"));
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(' ').toStdString();
    EXPECT_EQ(sim_.isi()->packetsSent(), 3);
    // A packet has 200 samples here, so the table must hold 3 x 200 = 600, each checked by value.
    EXPECT_EQ(checkedSamples(1609459230), 3 * 200) << "exactly the three packets";
}

INSTANTIATE_TEST_SUITE_P(
    , CliEarlyEnd,
    ::testing::Values(
        EndCase{"Sigint",
                SIGINT,
                false,
                {},
                130,
                "parvane-cli fetch: stopped by SIGINT at 2021:001-00:00:[\\d.]+: \\d+% of the "
                "window written; what had arrived was converted: 600 samples in 2 rows of 2 "
                "channels\n$"},
        EndCase{"Sigterm",
                SIGTERM,
                false,
                {},
                143,
                "stopped by SIGTERM at 2021:001-00:00:[\\d.]+: \\d+% of the window written; "},
        EndCase{"Sighup",
                SIGHUP,
                false,
                {},
                129,
                "stopped by SIGHUP at 2021:001-00:00:[\\d.]+: \\d+% of the window written; "},
        EndCase{"IgnoreAfterADrop",
                0,
                true,
                {"--on-error", "ignore"},
                3,
                "parvane-cli fetch: incomplete: the link broke and --on-error ignore ended the "
                "transfer at \\d+% of the window; what had arrived was converted: 600 samples "
                "in 2 rows of 2 channels\n$"},
        EndCase{"RetriesUsedUpAfterData",
                0,
                true,
                {"--connect-attempts", "2"},
                3,
                "incomplete: the link broke and the reconnection attempts ran out at \\d+% "}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(Cli, AClosedStandardOutputActsLikeAStop) {
    // "parvane-cli fetch --verbose ... | head -n 3": the server holds its fourth packet back
    // until head has gone; the line of that packet then meets a closed pipe.
    std::promise<void> closed;
    // Shared, because the hook that holds it must be copyable and a plain future is not.
    std::shared_future<void> gone = closed.get_future().share();
    nrtssim::SimIsiOptions options;
    // The index counts from zero, so 3 is the fourth packet, one more than the three lines that
    // head reads. The bounded wait frees the server even if head does not end.
    options.mutate = [gone](int index, nrtssim::OutFrame&) {
        if (index == 3)
            gone.wait_for(std::chrono::seconds(10));
    };
    startIsi(options);
    QProcess cli;
    QProcess head;
    cli.setWorkingDirectory(dir_.path());
    // The pipe between the two has to be set before either process starts, as their ends are
    // connected at the start.
    cli.setStandardOutputProcess(&head);
    head.start(QStringLiteral("head"), {"-n", "3"});
    cli.start(QStringLiteral(PARVANE_CLI),
              fetchArgs(false, kBegin, "2021-01-01T01:00:00") + QStringList{"--verbose"});
    EXPECT_TRUE(head.waitForFinished(10000));
    EXPECT_EQ(head.readAllStandardOutput().count('\n'), 3);
    // Given only after head has ended, so that the reading end is gone when the fourth line is
    // written. Earlier, the line might still fit into the pipe and the write would succeed.
    closed.set_value();
    ASSERT_TRUE(cli.waitForFinished(20000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    // 141 is 128 + 13, the number of SIGPIPE: what a shell shows for a program that a closed pipe
    // has ended.
    EXPECT_EQ(cli.exitCode(), 141) << err.toStdString();
    EXPECT_TRUE(err.contains("stopped by a closed standard output (SIGPIPE)")) << err.toStdString();
    EXPECT_TRUE(tempFiles().isEmpty());
    // The fourth packet counts as well: its samples had been stored before its line could not be
    // printed, which makes 4 x 200 = 800.
    EXPECT_EQ(checkedSamples(1609459230), 4 * 200) << "the packets up to the failed write";
}

// A packet whose time is no valid data time is a gap: the fetch still succeeds, but its last line
// is a warning that counts the packets skipped.
TEST_P(CliProtocol, APacketSkippedForABadTimeEndsWithAWarning) {
    // Both branches spoil the time of the fourth packet, each in the byte layout of its protocol,
    // and leave the packets around it intact.
    if (GetParam()) {
        nrtssim::SimXferOptions options;
        // Small packets make sure that the window needs more than four of them, so that there are
        // good packets on both sides of the bad one.
        options.samplesPerPacket = 100;
        options.mutate = [](int index, nrtssim::XferBytes& body) {
            if (index == 3)
                body[6] = 0xFF; // the first-sample time's seconds: before 1970
        };
        startXfer(options);
    } else {
        nrtssim::SimIsiOptions options;
        options.mutate = [](int index, nrtssim::OutFrame& frame) {
            if (index == 3) {
                // These are the two leading bytes of a big-endian double. With all exponent bits
                // set and the top fraction bit too, the value is not a number, whatever the other
                // six bytes hold.
                frame.payload[16] = 0x7F; // the first-sample time: not a number
                frame.payload[17] = 0xF8;
            }
        };
        startIsi(options);
    }
    const CliResult r = run(fetchArgs(GetParam()));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Three rows come from two streams because the skipped packet cuts one of them in two: 2 + 1.
    // The number of samples is left open, as it depends on the packet that was lost.
    const QRegularExpression last("parvane-cli fetch: done with warnings: \\d+ samples in 3 rows "
                                  "of 2 channels written to .*/out\\.wfdisc; 1 packet skipped "
                                  "for a bad time\\n$");
    EXPECT_TRUE(last.match(r.err).hasMatch()) << r.err.toStdString();
    EXPECT_EQ(tableRows(), 3) << "the skipped packet splits its stream";
}

TEST_F(Cli, RetriesUsedUpAfterDataOverXferAreStatusThree) {
    nrtssim::SimXferOptions options; // the link breaks; asked again, the server closes at once
    options.samplesPerPacket = 100;
    // The faults apply to successive connections: the first breaks after four packets, and the one
    // made to repair it is closed at once.
    options.faults = {{nrtssim::SimXferFault::kDropAfter, 4}, {nrtssim::SimXferFault::kClose, 0}};
    startXfer(options);
    QStringList args = fetchArgs(true);
    args[args.indexOf("--channel") + 1] = "PAR1.BHZ";
    const CliResult r = run(args);
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("incomplete: the link broke and could not be repaired at "))
        << r.err.toStdString();
    EXPECT_TRUE(tempFiles().isEmpty());
    // Four packets of 100 samples are kept out of the 1201 asked for, so the transfer was cut well
    // before its end.
    EXPECT_EQ(checkedSamples(1609459230), 4 * 100);
}

TEST_F(Cli, DryRunListsWhatWildcardsAndChannelFilesSelect) {
    startIsi();
    // The channel file exercises both comment forms: a whole line and the rest of a line after a
    // pattern.
    QFile file(dir_.filePath("streams.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# the vertical ones\nPAR2.BHZ.*  # both locations\n");
    file.close();
    QStringList args =
        QStringList{"fetch"} + serverArgs(false) +
        QStringList{"--channel",      "PAR1.BH?",      "--channel", "-",
                    "--channel-file", file.fileName(), "--begin",   "2021-01-01",
                    "--end",          "now",           "--out",     dir_.filePath("out.wfdisc"),
                    "--dry-run",      "--verbose"};
    // The second --channel is a dash, which makes the program read patterns from standard input.
    // The write channel must be closed after the pattern, or the program would go on waiting for
    // the end of the input.
    const CliResult r = run(args, [](QProcess& p) {
        p.write("*.HHZ\n");
        p.closeWriteChannel();
    });
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QStringList streams;
    for (const QString& line : lines) {
        streams.append(line.section(' ', 0, 0));
        EXPECT_TRUE(line.contains(" 2021:001-00:00:00.000 ")) << line.toStdString();
    }
    // One sorted list, not the order of the options: the HHZ channel from standard input comes
    // before the two locations that the file selects.
    EXPECT_EQ(streams, QStringList({"PAR1.BHE.--", "PAR1.BHN.--", "PAR1.BHZ.--", "PAR1.HHZ.00",
                                    "PAR2.BHZ.00", "PAR2.BHZ.10"}));
    // A pattern without a location is reported with .* added, since it matches every location.
    EXPECT_TRUE(r.err.contains("parvane-cli fetch: PAR1.BH?.* selects PAR1.BHE.--, PAR1.BHN.--, "
                               "PAR1.BHZ.--\n"))
        << r.err.toStdString();
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.wfdisc", "*.w", "*.tmp"}, QDir::Files).isEmpty());
    // Listing needs the catalogue alone, so the server must not have sent a single data packet.
    EXPECT_EQ(sim_.isi()->packetsSent(), 0);
}

struct HostCommand {
    const char* name;
    QStringList args; // after --host 127.0.0.1:PORT; "DIR" stands for the scratch folder
    int status;
};

void PrintTo(const HostCommand& c, std::ostream* os) {
    *os << c.name;
}

class CliHostPort : public Cli, public ::testing::WithParamInterface<HostCommand> {};

// Every command that talks to a server takes its port in --host HOST:PORT.
TEST_P(CliHostPort, EveryCommandTakesThePortInHost) {
    startIsi();
    // The command has to come first, so the host is inserted between it and the remaining
    // arguments.
    QStringList args = QStringList{GetParam().args.first(), "--host",
                                   QStringLiteral("127.0.0.1:%1").arg(sim_.port())} +
                       GetParam().args.mid(1);
    // Replaces the letters inside an argument too, so DIR/ring becomes a path in the scratch
    // folder. Arguments must not contain DIR for another purpose.
    args.replaceInStrings(QStringLiteral("DIR"), dir_.path());
    const CliResult r = run(args, [](QProcess& p) { p.closeWriteChannel(); });
    EXPECT_EQ(r.status, GetParam().status) << r.err.toStdString();
    // Together with the check below this tells how a wrong parse would look: the whole HOST:PORT
    // taken for a host name, or refused as a bad argument. Either could hide behind an expected
    // status other than 0.
    EXPECT_FALSE(r.err.contains("cannot be resolved")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("see --help")) << r.err.toStdString();
}

// Follow and serve would run on without end if they had a channel. Naming one that the server
// lacks makes them end with status 1, after they have reached the server through the port in
// --host.
INSTANTIATE_TEST_SUITE_P(
    , CliHostPort,
    ::testing::Values(
        HostCommand{"Catalogue", {"catalogue"}, 0}, HostCommand{"Times", {"times"}, 0},
        HostCommand{"Fetch",
                    {"fetch", "--channel", "PAR1.BH?", "--begin", "2021-01-01", "--end",
                     "2021-01-01T00:00:10", "--out", "DIR/out.wfdisc"},
                    0},
        HostCommand{
            "Sync", {"sync", "--archive", "DIR/sds", "--channel", "PAR1.BHZ", "--dry-run"}, 0},
        HostCommand{"Follow", {"follow", "--channel", "PAR9.BHZ"}, 1},
        HostCommand{
            "Serve",
            {"serve", "--channel", "PAR9.BHZ", "--ring", "DIR/ring", "--listen", "127.0.0.1:0"},
            1}),
    [](const auto& info) { return std::string(info.param.name); });

struct RussianRun {
    const char* name;
    QStringList args; // PORT: the simulator's, CLOSED: a port nobody listens on, DIR: a scratch
};

void PrintTo(const RussianRun& c, std::ostream* os) {
    *os << c.name;
}

class CliRussian : public Cli, public ::testing::WithParamInterface<RussianRun> {};

// Under a Russian locale every line a command prints is Russian: its help, its errors, its
// warnings and its summary.
TEST_P(CliRussian, SaysEveryLineInRussian) {
    startIsi();
    lang_ = "ru_RU.UTF-8";
    QStringList args = GetParam().args;
    // The placeholders are filled in here because the parameter lists are built before a simulator
    // or a scratch folder exists. They are replaced as plain text wherever they occur in an
    // argument.
    args.replaceInStrings(QStringLiteral("PORT"), QString::number(sim_.port()));
    args.replaceInStrings(QStringLiteral("CLOSED"), QString::number(closedPort()));
    args.replaceInStrings(QStringLiteral("DIR"), dir_.path());
    const CliResult r = run(args, [](QProcess& p) { p.closeWriteChannel(); });
    const QString said = r.out + r.err;
    // Without this check a command that prints nothing would pass, as it has no English lines
    // either.
    EXPECT_FALSE(said.trimmed().isEmpty());
    const std::vector<std::string> english = testsupport::englishLines(said.toStdString());
    // The message after << is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(english.empty()) << "in English: " << english.front() << "\n" << said.toStdString();
}

// Window and stream shared by a run below that adds its own command, server and output; ten
// seconds are enough to produce a summary.
const QStringList kRussianFetch = {"--channel",           "PAR1.BHZ", "--begin",
                                   "2021-01-01T00:00:00", "--end",    "2021-01-01T00:00:10"};

// Covers help texts, argument errors, failed connections and successful runs. Statuses are not
// checked here, just the language, so a case can be added without stating how it ends.
INSTANTIATE_TEST_SUITE_P(
    , CliRussian,
    ::testing::Values(
        RussianRun{"Usage", {}}, RussianRun{"Help", {"--help"}},
        RussianRun{"UnknownCommand", {"fly"}}, RussianRun{"ConfigHelp", {"config", "--help"}},
        RussianRun{"ConfigBadOption", {"config", "--bogus"}},
        RussianRun{"CatalogueHelp", {"catalogue", "--help"}},
        RussianRun{"CatalogueNoConnection",
                   {"catalogue", "--host", "127.0.0.1:CLOSED", "--connect-attempts", "1"}},
        RussianRun{"CatalogueNoHost", {"catalogue"}}, RussianRun{"TimesHelp", {"times", "--help"}},
        RussianRun{"TimesBadServer", {"times", "--host", "h:0"}},
        RussianRun{"FetchHelp", {"fetch", "--help"}},
        RussianRun{"FetchBadTime",
                   {"fetch", "--host", "h", "--channel", "PAR1.BHZ", "--begin", "yesterday",
                    "--end", "now", "--out", "DIR/x.wfdisc"}},
        RussianRun{"FetchBadChannel",
                   {"fetch", "--host", "h", "--channel", "PAR1", "--begin", "-1h", "--end", "now",
                    "--out", "DIR/x.wfdisc"}},
        RussianRun{"FetchWithSummary",
                   QStringList{"fetch", "--host", "127.0.0.1:PORT", "--out", "DIR/x.wfdisc"} +
                       kRussianFetch},
        RussianRun{"FetchUnknownChannel",
                   {"fetch", "--host", "127.0.0.1:PORT", "--channel", "PAR9.BHZ,PAR1.LH?",
                    "--begin", "2021-01-01", "--end", "2021-01-01T00:00:10", "--out",
                    "DIR/x.wfdisc"}},
        RussianRun{"SyncHelp", {"sync", "--help"}},
        RussianRun{"SyncNoArchive", {"sync", "--host", "h", "--channel", "PAR1.BHZ"}},
        RussianRun{"FollowHelp", {"follow", "--help"}},
        RussianRun{"FollowNoChannel",
                   {"follow", "--host", "127.0.0.1:PORT", "--channel", "PAR9.BHZ", "--archive",
                    "DIR/sds"}},
        RussianRun{"ArchiveHelp", {"archive", "--help"}},
        RussianRun{"ArchiveNoCommand", {"archive"}},
        RussianRun{"ArchiveNoRoot", {"archive", "index"}},
        RussianRun{"ArchiveStatusHelp", {"archive", "status", "--help"}},
        RussianRun{"ArchiveStatusBadTime",
                   {"archive", "status", "--archive", "DIR", "--since", "yesterday"}},
        RussianRun{"ArchiveCheckNoArchive", {"archive", "check", "--archive", "DIR/none"}},
        RussianRun{"ServeHelp", {"serve", "--help"}},
        RussianRun{"ServeNoChannel", {"serve", "--host", "h"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A translated help text names every option the English one names (and no other): a help text
// changed without its translation shows.
TEST_F(Cli, EveryHelpNamesTheSameOptionsInRussian) {
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    // Reduces a help text to the sorted set of its option names, because a translation may mention
    // an option more often or in another order.
    auto options = [](const QString& help) {
        QStringList names;
        for (const QRegularExpressionMatch& m : option.globalMatch(help))
            names.append(m.captured());
        names.removeDuplicates();
        names.sort();
        return names;
    };
    for (const char* command :
         {"", "config", "catalogue", "times", "fetch", "sync", "follow", "serve", "archive",
          "archive index", "archive status", "archive check"}) {
        SCOPED_TRACE(command);
        // A two-word command such as "archive index" becomes two arguments, and the empty one
        // becomes none, which leaves --help alone and asks for the program's general help.
        QStringList args = QString::fromLatin1(command).split(' ', Qt::SkipEmptyParts);
        args.append(QStringLiteral("--help"));
        lang_ = "C";
        const QString english = run(args).out;
        lang_ = "ru_RU.UTF-8";
        const QString russian = run(args).out;
        // If the translation were missing, both texts would be the same and the comparison of
        // options would pass without having tested anything.
        EXPECT_NE(english, russian);
        EXPECT_EQ(options(russian), options(english));
    }
}

// Tests the helper that the Russian runs rely on. Three of the seven lines count as English. The
// Russian usage line passes although it contains the command's name, and so do lines made up of
// options, paths, channel names and times.
TEST(EnglishLines, AreTheLinesWithEnglishWordsAndNoRussianOnes) {
    const std::string text = "Usage: parvane-cli fetch --host HOST[:PORT]\n"
                             "Использование: parvane-cli fetch --host HOST[:PORT]\n"
                             "  --protocol isi|xfer --begin T --end T\n"
                             "  parvane-cli sync --archive /srv/sds --channel 'PAR1.*'\n"
                             "parvane-cli follow: no channel to follow\n"
                             "vantler: unknown option '--colour' (see --help)\n"
                             "PAR1.BHZ.-- 2021:001-00:00:00.000 2021:001-00:00:10.000\n";
    EXPECT_EQ(testsupport::englishLines(text),
              std::vector<std::string>({"Usage: parvane-cli fetch --host HOST[:PORT]",
                                        "parvane-cli follow: no channel to follow",
                                        "vantler: unknown option '--colour' (see --help)"}));
}

struct DryRunCase {
    const char* name;
    const char* channels;
    int status;              // of the dry run and of the fetch
    QStringList listed;      // by the dry run
    QStringList notOnServer; // named by both
};

void PrintTo(const DryRunCase& c, std::ostream* os) {
    *os << c.name;
}

class CliDryRun : public Cli, public ::testing::WithParamInterface<DryRunCase> {};

// --dry-run checks the streams against the catalogue as the fetch does: it lists what the
// fetch would ask for, names what the server lacks, and ends with the fetch's status.
TEST_P(CliDryRun, ChecksTheStreamsAsTheFetchDoes) {
    startIsi();
    const DryRunCase& c = GetParam();
    // Both runs get the same arguments, and the dry run comes first. As it writes no table, the
    // fetch needs no --overwrite.
    const QStringList args =
        QStringList{"fetch"} + serverArgs(false) +
        QStringList{"--channel", c.channels, "--begin", kBegin,
                    "--end",     kEnd,       "--out",   dir_.filePath("out.wfdisc")};
    const CliResult dry = run(args + QStringList{"--dry-run"});
    EXPECT_EQ(dry.status, c.status) << dry.err.toStdString();
    QStringList listed;
    for (const QString& line : dry.out.split('\n', Qt::SkipEmptyParts))
        listed.append(line.section(' ', 0, 0));
    EXPECT_EQ(listed, c.listed);
    // Checked before the fetch, which would raise the simulator's count.
    EXPECT_EQ(sim_.isi()->packetsSent(), 0);
    const CliResult fetch = run(args);
    EXPECT_EQ(fetch.status, c.status) << fetch.err.toStdString();
    for (const QString& stream : c.notOnServer) {
        const QString named =
            QStringLiteral("127.0.0.1:%1 has no channel %2").arg(sim_.port()).arg(stream);
        EXPECT_TRUE(dry.err.contains(named)) << dry.err.toStdString();
        EXPECT_TRUE(fetch.err.contains(named)) << fetch.err.toStdString();
    }
}

// NoneOnServer asks for a blank location where the station has 00 and 10, and WildcardAndExact
// asks for 00 where it is blank: a location has to match exactly. One missing channel does not
// spoil the status as long as another is found.
INSTANTIATE_TEST_SUITE_P(
    , CliDryRun,
    ::testing::Values(
        DryRunCase{"OnServer", "PAR1.BHZ,PAR2.BHZ.10", 0, {"PAR1.BHZ.--", "PAR2.BHZ.10"}, {}},
        DryRunCase{"NoneOnServer", "PAR2.BHZ.--", 1, {}, {"PAR2.BHZ.--"}},
        DryRunCase{"SomeOnServer", "PAR9.BHZ,PAR1.BHZ", 0, {"PAR1.BHZ.--"}, {"PAR9.BHZ.--"}},
        DryRunCase{"WildcardAndExact",
                   "PAR1.BH[NE],PAR1.BHZ.00",
                   0,
                   {"PAR1.BHE.--", "PAR1.BHN.--"},
                   {"PAR1.BHZ.00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, EveryProgramTellsItsVersion) {
    const CliResult r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains(QRegularExpression("^parvane-cli \\d+\\.\\d+(\\.\\d+)*\n$")))
        << r.out.toStdString();
    QProcess sim;
    sim.start(QStringLiteral(NRTS_SIM), {"--version"});
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 0);
    // The first 12 characters are "parvane-cli " with its blank, so the rest is the version and
    // the line end. Both programs must therefore report the same version.
    EXPECT_EQ(sim.readAllStandardOutput(), "nrts-sim " + r.out.mid(12).toLatin1());
}

struct BadArgs {
    const char* name;
    QStringList args;
    const char* message;
};

void PrintTo(const BadArgs& c, std::ostream* os) {
    *os << c.name;
}

class CliBadArguments : public Cli, public ::testing::WithParamInterface<BadArgs> {};

// No server is started: these errors have to be found in the arguments themselves. Standard output
// stays empty so that a script reading it does not take an error for data.
TEST_P(CliBadArguments, AreStatusTwoWithAClearMessage) {
    const CliResult r = run(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(GetParam().message)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

// Option and value pairs without a command name. The cases cut the list by position: mid(2) drops
// the host, mid(4) the host and the channel, and mid(0, 8) the output. A new pair or another order
// would change what they test.
const QStringList kGood = {"--host",     "127.0.0.1", "--channel",  "PAR1.BHZ", "--begin",
                           "1609459200", "--end",     "1609459260", "--out",    "x.wfdisc"};

// Where kGood follows a faulty option, the rest of the line is valid, so the message can come from
// the one fault. BadChannel thus gives --channel twice, and the good second value must not hide
// the bad first. PortTwice is refused even though both ports are equal.
INSTANTIATE_TEST_SUITE_P(
    , CliBadArguments,
    ::testing::Values(BadArgs{"UnknownCommand", {"fly"}, "parvane-cli: unknown command 'fly'"},
                      BadArgs{"UnknownOption", QStringList{"fetch", "--bogus"} + kGood,
                              "parvane-cli fetch: unknown option '--bogus'"},
                      BadArgs{"WordForATime",
                              {"fetch", "--host", "h", "--channel", "PAR1.BHZ", "--begin",
                               "yesterday", "--end", "1609459260", "--out", "x.wfdisc"},
                              "bad time 'yesterday' for --begin"},
                      BadArgs{"NoSuchDate",
                              {"fetch", "--host", "h", "--channel", "PAR1.BHZ", "--begin",
                               "2021-02-30T00:00:00", "--end", "1609459260", "--out", "x.wfdisc"},
                              "bad time '2021-02-30T00:00:00' for --begin"},
                      BadArgs{"EndBeforeBegin",
                              {"fetch", "--host", "h", "--channel", "PAR1.BHZ", "--begin",
                               "1609459260", "--end", "1609459200", "--out", "x.wfdisc"},
                              "--end must be after --begin"},
                      BadArgs{"NoHost", QStringList{"fetch"} + kGood.mid(2), "--host is required"},
                      BadArgs{"NoChannel", QStringList{"fetch", "--host", "h"} + kGood.mid(4),
                              "--channel is required"},
                      BadArgs{"BadChannel", QStringList{"fetch", "--channel", "PAR1"} + kGood,
                              "bad channel 'PAR1'"},
                      BadArgs{"NotAWfdiscFile",
                              QStringList{"fetch"} + kGood.mid(0, 8) +
                                  QStringList{"--out", "x.txt"},
                              "--out must name a .wfdisc file"},
                      BadArgs{"BadProtocol",
                              {"catalogue", "--host", "h", "--protocol", "ftp"},
                              "--protocol must be isi or xfer"},
                      BadArgs{"BadPort",
                              {"times", "--host", "h", "--port", "70000"},
                              "--port must be a number from 1 to 65535"},
                      BadArgs{"BadPortInHost",
                              {"catalogue", "--host", "h:70000"},
                              "bad server 'h:70000' for --host"},
                      BadArgs{"PortTwice",
                              {"sync", "--archive", "a", "--channel", "PAR1.BHZ", "--host",
                               "h:4000", "--port", "4000"},
                              "give the port once"},
                      BadArgs{"BadOnError", QStringList{"fetch", "--on-error", "panic"} + kGood,
                              "--on-error must be retry|ignore|abort"}),
    [](const ::testing::TestParamInfo<BadArgs>& info) { return std::string(info.param.name); });

TEST_F(Cli, EveryCommandHasHelpWithExamples) {
    for (const char* command : {"catalogue", "times", "fetch"}) {
        const CliResult r = run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: parvane-cli %1").arg(command)));
        // The first example must follow the heading directly and show the command itself, so help
        // copied from another command fails.
        EXPECT_TRUE(r.out.contains("Examples:\n  parvane-cli " + QString(command)));
    }
}

} // namespace
