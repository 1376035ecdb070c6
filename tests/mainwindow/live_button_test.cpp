// The "Live" command: enabled for an ISI server with channels marked, disabled with a reason for
// an XFER server or when nothing is marked, and a click starts the viewer (without a shell)
// following the marked channels of the current server.
#include "MainWindowFixture.h"

#include "ui/ParvaneResults.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Each case in the table becomes a settings file and a saved channel list, the window is opened on
// them, and the button is compared with what the case expects. The fixture's open() does this
// set-up and must run before button(), which searches the window held in window_. Clicks are
// judged by what prompts_ recorded: the command lines started and the messages shown. A subclass
// reuses the same helpers for the tests that need no case table.
struct LiveCase {
    const char* name;
    int lang;
    const char* current; // the host of the current server: 127.0.0.1 ISI, 127.0.0.2 XFER
    bool marked;         // channels are marked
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
    void open(const LiveCase& c) {
        // Both servers are listed in every case, so SERVER alone decides which one is current; the
        // two hosts differ so that the match cannot be ambiguous.
        writeIni(QStringList{"[-CONFIG-]", QStringLiteral("SERVER=%1").arg(c.current),
                             QStringLiteral("LANG=%1").arg(c.lang), "[IDA SERVERS]"} +
                 serverLines(1, "isi", "127.0.0.1", 4000, PROTOCOL_ISI) +
                 serverLines(2, "xfer", "127.0.0.2", 4001, PROTOCOL_XFER));
        // The first entry of each list is the station and the rest are its channels; a trailing
        // star is a mark and "/10" a location code. In the unmarked case KBS keeps its star while
        // its channels have none, so a marked station alone must not enable the button.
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
    ASSERT_NE(button(), nullptr);
    EXPECT_EQ(button()->isEnabled(), c.enabled);
    EXPECT_EQ(button()->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(button()->toolTip(), QString::fromUtf8(c.tooltip));
    // Qt does not deliver a click to a disabled button, so the disabled cases must start nothing.
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_EQ(prompts_.started.size(), c.enabled ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LiveButton, ::testing::ValuesIn(kLiveCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "isi russian" becomes "isi_russian".
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

// GoogleTest does not let TEST_F and TEST_P share a suite, hence this subclass. Its tests have no
// parameter, so they must not call GetParam() and pass a case to open() themselves.
class LiveCommand : public LiveButton {};

TEST_F(LiveCommand, StartsTheViewerOnTheMarkedChannelsOfTheCurrentServer) {
    open(kLiveCases[0]);
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(prompts_.started.size(), 1u);
    // KBS LHZ has no mark and is left out. BHN comes before BHZ although the catalogue lists them
    // the other way round, and its location code becomes a third part, "KBS.BHN.10".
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
    // This takes away the last marked channel, so the button must follow the table at once,
    // without a new query or a restart.
    setChecked(channels, channelRow(channels, "KBS", "BHZ", "  "), 0, false);
    EXPECT_FALSE(button()->isEnabled());
    setChecked(channels, channelRow(channels, "KBS", "LHZ", "  "), 0, true);
    EXPECT_TRUE(button()->isEnabled());
    window_->findChild<QTableWidget*>("servers")->setCurrentCell(1, 0); // the XFER server
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(button()->toolTip(), "Live data needs an ISI server");
}

TEST_F(LiveCommand, SaysSoWhenTheViewerCannotBeStarted) {
    open(kLiveCases[0]);
    // The window is already open with the button enabled, so the click does reach the start, and
    // the failure must give exactly one message.
    prompts_.startSucceeds = false;
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_TRUE(prompts_.messages[0].text.startsWith("Failed to run Vantler!"));
}

} // namespace
