// The "Live" command: enabled for an ISI server with channels marked, disabled with a reason for
// an XFER server or when nothing is marked, and a click starts the viewer (without a shell)
// following the marked channels of the current server.
#include "MainWindowFixture.h"

#include "ui/ParvaneResults.h"
#include "ui/TimeFormat.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// One row drives both halves of the check: how the button looks once the window is open, and what
// a click on it does.
struct LiveCase {
    const char* name;
    int lang;
    const char* current; // the host of the current server: 127.0.0.1 ISI, 127.0.0.2 XFER
    bool marked;         // channels are marked
    // Also decides the click: true expects exactly one started program, false expects none.
    bool enabled;
    const char* caption;
    const char* tooltip;
};

// clang-format off
const LiveCase kLiveCases[] = {
    {"isi", 0, "127.0.0.1", true, true, "Live", "Watch the marked channels as their data arrives"},
    {"isi russian", 1, "127.0.0.1", true, true, "В реальном времени",
     "Смотреть отмеченные каналы по мере поступления данных"},
    {"nothing marked", 0, "127.0.0.1", false, false, "Live", "Mark the channels to watch live"},
    {"xfer", 0, "127.0.0.2", true, false, "Live", "Live data needs an ISI server"},
    {"xfer russian", 1, "127.0.0.2", true, false, "В реальном времени",
     "Данные в реальном времени доступны только с сервера ISI"},
};
// clang-format on

