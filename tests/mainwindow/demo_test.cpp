// The README's desktop demo: the settings file scripts/run.sh writes (through scripts/demo-ini.sh,
// as run.sh does) opens on the server the README describes, keeps the operator's choice of server
// across runs whose ports change, and the README's walk-through fetches the simulator's samples.
#include "MainWindowFixture.h"

#include "output/WfdiscReader.h"
#include "tests/support/FastDelays.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "ui/DateTimeEdit.h"
#include "ui/ParvaneResults.h"
#include "ui/TimeFormat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QtEndian>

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

constexpr double kDemoBegin = 1609459200.0; // 2021-01-01 00:00:00, as the demo starts
constexpr double kDemoEnd = 1609459500.0;   // 2021-01-01 00:05:00

// Presses "Get data" and, once the results dialog has ended its job, notes what it says, presses
// "View Data" and leaves with Exit. Returns the dialog's last message (null: none opened).
QString getDataAndViewIt(ParvaneDlg& w) {
    QString said;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&said] {
        auto* results = qobject_cast<ParvaneResults*>(QApplication::activeModalWidget());
        if (!results || !results->finished())
            return;
        said = results->outputLog->text();
        QTest::mouseClick(results->PushButtonOK, Qt::LeftButton);
        QTest::mouseClick(results->PushButtonCANCEL, Qt::LeftButton);
    });
    operatorHand.start(10);
    QTest::mouseClick(ui(w).getDataButton, Qt::LeftButton);
    return said;
}

// Every row of the table is one of `channels` of PAR1 over the whole window, each sample in its
// data file the simulator's value; each channel has one row.
void expectSimulatorSamples(const QString& tablePath, QStringList channels) {
    WfdiscTable table;
    QString error;
    ASSERT_TRUE(readWfdiscTable(tablePath, &table, &error)) << error.toStdString();
    EXPECT_TRUE(table.problems.empty());
    for (const WfdiscRow& row : table.rows) {
        SCOPED_TRACE(wfdiscRowName(row).toStdString());
        ASSERT_EQ(row.sta, "PAR1");
        ASSERT_TRUE(channels.removeOne(QString::fromLatin1(row.chan)));
        const nrtssim::SimChannel* sim =
            nrtssim::simFindChannel("PAR1", row.chan.toStdString(), "");
        ASSERT_NE(sim, nullptr);
        EXPECT_EQ(row.time, kDemoBegin);
        EXPECT_EQ(row.samprate, sim->rate());
        ASSERT_EQ(row.nsamp, int64_t((kDemoEnd - kDemoBegin) * sim->rate()) + 1);
        ASSERT_EQ(row.datatype, "i4"); // little-endian, the demo's byte order
        QFile data(
            QFileInfo(tablePath).dir().filePath(QString::fromLatin1(row.dir + '/' + row.dfile)));
        ASSERT_TRUE(data.open(QIODevice::ReadOnly)) << data.fileName().toStdString();
        ASSERT_TRUE(data.seek(row.foff));
        const QByteArray bytes = data.read(row.nsamp * 4);
        ASSERT_EQ(bytes.size(), row.nsamp * 4);
        const int64_t first = (int64_t(kDemoBegin) * 1000000 - sim->beginUs) / sim->intervalUs;
        for (int64_t k = 0; k < row.nsamp; ++k) {
            const int32_t value = qFromLittleEndian<qint32>(bytes.constData() + 4 * k);
            const int32_t expected = nrtssim::simSampleValue("PAR1", sim->chn, "", first + k);
            ASSERT_EQ(value, expected) << "sample " << k;
        }
    }
    EXPECT_TRUE(channels.isEmpty()) << "no row for " << channels.join(' ').toStdString();
}

// The README's walk-through, step by step, on the settings file run.sh writes: "Query server",
// check PAR1, its BH? channels marked with "Select channels with wildcards", "Update times",
// "Get data" over the demo's time interval into the file named, "View Data".
TEST_F(Demo, TheReadmeWalkThroughFetchesTheSimulatorsSamples) {
    seams_.retrieval.isi = testsupport::fastIsiParams(nullptr);
    seams_.retrieval.xfer = testsupport::fastXferParams();
    ASSERT_NO_FATAL_FAILURE(writeDemoIni(startServer(Isi), ports_[0].port(), ports_[1].port()));
    ParvaneDlg& w = openWindow();

    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    ASSERT_EQ(columnTexts(ui(w).IDC_STA, 1), QStringList({"PAR1", "PAR2", "PAR3", "PAR4"}));
    ASSERT_NO_FATAL_FAILURE(setChecked(ui(w).IDC_STA, stationRow("PAR1"), 1, true));
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 1), QStringList({"BHE", "BHN", "BHZ", "HHZ", "LHZ"}));
    runWildcard("BH?");
    EXPECT_EQ(w.countSelectedChannels(), 3);
    QTest::mouseClick(ui(w).queryTimeButton, Qt::LeftButton);
    EXPECT_EQ(ui(w).IDC_CHAN->item(0, 4)->text(), formatTime(kDemoBegin, timeFormat));
    EXPECT_EQ(entryTime(*ui(w).startTime), kDemoBegin);
    EXPECT_EQ(entryTime(*ui(w).endTime), kDemoEnd);
    EXPECT_TRUE(prompts_.messages.empty());

    prompts_.fileName = folder_.filePath("demo");
    EXPECT_EQ(getDataAndViewIt(w), "Done");
    const QString table = folder_.filePath("demo.wfdisc");
    ASSERT_EQ(prompts_.started.size(), 1u);
    EXPECT_EQ(prompts_.started[0].mid(1), QStringList({table}));
    expectSimulatorSamples(table, {"BHZ", "BHN", "BHE"});
    EXPECT_TRUE(prompts_.messages.empty());
}

} // namespace
