// The README's desktop demo: the settings file scripts/run.sh writes (through scripts/demo-ini.sh,
// as run.sh does) opens on the server the README describes, keeps the operator's choice of server
// across runs whose ports change, and the README's walk-through fetches the simulator's samples.
#include "MainWindowFixture.h"

#include <QProcess>
#include <QTableWidget>
#include <QTest>

namespace {

// Writes ./Parvane.ini as run.sh does, for servers on these ports.
void writeDemoIni(int isiPort, int xferPort, int livePort) {
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(DEMO_INI_SCRIPT), QStringLiteral("Parvane.ini"),
                  QString::number(isiPort), QString::number(xferPort), QString::number(livePort)});
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
}

QString currentName(ParvaneDlg& w) {
    return w.recordOfRow(-1).name;
}

class Demo : public MainWindowTest {
protected:
    // Ports that refuse, for the servers a step does not ask.
    testsupport::ClosedPort ports_[4];
};

// The list in the order the README tells it: the static ISI server, then the live one (the second
// row), then the XFER server; the window opens on the first.
TEST_F(Demo, OpensOnTheSimulatedIsiServerAndListsTheLiveOneSecond) {
    ASSERT_NO_FATAL_FAILURE(writeDemoIni(ports_[0].port(), ports_[1].port(), ports_[2].port()));
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(columnTexts(ui(w).servers, 0),
              QStringList({"Simulated ISI", "Simulated ISI, live", "Simulated XFER"}));
    EXPECT_EQ(ui(w).servers->currentRow(), 0);
    EXPECT_EQ(currentName(w), "Simulated ISI");
}

// Each run of the demo has new ports; the server the operator picked last is current again.
TEST_F(Demo, TheNextRunOpensOnTheServerPickedLast) {
    ASSERT_NO_FATAL_FAILURE(writeDemoIni(ports_[0].port(), ports_[1].port(), ports_[2].port()));
    for (const int picked : {1, 2, 0}) {
        {
            ParvaneDlg& w = openWindow();
            ui(w).servers->setCurrentCell(picked, 0);
            ASSERT_EQ(ui(w).servers->currentRow(), picked);
            closeWindow();
        }
        // The next run: the ports move round.
        ASSERT_NO_FATAL_FAILURE(writeDemoIni(ports_[(picked + 1) % 3].port(),
                                             ports_[(picked + 2) % 3].port(), ports_[3].port()));
        ParvaneDlg& w = openWindow();
        EXPECT_EQ(ui(w).servers->currentRow(), picked);
        closeWindow();
    }
}

} // namespace
