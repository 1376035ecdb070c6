// A server's saved selection and the saved catalogue survive a query that failed or was
// cancelled: the empty list such a query leaves is never saved over them, on any path that
// saves (a change of server, leaving edit mode, shutdown).
#include "MainWindowFixture.h"

#include "ui/ServerWaitDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Row 0: the simulated XFER server, where the operator marks PAR1 LHZ. Row 1: a port where
// nothing listens, whose selection (PAR9 BHZ) the settings file already holds.
class SavedSelection;

// How the operator empties the list of the closed server's row.
struct PathCase {
    const char* name;
    void (*act)(SavedSelection&, ParvaneDlg&);
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedSelection : public MainWindowTest, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        simPort = startServer(Xfer);
        closed = closedPort();
        closedKey = QStringLiteral("127.0.0.2_%1_1").arg(closed);
        writeIni(listHeader("127.0.0.1") +
                 serverLines(1, "sim", "127.0.0.1", simPort, PROTOCOL_XFER) +
                 serverLines(2, "closed", "127.0.0.2", closed, PROTOCOL_XFER) +
                 QStringList{"[-STATIONS-_" + closedKey + "]", "STATION0=PAR9", "N=1",
                             "[PAR9_" + closedKey + "]", "CH0=BHZ", "CH0.LCODE=", "N=1"});
        writeCatalogue({{"KBS*", "BHZ*", "LHZ"}});
    }

public:
    void mark(ParvaneDlg& w) {
        QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
        setChecked(ui(w).IDC_STA, stationRow("PAR1"), 1, true);
        setChecked(ui(w).IDC_CHAN, channelRow(ui(w).IDC_CHAN, "PAR1", "LHZ", "  "), 0, true);
    }
    void cancelNextQuery() {
        seams_.exchange.connectAttempts = 0; // only Cancel ends it
        seams_.waitDialogDelayMs = 0;
        window_->setSeams(seams_);
        whenModal<ServerWaitDialog>([](ServerWaitDialog& d) { d.cancelButton->click(); });
    }
    void boundedQueries() {
        seams_.exchange.connectAttempts = 3;
        seams_.waitDialogDelayMs = 20000;
        window_->setSeams(seams_);
    }

    int simPort = 0;
    int closed = 0;
    QString closedKey;
};

TEST_P(SavedSelection, SurvivesAnEmptiedList) {
    ParvaneDlg& w = openWindow();
    mark(w);
    GetParam().act(*this, w);
    EXPECT_TRUE(modalActionsDone());
    closeWindow();

    const IniFile ini = readIni();
    const IniSection closedSelection = section(ini, "-STATIONS-_" + closedKey);
    EXPECT_EQ(closedSelection.value("N"), "1");
    EXPECT_EQ(closedSelection.value("STATION0"), "PAR9");
    EXPECT_EQ(section(ini, "PAR9_" + closedKey).value("N"), "1");
    const QString simKey = QStringLiteral("127.0.0.1_%1_1").arg(simPort);
    EXPECT_EQ(section(ini, "-STATIONS-_" + simKey).value("N"), "1");
    EXPECT_EQ(section(ini, "PAR1_" + simKey).value("CH0"), "LHZ");
    EXPECT_NE(section(ini, "-STATIONS-").value("N"), "0");
}

void editModeCancelledQuery(SavedSelection& t, ParvaneDlg& w) {
    // Edit on, another row, Query, Cancel, Edit off (which asks the other row, in vain).
    QTest::mouseClick(ui(w).editServ, Qt::LeftButton);
    ui(w).servers->setCurrentCell(1, 0);
    t.cancelNextQuery();
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    t.boundedQueries();
    QTest::mouseClick(ui(w).editServ, Qt::LeftButton);
}

void changeAfterAFailedQuery(SavedSelection& t, ParvaneDlg& w) {
    t.boundedQueries();
    ui(w).servers->setCurrentCell(1, 0);
    ui(w).servers->setCurrentCell(0, 0);
    EXPECT_EQ(w.countSelectedChannels(), 1); // the sim server's own selection came back
}

void shutdownAfterAFailedQuery(SavedSelection& t, ParvaneDlg& w) {
    t.boundedQueries();
    ui(w).servers->setCurrentCell(1, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SavedSelection,
    ::testing::Values(PathCase{"EditModeCancelledQuery", &editModeCancelledQuery},
                      PathCase{"ChangeAfterAFailedQuery", &changeAfterAFailedQuery},
                      PathCase{"ShutdownAfterAFailedQuery", &shutdownAfterAFailedQuery}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
