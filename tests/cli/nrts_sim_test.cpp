// The nrts-sim program: every option is optional, and without a port option it serves both
// protocols, each on a free port it announces, with the catalogue parvane-cli reads from it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <ostream>

namespace {

struct SimRun {
    const char* name;
    QStringList args;
    QStringList services; // announced, in this order
};

void PrintTo(const SimRun& c, std::ostream* os) {
    *os << c.name;
}

class NrtsSimProgram : public ::testing::TestWithParam<SimRun> {};

// The services announced ("ISI 40001"), once `count` lines have come or the program has ended.
QStringList announced(QProcess& sim, int count) {
    QStringList lines;
    const QRegularExpression line("^nrts-sim: (ISI|XFER) on 127\\.0\\.0\\.1:(\\d+)$");
    while (lines.size() < count && (sim.canReadLine() || sim.waitForReadyRead(10000))) {
        while (sim.canReadLine() && lines.size() < count) {
            const QString text = QString::fromLatin1(sim.readLine()).chopped(1);
            const QRegularExpressionMatch m = line.match(text);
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
    sim.kill();
    sim.waitForFinished(5000);
}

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

} // namespace
