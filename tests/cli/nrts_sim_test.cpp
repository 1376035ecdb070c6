// The nrts-sim program: every option is optional, and without a port option it serves both
// protocols, each on a free port it announces, with the catalogue parvane-cli reads from it; with
// --stations and --channels-per-station it serves a network of that size in its place.
#include "tests/output/MiniSeedTestSupport.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

namespace {

// Runs the simulator as a child process and checks it from outside through parvane-cli, started
// afresh for each query. announced() reads the simulator's standard output to learn which ports it
// got, so it must come before the first query. One suite checks which services each set of options
// brings up. The other starts a larger simulator for each test, keeps the port of the protocol
// under test, and compares what the client prints or writes with the catalogue and sample values
// that nrtssim computes inside the test.
struct SimRun {
    const char* name;
    QStringList args;
    QStringList services; // announced, in this order
};

// gtest finds this overload by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const SimRun& c, std::ostream* os) {
    *os << c.name;
}

class NrtsSimProgram : public ::testing::TestWithParam<SimRun> {};

// The services announced ("ISI 40001"), once `count` lines have come or the program has ended.
QStringList announced(QProcess& sim, int count) {
    QStringList lines;
    const QRegularExpression line("^nrts-sim: (ISI|XFER) on 127\\.0\\.0\\.1:(\\d+)$");
    // canReadLine() comes first because one read may bring several lines: waitForReadyRead()
    // reports new data only, so it would sit out its 10 seconds with a line already buffered. It
    // returns false on that timeout or when the process ends, and the list then comes back shorter
    // than count.
    while (lines.size() < count && (sim.canReadLine() || sim.waitForReadyRead(10000))) {
        while (sim.canReadLine() && lines.size() < count) {
            const QString text = QString::fromLatin1(sim.readLine()).chopped(1);
            const QRegularExpressionMatch m = line.match(text);
            // A line of another form is kept whole, so the caller's comparison fails and shows
            // what the simulator printed.
            lines.append(m.hasMatch() ? m.captured(1) + ' ' + m.captured(2) : text);
        }
    }
    return lines;
}

