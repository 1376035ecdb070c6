// parvane-cli as a script sees it: exit statuses and messages for success, no data, a refused
// connection, bad arguments, an existing table, and a stop by signal.
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "tools/nrtssim/SimXfer.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

// The simulator's data begin at 2021-01-01 00:00:00 UTC.
const QString kBegin = QStringLiteral("2021-01-01T00:00:30");
const QString kEnd = QStringLiteral("2021-01-01T00:01:00");

class Cli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override {
        if (server_)
            server_->stop();
    }

    void startIsi(nrtssim::SimIsiOptions options = {}) {
        isi_ = std::make_unique<nrtssim::SimIsi>(std::move(options));
        server_ = std::make_unique<nrtssim::SimServer>(isi_->handler(), 0, 30000);
        ASSERT_TRUE(server_->start());
    }
    void startXfer() {
        xfer_ = std::make_unique<nrtssim::SimXfer>();
        server_ = std::make_unique<nrtssim::SimServer>(xfer_->handler(), 0, 30000);
        ASSERT_TRUE(server_->start());
    }
    void start(bool xfer) {
        if (xfer)
            startXfer();
        else
            startIsi();
    }
    QStringList serverArgs(bool xfer, int port = 0) const {
        return {"--host",     "127.0.0.1",
                "--port",     QString::number(port ? port : server_->port()),
                "--protocol", xfer ? "xfer" : "isi"};
    }
    static int closedPort() {
        int port = 0;
        netCloseSocket(netListen("127.0.0.1", 0, &port));
        return port;
    }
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
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(PARVANE_CLI), args);
        EXPECT_TRUE(process.waitForStarted(5000));
        if (started)
            started(process);
        EXPECT_TRUE(process.waitForFinished(20000)) << "parvane-cli did not end";
        CliResult r;
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

    int tableRows() const {
        QFile table(dir_.filePath("out.wfdisc"));
        return table.open(QIODevice::ReadOnly) ? int(table.readAll().count('\n')) : 0;
    }

    QTemporaryDir dir_;
    std::unique_ptr<nrtssim::SimIsi> isi_;
    std::unique_ptr<nrtssim::SimXfer> xfer_;
    std::unique_ptr<nrtssim::SimServer> server_;
};

class CliProtocol : public Cli, public ::testing::WithParamInterface<bool> {};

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

TEST_P(CliProtocol, TimesGiveTheSpanOfEachChannel) {
    start(GetParam());
    const CliResult r = run(QStringList{"times"} + serverArgs(GetParam()));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("PAR1    BHZ -- 2021:001-00:00:00.000 2021:001-02:59:59.975\n"))
        << r.out.toStdString();
}

TEST_P(CliProtocol, FetchEndsWithDoneAndStatusZero) {
    start(GetParam());
    const CliResult r = run(fetchArgs(GetParam()));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("Done (100%)\n")) << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains(QRegularExpression("^PAR1:BHZ 2021:001-00:00:\\d\\d\\.\\d{3} \\(\\d+%\\)$",
                                          QRegularExpression::MultilineOption)));
    EXPECT_EQ(tableRows(), 2);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 3);
}

TEST_P(CliProtocol, NothingInTheWindowIsStatusOne) {
    start(GetParam());
    const CliResult r = run(fetchArgs(GetParam(), "2020-12-31T00:00:00", "2020-12-31T01:00:00"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("parvane-cli fetch: No data available\n")) << r.err.toStdString();
    EXPECT_EQ(tableRows(), 0);
}

TEST_P(CliProtocol, ARefusingServerIsStatusTwoNamingHostAndPort) {
    const int port = closedPort();
    const QString server = QStringLiteral("127.0.0.1:%1").arg(port);
    const QStringList bounded = {"--connect-attempts", "1"};
    CliResult r = run(fetchArgs(GetParam(), kBegin, kEnd, port) + bounded);
    EXPECT_EQ(r.status, 2);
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

TEST_P(CliProtocol, AnExistingTableIsReplacedOnlyWithOverwrite) {
    start(GetParam());
    ASSERT_EQ(run(fetchArgs(GetParam())).status, 0);
    CliResult r = run(fetchArgs(GetParam()));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("out.wfdisc exists; give --overwrite to replace it"));
    r = run(fetchArgs(GetParam()) + QStringList{"--overwrite"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(tableRows(), 2) << "the table is replaced, not appended to";
}

INSTANTIATE_TEST_SUITE_P(, CliProtocol, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Xfer" : "Isi");
                         });

TEST_F(Cli, ASignalStopsTheTransferAndConvertsWhatArrived) {
    nrtssim::SimIsiOptions options; // keeps quiet after a few packets, as if the link hung
    options.faults = {{nrtssim::SimIsiFault::kStallAfter, 3, 0}};
    startIsi(options);
    const CliResult r = run(fetchArgs(false, kBegin, "2021-01-01T01:00:00"), [](QProcess& p) {
        while (!p.canReadLine() && p.waitForReadyRead(10000)) {
        }
        p.terminate();
    });
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("Done (100%)\n")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("parvane-cli fetch: stopped; what had arrived was converted"));
    EXPECT_GE(tableRows(), 1);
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

TEST_P(CliBadArguments, AreStatusTwoWithAClearMessage) {
    const CliResult r = run(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(GetParam().message)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

const QStringList kGood = {"--host",     "127.0.0.1", "--channel",  "PAR1.BHZ", "--begin",
                           "1609459200", "--end",     "1609459260", "--out",    "x.wfdisc"};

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
                      BadArgs{"BadOnError", QStringList{"fetch", "--on-error", "panic"} + kGood,
                              "--on-error must be retry|ignore|abort"}),
    [](const ::testing::TestParamInfo<BadArgs>& info) { return std::string(info.param.name); });

TEST_F(Cli, EveryCommandHasHelpWithExamples) {
    for (const char* command : {"catalogue", "times", "fetch"}) {
        const CliResult r = run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: parvane-cli %1").arg(command)));
        EXPECT_TRUE(r.out.contains("Examples:\n  parvane-cli " + QString(command)));
    }
}

} // namespace
