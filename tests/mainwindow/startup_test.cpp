// Start-up from prepared settings files and shutdown: what the window reads, what it writes
// back, in which sections and order, and that a second start finds the state the first left.
#include "MainWindowFixture.h"

#include "ui/DateTimeEdit.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTableWidget>

#include <ostream>

namespace {

// One start-up case: the lines put under -CONFIG- before the window opens, the globals and widget
// states expected while it is open, and the pairs expected in the file after it has closed. A key
// left out of written is not checked.
struct StartCase {
    const char* name;
    QStringList ini; // "-CONFIG-" lines; none: no settings file at all
    int lang;
    int timeFormat;
    const char* wfdDir;
    int sortColumn;
    bool descending;
    const char* stationsTitle;
    const char* startText;
    const char* endText;
    // "-CONFIG-" keys and values expected after the next save.
    QList<QPair<QString, QString>> written;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const kEnglish = "Stations";
const char* const kRussian = "Станции";

// The first case fixes the defaults; the others change one group of settings and expect the rest
// to stay at them. A sort column that is not a number falls back to 0 while its direction still
// counts, so "x,desc" is saved as "0,desc"; a missing direction means ascending, so "2" becomes
// "2,asc". The times are seconds since 1970 in UTC: 1609459200 is the start of 2021, and
// 1609462861 is 3661 seconds later, hence 01:01:01.
const StartCase kStartCases[] = {
    {"NoSettingsFile",
     {},
     0,
     0,
     "./",
     0,
     false,
     kEnglish,
     "01.01.1970 00:00:00",
     "01.01.1970 00:00:01",
     {{"SERVER", "localhost"},
      {"OUTPUTBYTEORDER", "0"},
      {"TIMEFORMAT", "0"},
      {"WFDDIR", ".\\"},
      {"LANG", "0"},
      {"TIMEBEG", "0"},
      {"TIMEEND", "1"},
      {"CH_MASK", ""},
      {"chan_sort", "0,asc"}}},
    {"RussianKeptAsTwo",
     {"LANG=2"},
     2,
     0,
     "./",
     0,
     false,
     kRussian,
     "01.01.1970 00:00:00",
     "01.01.1970 00:00:01",
     {{"LANG", "2"}}},
    {"BackslashFolder",
     {"WFDDIR=C:\\data\\out"},
     0,
     0,
     "C:/data/out",
     0,
     false,
     kEnglish,
     "01.01.1970 00:00:00",
     "01.01.1970 00:00:01",
     {{"WFDDIR", "C:\\data\\out"}}},
    {"SortColumnOnly",
     {"chan_sort=2"},
     0,
     0,
     "./",
     2,
     false,
     kEnglish,
     "01.01.1970 00:00:00",
     "01.01.1970 00:00:01",
     {{"chan_sort", "2,asc"}}},
    {"SortNotANumberDescending",
     {"chan_sort=x,desc"},
     0,
     0,
     "./",
     0,
     true,
     kEnglish,
     "01.01.1970 00:00:00",
     "01.01.1970 00:00:01",
     {{"chan_sort", "0,desc"}}},
    {"SortAscendingAnyCase",
     {"chan_sort=1,ASC"},
     0,
     0,
     "./",
     1,
     false,
     kEnglish,
     "01.01.1970 00:00:00",
     "01.01.1970 00:00:01",
     {{"chan_sort", "1,asc"}}},
    {"TimeWindowInFormatTwo",
     {"TIMEFORMAT=2", "TIMEBEG=1609459200", "TIMEEND=1609462861"},
     0,
     2,
     "./",
     0,
     false,
     kEnglish,
     "00:00:00 01/01/2021",
     "01:01:01 01/01/2021",
     {{"TIMEFORMAT", "2"}, {"TIMEBEG", "1609459200"}, {"TIMEEND", "1609462861"}}},
};

class StartUp : public MainWindowTest, public ::testing::WithParamInterface<StartCase> {};

// Reading is checked against the live globals and widgets, writing against the file after the
// window has closed, because shutdown is what saves the settings. Both halves are needed: the
// folder, for one, has forward slashes in memory and backslashes in the file.
TEST_P(StartUp, ReadsTheConfigurationAndWritesItBack) {
    const StartCase& c = GetParam();
    if (!c.ini.isEmpty())
        writeIni(QStringList{"[-CONFIG-]"} + c.ini);
    ParvaneDlg& w = openWindow();

    EXPECT_EQ(lang, c.lang);
    EXPECT_EQ(timeFormat, c.timeFormat);
    EXPECT_EQ(outputByteOrder, 0);
    EXPECT_EQ(wfdDir, QString::fromUtf8(c.wfdDir));
    EXPECT_EQ(ui(w).IDC_CHAN->horizontalHeader()->sortIndicatorSection(), c.sortColumn);
    EXPECT_EQ(ui(w).IDC_CHAN->horizontalHeader()->sortIndicatorOrder(),
              c.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    EXPECT_EQ(ui(w).groupBox1->title(), QString::fromUtf8(c.stationsTitle));
    EXPECT_EQ(ui(w).startTime->format(), c.timeFormat);
    EXPECT_EQ(ui(w).startTime->text(), QString::fromUtf8(c.startText));
    EXPECT_EQ(ui(w).endTime->text(), QString::fromUtf8(c.endText));

    closeWindow();
    const IniSection config = section(readIni(), "-CONFIG-");
    for (const auto& [key, value] : c.written)
        EXPECT_EQ(config.value(key), value) << key.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SettingsFiles, StartUp, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys are found whatever their case, and a save puts each value back on the line it was read
// from. Just the start time is changed here, so timebeg shows that the lines are rewritten and the
// others show that nothing else moves.
TEST_F(MainWindowTest, HandWrittenLowerCaseKeysKeepTheirLinesOnSave) {
    writeIni({"[-CONFIG-]", "server=alpha", "lang=1", "timeformat=1", "wfddir=D:\\x", "timebeg=100",
              "timeend=200", "ch_mask=bh?", "chan_sort=3,desc", "[IDA SERVERS]", "server1_name=A",
              "server1=alpha", "server1_port=1", "server1_protocol=0"});
    ParvaneDlg& w = openWindow();
    EXPECT_EQ(lang, 1);
    EXPECT_EQ(timeFormat, 1);
    EXPECT_EQ(wfdDir, "D:/x");
    EXPECT_EQ(runWildcard(nullptr), "bh?"); // the mask the wildcard dialog offers
    EXPECT_EQ(ui(w).IDC_CHAN->horizontalHeader()->sortIndicatorSection(), 3);
    EXPECT_EQ(ui(w).IDC_CHAN->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // timebeg=100 is 1 minute 40 seconds after the epoch, and format 1 writes the date as year and
    // day of the year.
    EXPECT_EQ(ui(w).startTime->text(), "1970.001 00:01:40");
    EXPECT_EQ(ui(w).servers->currentRow(), 0);

    // The digits run year, day of the year, then time: 1970, 001, 00:03:00. That is 180 seconds,
    // which comes back below as timebeg.
    typeTime(ui(w).startTime, "1970001000300"); // 00:03:00
    closeWindow();

    const IniSection config = section(readIni(), "-CONFIG-");
    // The lines that were there keep their names and get the new values; the ones that were
    // missing are added under their own names.
    EXPECT_EQ(config.keys(), QStringList({"server", "lang", "timeformat", "wfddir", "timebeg",
                                          "timeend", "ch_mask", "chan_sort", "OUTPUTBYTEORDER",
                                          "OUTPUTFORMAT", "SERVER_NAME", "SERVER_PORT"}));
    EXPECT_EQ(config.value("server"), "alpha");
    // These two had no line in the file; their values are those of the current server's entry,
    // server1_name and server1_port.
    EXPECT_EQ(config.value("SERVER_NAME"), "A");
    EXPECT_EQ(config.value("SERVER_PORT"), "1");
    EXPECT_EQ(config.value("lang"), "1");
    EXPECT_EQ(config.value("wfddir"), "D:\\x");
    EXPECT_EQ(config.value("timebeg"), "180");
    EXPECT_EQ(config.value("timeend"), "200");
    EXPECT_EQ(config.value("chan_sort"), "3,desc");
}

// Order is tested by comparing whole key lists, so a key added, dropped or moved in the code that
// saves these sections has to be changed here as well. The window starts with a catalogue but no
// server list, which leaves it with the default server.
TEST_F(MainWindowTest, ShutdownWritesEachSectionInItsOrder) {
    writeCatalogue({{"KBS*", "BHZ*", "LHZ:1"}, {"OBN", "BHZ"}});
    ParvaneDlg& w = openWindow();
    ui(w).IDC_CHAN->setColumnWidth(1, 77);
    closeWindow();

    const IniFile file = readIni();
    const QString key = "localhost_39136_0"; // the default server's selection sections
    const QStringList names = sectionNames(file);
    ASSERT_GE(names.size(), 4);
    // Only the first three places are fixed; the four names after them are checked for presence,
    // not for order.
    EXPECT_EQ(names.mid(0, 3), QStringList({"-CONFIG-", "IDA SERVERS", "WINDOW"}));
    for (const char* other : {"Columns Width", "-STATIONS-", "KBS", "OBN"})
        EXPECT_TRUE(names.contains(other)) << other;
    // filter() keeps the names that contain the key. OBN has no star in the catalogue and so is
    // unchecked, which is why no OBN section is expected under the server.
    EXPECT_EQ(names.filter(key), QStringList({"-STATIONS-_" + key, "KBS_" + key}));

    EXPECT_EQ(
        section(file, "-CONFIG-").keys(),
        QStringList({"SERVER", "OUTPUTBYTEORDER", "TIMEFORMAT", "WFDDIR", "LANG", "OUTPUTFORMAT",
                     "TIMEBEG", "TIMEEND", "CH_MASK", "chan_sort", "SERVER_NAME", "SERVER_PORT"}));
    EXPECT_EQ(section(file, "IDA SERVERS").keys(),
              QStringList({"server1_name", "server1", "server1_port", "server1_protocol",
                           "server1_network"}));
    EXPECT_EQ(section(file, "IDA SERVERS").value("server1"), "localhost");
    EXPECT_EQ(section(file, "WINDOW").keys(),
              QStringList({"winstate", "monitor", "winx", "winy", "winwidth", "winheight", "mx",
                           "my", "mwidth", "mheight"}));
    const IniSection widths = section(file, "Columns Width");
    EXPECT_EQ(widths.keys(), QStringList({"Width", "Serv_width"}));
    EXPECT_EQ(widths.value("Width").split(',').size(), 6);
    EXPECT_EQ(widths.value("Width").split(',').value(1), "77");
    EXPECT_EQ(widths.value("Serv_width").split(',').size(), 5);
    // The checked station's selection is kept under the current server.
    EXPECT_EQ(section(file, "KBS_" + key).keys(), QStringList({"CH0", "CH0.LCODE", "N"}));
}

// What the operator would find again after a restart.
struct WindowState {
    int lang, timeFormat, order;
    QString start, end, mask;
    QStringList servers, stationChecks, channels, channelChecks;
    int currentServer, sortColumn, sortOrder;
    QList<int> channelWidths, serverWidths;

    // Compares each field; a field added to the struct has to be added here too, or a difference
    // in it would pass unnoticed.
    bool operator==(const WindowState& o) const {
        return lang == o.lang && timeFormat == o.timeFormat && order == o.order &&
               start == o.start && end == o.end && mask == o.mask && servers == o.servers &&
               stationChecks == o.stationChecks && channels == o.channels &&
               channelChecks == o.channelChecks && currentServer == o.currentServer &&
               sortColumn == o.sortColumn && sortOrder == o.sortOrder &&
               channelWidths == o.channelWidths && serverWidths == o.serverWidths;
    }
};

// GoogleTest prints both states with this when they differ. The column widths are compared but not
// printed, so two states that look alike in the message differ in a width.
std::ostream& operator<<(std::ostream& os, const WindowState& s) {
    auto list = [](const QStringList& l) { return l.join('|').toStdString(); };
    return os << "lang " << s.lang << " format " << s.timeFormat << " order " << s.order
              << " start " << s.start.toStdString() << " end " << s.end.toStdString() << " mask "
              << s.mask.toStdString() << " servers " << list(s.servers) << " current "
              << s.currentServer << " stations " << list(s.stationChecks) << " channels "
              << list(s.channels) << " marks " << list(s.channelChecks) << " sort " << s.sortColumn
              << "/" << s.sortOrder;
}

// Gives each row's text with its check state, such as "OBN+" or "KBS-". Each row must have an item
// in the column, as item() returns null for an empty cell.
QStringList checks(const QTableWidget* table, int column) {
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out.append(table->item(row, column)->text() +
                   (table->item(row, column)->checkState() == Qt::Checked ? "+" : "-"));
    return out;
}

// The state of the window; mask is the one its wildcard dialog offers.
WindowState stateOf(ParvaneDlg& w, const QString& mask) {
    WindowState s;
    s.lang = lang;
    s.timeFormat = timeFormat;
    s.order = outputByteOrder;
    s.start = ui(w).startTime->text();
    s.end = ui(w).endTime->text();
    s.mask = mask;
    for (int row = 0; row < ui(w).servers->rowCount(); ++row) {
        const ServerRecord r = w.recordOfRow(row);
        s.servers.append(
            QStringLiteral("%1 %2 %3 %4").arg(r.name, r.host).arg(r.port).arg(r.protocol));
    }
    s.currentServer = ui(w).servers->currentRow();
    // The check box sits in column 1 of the station table but in column 0 of the channel table,
    // next to the channel code in column 1.
    s.stationChecks = checks(ui(w).IDC_STA, 1);
    s.channels = columnTexts(ui(w).IDC_CHAN, 1);
    s.channelChecks = checks(ui(w).IDC_CHAN, 0);
    s.sortColumn = ui(w).IDC_CHAN->horizontalHeader()->sortIndicatorSection();
    s.sortOrder = ui(w).IDC_CHAN->horizontalHeader()->sortIndicatorOrder();
    s.channelWidths = columnWidths(ui(w).IDC_CHAN);
    s.serverWidths = columnWidths(ui(w).servers);
    return s;
}

// Moves settings and tables away from their defaults, takes a snapshot, closes, and compares it
// with a snapshot of a new window. A setting left at its default would prove little, since a start
// that ignored the file would show it too.
TEST_F(MainWindowTest, ASecondStartFindsWhatTheFirstLeft) {
    writeIni(listHeader("beta") + serverLines(1, "A", "alpha", 1, 0) +
             serverLines(2, "B", "beta", 2, 1));
    writeCatalogue({{"KBS*", "BHZ:40", "LHZ:1", "HHZ/00:100"}, {"OBN", "BHE:20", "BHZ:10"}});
    ParvaneDlg& first = openWindow();
    // Set directly in the globals; languageChange() comes before the typing, as the digits follow
    // the order of format 2: 01020304052021 is 01:02:03 04/05/2021.
    outputByteOrder = 1;
    timeFormat = 2;
    first.languageChange();
    typeTime(ui(first).startTime, "01020304052021");
    typeTime(ui(first).endTime, "01020305052021");
    // OBN has to be checked first, because its channels have no rows in the channel table until
    // then.
    setChecked(ui(first).IDC_STA, stationRow("OBN"), 1, true);
    setChecked(ui(first).IDC_CHAN, channelRow(ui(first).IDC_CHAN, "OBN", "BHE", "  "), 0, true);
    ui(first).IDC_CHAN->sortByColumn(3, Qt::DescendingOrder); // a click on the "SpS" header
    ui(first).IDC_CHAN->setColumnWidth(2, 71);
    ui(first).servers->setColumnWidth(0, 93);
    const WindowState before = stateOf(first, runWildcard(nullptr));
    // These confirm the setup: "beta" is the second server, and KBS with 3 channels and OBN with 2
    // give 5 rows.
    ASSERT_EQ(before.currentServer, 1);
    ASSERT_EQ(before.channels.size(), 5);
    closeWindow();

    ParvaneDlg& second = openWindow();
    WindowState after = stateOf(second, runWildcard(nullptr));
    // The restart sorts the rows by the order recorded from the header click.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(prompts_.messages.empty());
}

} // namespace