TEST_P(NrtsSimProgram, ServesWhatItAnnounces) {
    QProcess sim;
    sim.start(QStringLiteral(NRTS_SIM), GetParam().args);
    ASSERT_TRUE(sim.waitForStarted(5000));
    const QStringList lines = announced(sim, int(GetParam().services.size()));
    // Stops here on a short list, since the loop below indexes the expected services by the
    // position of each line.
    ASSERT_EQ(lines.size(), GetParam().services.size())
        << lines.join('|').toStdString() << sim.readAllStandardError().toStdString();
    for (int k = 0; k < lines.size(); ++k) {
        const QStringList service = lines[k].split(' ');
        ASSERT_EQ(service.size(), 2) << lines[k].toStdString();
        ASSERT_EQ(service[0], GetParam().services[k]);
        QProcess cli;
        cli.start(QStringLiteral(PARVANE_CLI), {"catalogue", "--host", "127.0.0.1", "--port",
                                                service[1], "--protocol", service[0].toLower()});
        ASSERT_TRUE(cli.waitForFinished(20000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        EXPECT_TRUE(cli.readAllStandardOutput().contains("PAR1")) << service[0].toStdString();
    }
    EXPECT_EQ(sim.state(), QProcess::Running) << "it ends after its lifetime only";
    // The wait lets the process end before its QProcess is destroyed; destroying one that still
    // runs draws a warning from Qt.
    sim.kill();
    sim.waitForFinished(5000);
}

// The case names become part of the test names, where gtest wants letters and digits only and no
// name twice.
INSTANTIATE_TEST_SUITE_P(
    Options, NrtsSimProgram,
    ::testing::Values(
        SimRun{"NoOptions", {}, {"ISI", "XFER"}},
        SimRun{"LifetimeOnly", {"--lifetime", "600"}, {"ISI", "XFER"}},
        SimRun{"LiveOnly", {"--live"}, {"ISI", "XFER"}},
        SimRun{"OnePortOneService", {"--xfer-port", "0"}, {"XFER"}},
        // --start reads a time as every program does
        SimRun{"LiveFromTheFormTimesPrints",
               {"--isi-port", "0", "--live", "--start", "2021:001-00:00:00.000"},
               {"ISI"}},
        SimRun{"LiveFromADayAgo", {"--isi-port", "0", "--live", "--start", "now-1d"}, {"ISI"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A network of 50 stations of 20 channels each, as parvane-cli reads it over either protocol.
class NrtsSimNetwork : public ::testing::TestWithParam<const char*> {
protected:
    // With no port option both services are announced, hence the wait for two lines. If an
    // assertion fails here, gtest skips the test body but still calls TearDown().
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        sim_.start(QStringLiteral(NRTS_SIM),
                   {"--stations", "50", "--channels-per-station", "20", "--lifetime", "120"});
        ASSERT_TRUE(sim_.waitForStarted(5000));
        for (const QString& service : announced(sim_, 2)) {
            // Of "ISI 40001" the prefix picks the protocol under test, and section(' ', 1) leaves
            // "40001" as the port.
            if (service.startsWith(GetParam()))
                port_ = service.section(' ', 1);
        }
        ASSERT_FALSE(port_.isEmpty()) << sim_.readAllStandardError().toStdString();
    }
    void TearDown() override {
        sim_.kill();
        sim_.waitForFinished(5000);
    }

    // The lines parvane-cli prints for the command against the simulator, blanks squeezed.
    QStringList run(const QString& command, const QStringList& more = {}) {
        QProcess cli;
        cli.start(QStringLiteral(PARVANE_CLI),
                  QStringList{command, "--host", "127.0.0.1", "--port", port_, "--protocol",
                              QString(GetParam()).toLower()} +
                      more);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and need a
        // void function. After a failure the lines that did come are still returned.
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        QStringList lines;
        for (const QString& line : QString::fromLatin1(cli.readAllStandardOutput()).split('\n'))
            lines.append(line.simplified());
        // Output that ends in a newline leaves an empty last piece after split(), which would
        // upset the callers' line counts.
        lines.removeAll(QString());
        return lines;
    }

    // The two numbers must stay equal to --stations and --channels-per-station in SetUp():
    // everything expected of the client is computed from this copy.
    const std::vector<nrtssim::SimStation> network_ = nrtssim::simNetworkCatalogue(50, 20);
    QTemporaryDir dir_;
    QProcess sim_;
    QString port_;
};

QString locationOf(const nrtssim::SimChannel& c) {
    return c.loc.empty() ? QStringLiteral("--") : QString::fromStdString(c.loc);
}

// A time as 'times' prints it: yyyy:ddd-hh:mm:ss.msc (UTC).
QString dayTime(int64_t us) {
    // The division drops what is below a millisecond. The day of the year is padded to three
    // digits, so 2021-01-01 00:00 becomes "2021:001-00:00:00.000".
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(us / 1000, Qt::UTC);
    return QStringLiteral("%1:%2-%3")
        .arg(t.date().year())
        .arg(t.date().dayOfYear(), 3, 10, QChar('0'))
        .arg(t.time().toString(QStringLiteral("hh:mm:ss.zzz")));
}

TEST_P(NrtsSimNetwork, ListsEveryChannelWithItsRateAndSpan) {
    QSet<QString> rates, spans;
    for (const nrtssim::SimStation& s : network_) {
        for (const nrtssim::SimChannel& c : s.channels) {
            const QString name = QStringLiteral("%1 %2 %3")
                                     .arg(QString::fromStdString(s.name),
                                          QString::fromStdString(c.chn), locationOf(c));
            rates.insert(name + ' ' + QString::number(c.rate()));
            spans.insert(name + ' ' + dayTime(c.beginUs) + ' ' + dayTime(c.endUs()));
        }
    }
    // 50 stations of 20 channels give 1000 different lines; fewer would mean that two channels
    // share a name and merged in the set.
    ASSERT_EQ(rates.size(), 1000);
    const QStringList catalogue = run("catalogue");
    // The size is checked apart from the content because the sets ignore order and would hide a
    // line printed twice.
    EXPECT_EQ(catalogue.size(), 1000);
    EXPECT_EQ(QSet<QString>(catalogue.begin(), catalogue.end()), rates);
    const QStringList times = run("times");
    EXPECT_EQ(times.size(), 1000);
    EXPECT_EQ(QSet<QString>(times.begin(), times.end()), spans);
}

TEST_P(NrtsSimNetwork, FetchesSamplesWithTheSimulatorsValues) {
    // This has to be the same instant as --begin below, 30 seconds after the simulator's epoch;
    // the end is another 30 seconds on.
    const int64_t beginUs = nrtssim::kSimEpochUs + 30 * 1000000LL;
    const QString out = dir_.filePath("mseed");
    ASSERT_TRUE(QDir().mkpath(out));
    run("fetch", {"--channel", "S0050.HHE.01,S0001.BHZ,S0017.LH?", "--begin", "2021-01-01T00:00:30",
                  "--end", "2021-01-01T00:01:00", "--format", "mseed", "--out", out});
    const QStringList files = QDir(out).entryList({"*.mseed"}, QDir::Files);
    EXPECT_EQ(files.size(), 7) << files.join(' ').toStdString();
    for (const QString& file : files) {
        const QStringList id = file.split('.'); // XX.STA.LOC.CHA.mseed
        ASSERT_EQ(id.size(), 5) << file.toStdString();
        // Station numbers count from 1 and the catalogue from 0: "S0017" gives 17 - 1 = 16. Text
        // that is no number gives -1, which the next check catches.
        const int station = id[1].mid(1).toInt() - 1;
        ASSERT_TRUE(station >= 0 && station < 50) << file.toStdString();
        const nrtssim::SimStation& s = network_[size_t(station)];
        const nrtssim::SimChannel* c = nullptr;
        for (const nrtssim::SimChannel& k : s.channels) {
            // An empty location leaves an empty field between two dots, so the name still splits
            // into five parts and compares equal to the empty loc.
            if (QString::fromStdString(k.chn) == id[3] && QString::fromStdString(k.loc) == id[2])
                c = &k;
        }
        ASSERT_NE(c, nullptr) << file.toStdString();
        // The index of the sample expected next, carried across all segments of the file. A
        // segment that starts at any other sample's time therefore shows a hole or an overlap.
        int64_t next = c->firstIndexAtOrAfter(beginUs);
        for (const ReadSegment& segment : readBackSegments(QDir(out).filePath(file))) {
            EXPECT_EQ(segment.startUs, c->timeUs(next))
                << "a hole or an overlap in " << file.toStdString();
            for (double value : segment.samples) {
                // ASSERT ends the test at the first wrong value instead of reporting every sample
                // after it.
                ASSERT_EQ(value, nrtssim::simSampleValue(s, *c, next))
                    << file.toStdString() << " sample " << next;
                ++next;
            }
        }
        // The end time is inclusive. At 1 sample per second from the epoch, samples 30 to 60 would
        // be due, leaving next at 61; a file that stops early leaves it lower.
        EXPECT_EQ(next, c->lastIndexAtOrBefore(beginUs + 30 * 1000000LL) + 1) << file.toStdString();
    }
}

// The string serves three ends: the prefix looked for in the announcements, the --protocol value
// once in lower case, and the test's name.
INSTANTIATE_TEST_SUITE_P(Protocols, NrtsSimNetwork, ::testing::Values("ISI", "XFER"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