void PrintTo(const LiveCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveButton : public MainWindowTest, public ::testing::WithParamInterface<LiveCase> {
protected:
    // Writes the settings and the catalogue first, then opens the window, so the servers and marks
    // are in place from the start. Both servers are in each list and SERVER alone picks the
    // current one. Call it before button(), which needs window_.
    void open(const LiveCase& c) {
        writeIni(QStringList{"[-CONFIG-]", QStringLiteral("SERVER=%1").arg(c.current),
                             QStringLiteral("LANG=%1").arg(c.lang), "[IDA SERVERS]"} +
                 serverLines(1, "isi", "127.0.0.1", 4000, PROTOCOL_ISI) +
                 serverLines(2, "xfer", "127.0.0.2", 4001, PROTOCOL_XFER));
        // A star marks a station or a channel, and "/10" gives a location code. In the second
        // catalogue only the station has a star, which does not count: without a starred channel
        // the button must stay disabled.
        if (c.marked)
            writeCatalogue({{"KBS*", "BHZ*", "LHZ", "BHN/10*"}, {"PAR1", "BHE*"}});
        else
            writeCatalogue({{"KBS*", "BHZ", "LHZ"}});
        openWindow();
    }
    QPushButton* button() { return window_->findChild<QPushButton*>("liveButton"); }
};

TEST_P(LiveButton, IsEnabledForAnIsiServerWithChannelsMarked) {
    const LiveCase& c = GetParam();
    open(c);
    // Stops here if the button is not found, as the lines below dereference it.
    ASSERT_NE(button(), nullptr);
    EXPECT_EQ(button()->isEnabled(), c.enabled);
    EXPECT_EQ(button()->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(button()->toolTip(), QString::fromUtf8(c.tooltip));
    // The click is sent in the disabled cases too. Qt drops mouse clicks on a disabled button, so
    // nothing may be started then.
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_EQ(prompts_.started.size(), c.enabled ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LiveButton, ::testing::ValuesIn(kLiveCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "isi russian" becomes "isi_russian".
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

// Reuses open() and button() for tests that are not run per row. GetParam() must not be called in
// them, since TEST_F supplies no parameter.
class LiveCommand : public LiveButton {};

TEST_F(LiveCommand, StartsTheViewerOnTheMarkedChannelsOfTheCurrentServer) {
    open(kLiveCases[0]);
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(prompts_.started.size(), 1u);
    // The expected list is the program followed by its arguments. BHN/10 becomes KBS.BHN.10, a
    // channel without a location gets no third part, and the unstarred LHZ is left out. BHN comes
    // before BHZ although the catalogue names BHZ first.
    EXPECT_EQ(prompts_.started[0],
              QStringList({ParvaneResults::viewerProgram(QString()), "--live", "127.0.0.1:4000",
                           "KBS.BHN.10", "KBS.BHZ", "PAR1.BHE"}));
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(LiveCommand, FollowsTheCurrentServerAndTheMarks) {
    writeIni(listHeader("127.0.0.1") + serverLines(1, "isi", "127.0.0.1", 4000, PROTOCOL_ISI) +
             serverLines(2, "xfer", "127.0.0.2", 4001, PROTOCOL_XFER));
    writeCatalogue({{"KBS*", "BHZ*", "LHZ"}});
    openWindow();
    auto* channels = window_->findChild<QTableWidget*>("IDC_CHAN");
    ASSERT_TRUE(button()->isEnabled());
    // BHZ is the only marked channel, so clearing it leaves nothing to watch. The two spaces stand
    // for an empty location code.
    setChecked(channels, channelRow(channels, "KBS", "BHZ", "  "), 0, false);
    EXPECT_FALSE(button()->isEnabled());
    setChecked(channels, channelRow(channels, "KBS", "LHZ", "  "), 0, true);
    EXPECT_TRUE(button()->isEnabled());
    // LHZ is still marked at this point, so only the change of server can disable the button, and
    // the tooltip has to give that reason.
    window_->findChild<QTableWidget*>("servers")->setCurrentCell(1, 0); // the XFER server
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(button()->toolTip(), "Live data needs an ISI server");
}

TEST_F(LiveCommand, SaysSoWhenTheViewerCannotBeStarted) {
    open(kLiveCases[0]);
    // Makes the start fail after the window is open. The failure must give exactly one message, of
    // which only the beginning is compared.
    prompts_.startSucceeds = false;
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_TRUE(prompts_.messages[0].text.startsWith("Failed to run Vantler!"));
}

// Live for data that stopped coming long ago: the question says how old the newest sample of the
// marked channels is (their data times asked of the server first), and the answer decides;
// data within the bound (a seam, an hour by default) open without a question.
struct StaleCase {
    const char* name;
    int lang;
    double age;           // seconds from the newest sample to now
    double bound;         // the seams' liveStaleSeconds
    const char* question; // %1 the server, %2 the newest sample, %3 how long ago; null: none
    // Whole units, rounded down: 6 * 365.25 = 2191.5 days reads "2191 days", and 5.5 hours reads
    // "5 h".
    const char* ago;
    // Has no effect without a question: "within the hour" holds false here and still expects the
    // viewer to start.
    bool answer;
    bool started;
};

// The last sample of PAR1.BHZ in the simulator: 40 per second for three hours.
constexpr double kNewest = 1609459200.0 + 3 * 3600 - 0.025;

// clang-format off
const StaleCase kStaleCases[] = {
    {"years old, declined", 0, 6 * 365.25 * 86400, 3600,
     "The newest data of the marked channels on %1 end at %2, %3 ago: a live view may show "
     "nothing new. Open it anyway?", "2191 days", false, false},
    {"years old, opened in russian", 1, 6 * 365.25 * 86400, 3600,
     "Последние данные отмеченных каналов на %1 заканчиваются в %2, %3 назад: в реальном "
     "времени новых данных может не оказаться. Всё равно открыть?", "2191 сут.", true, true},
    {"hours old", 0, 5.5 * 3600, 3600,
     "The newest data of the marked channels on %1 end at %2, %3 ago: a live view may show "
     "nothing new. Open it anyway?", "5 h", true, true},
    {"within the hour", 0, 1800, 3600, nullptr, nullptr, false, true},
    {"beyond a shorter bound", 0, 1800, 600,
     "The newest data of the marked channels on %1 end at %2, %3 ago: a live view may show "
     "nothing new. Open it anyway?", "30 min", false, false},
};
// clang-format on

void PrintTo(const StaleCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveStale : public MainWindowTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(LiveStale, AsksBeforeOpeningDataThatStoppedLongAgo) {
    const StaleCase& c = GetParam();
    const int port = startServer(Isi);
    writeIni(QStringList{"[-CONFIG-]", "SERVER=127.0.0.1", QStringLiteral("LANG=%1").arg(c.lang),
                         "[IDA SERVERS]"} +
             serverLines(1, "sim", "127.0.0.1", port, PROTOCOL_ISI));
    seams_.liveStaleSeconds = c.bound;
    // Now is counted from the newest sample, so the age is exact and does not depend on the day
    // the test runs. The lambda keeps its own copy of the age.
    seams_.clock = [age = c.age] { return kNewest + age; };
    openWindow();
    // No catalogue is written in this test, so the query has to fill the tables from the simulator
    // before anything can be marked.
    ui(*window_).queryButton->click();
    auto* channels = window_->findChild<QTableWidget*>("IDC_CHAN");
    setChecked(ui(*window_).IDC_STA, stationRow("PAR1"), 1, true);
    const int row = channelRow(channels, "PAR1", "BHZ", "  ");
    // Stops if BHZ is not listed, before the row is used to set a mark.
    ASSERT_GE(row, 0);
    setChecked(channels, row, 0, true);
    // Has to be set before the click, because the question is asked and answered while the click
    // is handled.
    prompts_.confirmAnswer = c.answer;
    auto* live = window_->findChild<QPushButton*>("liveButton");
    ASSERT_TRUE(live->isEnabled());
    QTest::mouseClick(live, Qt::LeftButton);
    if (c.question) {
        ASSERT_EQ(prompts_.confirmations.size(), 1u);
        EXPECT_EQ(prompts_.confirmations[0].text,
                  QString::fromUtf8(c.question)
                      .arg(QStringLiteral("127.0.0.1:%1 (ISI)").arg(port), formatTime(kNewest, 0),
                           QString::fromUtf8(c.ago)));
    } else {
        EXPECT_TRUE(prompts_.confirmations.empty());
    }
    EXPECT_EQ(prompts_.started.size(), c.started ? 1u : 0u);
    EXPECT_TRUE(prompts_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LiveStale, ::testing::ValuesIn(kStaleCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             // Commas have to go as well: "years old, declined" becomes
                             // "years_old__declined".
                             std::replace(n.begin(), n.end(), ',', '_');
                             return n;
                         });

} // namespace
