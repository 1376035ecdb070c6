// The window's place ("WINDOW") and the column widths ("Columns Width") as read at start-up and
// written at shutdown. The placement arithmetic itself is tested on its own (ui_placement); the
// offscreen platform has one screen.
#include "MainWindowFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTableWidget>

namespace {

// The ini keeps a table's widths in this form: {80, 100, 60} becomes 80,100,60.
QString joined(const QList<int>& values) {
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(',');
}

// The two geometries differ in each value (5 and 7, 6 and 8, 950 and 960, 420 and 430), so a test
// can tell which group a written number came from.
QStringList windowLines(const char* state) {
    return {"[WINDOW]",      QStringLiteral("winstate=%1").arg(state),
            "monitor=0",     "winx=5",
            "winy=6",        "winwidth=950",
            "winheight=420", "mx=7",
            "my=8",          "mwidth=960",
            "mheight=430"};
}

TEST_F(MainWindowTest, ANormalWindowWritesItsOwnPlaceAsItsNormalGeometry) {
    writeIni(windowLines("norm"));
    ParvaneDlg& w = openWindow();
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    // Measured on the live window before it closes, not copied from the ini lines, so the test
    // holds even where start-up moves or resizes the window.
    const QStringList place = {QString::number(w.x()), QString::number(w.y()),
                               QString::number(w.width()), QString::number(w.height())};
    closeWindow();

    const IniSection window = section(readIni(), "WINDOW");
    EXPECT_EQ(window.value("winstate"), "norm");
    EXPECT_EQ(window.value("monitor"), "0");
    EXPECT_EQ(QStringList({window.value("winx"), window.value("winy"), window.value("winwidth"),
                           window.value("winheight")}),
              place);
    // The 7, 8, 960 and 430 read at start-up are not carried over: they give way to the same place
    // as above.
    EXPECT_EQ(QStringList({window.value("mx"), window.value("my"), window.value("mwidth"),
                           window.value("mheight")}),
              place);
}

TEST_F(MainWindowTest, AMaximizedWindowWritesItsScreenAndKeepsTheSavedNormalGeometry) {
    writeIni(windowLines("max"));
    ParvaneDlg& w = openWindow();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    closeWindow();

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const IniSection window = section(readIni(), "WINDOW");
    EXPECT_EQ(window.value("winstate"), "max");
    EXPECT_EQ(window.value("monitor"), "0");
    EXPECT_EQ(QStringList({window.value("winx"), window.value("winy"), window.value("winwidth"),
                           window.value("winheight")}),
              QStringList({QString::number(area.left()), QString::number(area.top()),
                           QString::number(area.width()), QString::number(area.height())}));
    // The normal geometry comes through unchanged from the ini, so maximizing does not lose the
    // size to restore to.
    EXPECT_EQ(QStringList({window.value("mx"), window.value("my"), window.value("mwidth"),
                           window.value("mheight")}),
              QStringList({"7", "8", "960", "430"}));
}

TEST_F(MainWindowTest, ColumnWidthsSetOnlyTheColumnsGivenAsNumbers) {
    ParvaneDlg& reference = openWindow();
    const QList<int> channelDefaults = columnWidths(ui(reference).IDC_CHAN);
    const QList<int> serverDefaults = columnWidths(ui(reference).servers);
    closeWindow();
    writeIni({"[Columns Width]", "Width=80,x,60", "Serv_width="});

    ParvaneDlg& w = openWindow();
    // Entries go by position: 80 sets column 0, x is no number and leaves column 1 at its default,
    // 60 still reaches column 2, and columns beyond the list keep theirs.
    QList<int> expected = channelDefaults;
    expected[0] = 80;
    expected[2] = 60;
    // If a default already were 80 or 60, the comparison below could pass without the ini having
    // had an effect.
    ASSERT_NE(channelDefaults[0], 80);
    ASSERT_NE(channelDefaults[2], 60);
    EXPECT_EQ(columnWidths(ui(w).IDC_CHAN), expected);
    EXPECT_EQ(columnWidths(ui(w).servers), serverDefaults);
    closeWindow();

    const IniSection columns = section(readIni(), "Columns Width");
    // Shutdown writes the defaults too, so the partial list and the empty server entry both come
    // back filled in.
    EXPECT_EQ(columns.value("Width"), joined(expected));
    EXPECT_EQ(columns.value("Serv_width"), joined(serverDefaults));
}

} // namespace
