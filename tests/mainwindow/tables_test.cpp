// The station and channel tables over a catalogue read from the settings file: checking
// stations, marking channels by hand, by the buttons and by a wildcard mask, the filter line,
// the count line and what each row shows.
#include "MainWindowFixture.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "tests/support/StreamCases.h"
#include "ui/DateTimeEdit.h"
#include "ui/parvaneWcard.h"
#include "util/util.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTest>

#include <ostream>

namespace {

// KBS is checked, with BHZ marked.
const QList<QStringList> kCatalogue = {
    {"ARU", "BHE:40", "BHN:40", "BHZ:40"},
    {"KBS*", "BHZ:20*", "HHZ/00:100", "LHZ:1", "SHZ:0", "bhn:20"},
    {"KIEV", "BHZ:20", "EHZ:100"},
    {"OBN", "BHE:20", "BHN:20", "BHZ:20"},
};

// Opens the window over kCatalogue, works the tables through their widgets and reads the outcome
// from the widgets and from the catalogue. The helpers follow window_, so a window has to be open
// before they are used.
class Tables : public MainWindowTest {
protected:
    // Both writes have to come before openWindow(), as the window reads the settings and the
    // catalogue when it starts.
    ParvaneDlg& open(const QString& sort = "0,asc") {
        writeIni({"[-CONFIG-]", "chan_sort=" + sort});
        writeCatalogue(kCatalogue);
        return openWindow();
    }
    void checkStation(const QString& code, bool checked) {
        const int row = stationRow(code);
        ASSERT_GE(row, 0) << code.toStdString();
        setChecked(ui(*window_).IDC_STA, row, 1, checked);
    }
    void markChannel(const QString& station, const QString& channel, bool marked) {
        // Two spaces stand for no location code, so a channel with one, such as HHZ/00, is not
        // found by this helper.
        const int row = channelRow(ui(*window_).IDC_CHAN, station, channel, "  ");
        ASSERT_GE(row, 0) << station.toStdString() << " " << channel.toStdString();
        setChecked(ui(*window_).IDC_CHAN, row, 0, marked);
    }
    // "STA CHN" of each channel of the catalogue whose flag is set.
    QStringList marked() const {
        // Reads the flags in the catalogue, not the table, so channels of unchecked stations are
        // included, in catalogue order.
        QStringList out;
        for (const CNRTSSTAINFO* s : window_->catalogue().stations)
            for (const CNRTSCHANINFO* c : s->channels)
                if (c->selected)
                    out.append(s->name + ' ' + c->name);
        return out;
    }
    // Codes of the checked stations, in table order.
    QStringList checkedStations() const {
        QStringList out;
        for (int row = 0; row < ui(*window_).IDC_STA->rowCount(); ++row)
            if (ui(*window_).IDC_STA->item(row, 1)->checkState() == Qt::Checked)
                out.append(ui(*window_).IDC_STA->item(row, 1)->text());
        return out;
    }
    // "STA CHN+" (marked) or "STA CHN-" of each row of the channel table.
    QStringList channelRows() const {
        QStringList out;
        const QTableWidget* t = ui(*window_).IDC_CHAN;
        for (int row = 0; row < t->rowCount(); ++row)
            out.append(t->item(row, 0)->text() + ' ' + t->item(row, 1)->text() +
                       (t->item(row, 0)->checkState() == Qt::Checked ? '+' : '-'));
        return out;
    }
    // True when the station's row shows the red flag (any opaque pixel: the other picture is
    // fully transparent).
    bool flagged(const QString& code) const {
        const QImage image =
            ui(*window_).IDC_STA->item(stationRow(code), 0)->icon().pixmap(10, 10).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    }
};

// Uses a sort by channel code, descending, so that rows of two stations mix. New rows must be
// placed by the sort read at start-up, and unchecking must take away just the rows of that
// station, leaving the list as it was.
TEST_F(Tables, CheckingAStationAddsItsChannelsInTheStartUpSortAndUncheckingRemovesThem) {
    ParvaneDlg& w = open("1,desc");
    // Upper-case letters come before lower-case ones in the comparison, so in descending order bhn
    // stands first, before SHZ.
    const QStringList kbs = {"KBS bhn-", "KBS SHZ-", "KBS LHZ-", "KBS HHZ-", "KBS BHZ+"};
    ASSERT_EQ(channelRows(), kbs);
    EXPECT_EQ(ui(w).IDC_STA->currentRow(), stationRow("KBS"));

    checkStation("OBN", true);
    // The new rows come in front and the stable sort keeps them before equal codes.
    EXPECT_EQ(channelRows(), QStringList({"KBS bhn-", "KBS SHZ-", "KBS LHZ-", "KBS HHZ-",
                                          "OBN BHZ-", "KBS BHZ+", "OBN BHN-", "OBN BHE-"}));
    EXPECT_EQ(checkedStations(), QStringList({"KBS", "OBN"}));

    checkStation("OBN", false);
    EXPECT_EQ(channelRows(), kbs);
    EXPECT_EQ(checkedStations(), QStringList({"KBS"}));
    EXPECT_FALSE(w.catalogue().FindStation("OBN")->selected);
}

// A mark belongs to the channel in the catalogue, not to its row, so it outlives the row. The
// station's flag follows the marks as well, whether the station is checked or not.
TEST_F(Tables, AStationCheckedAgainShowsItsChannelsWithTheirMarks) {
    ParvaneDlg& w = open();
    EXPECT_TRUE(flagged("KBS"));
    EXPECT_FALSE(flagged("OBN"));
    checkStation("OBN", true);
    markChannel("OBN", "BHN", true);
    EXPECT_TRUE(flagged("OBN"));

    checkStation("OBN", false);
    EXPECT_EQ(channelRow(ui(w).IDC_CHAN, "OBN", "BHN", "  "), -1);
    EXPECT_TRUE(flagged("OBN")); // its channel stays marked
    checkStation("OBN", true);
    EXPECT_EQ(channelRows(), QStringList({"KBS BHZ+", "KBS HHZ-", "KBS LHZ-", "KBS SHZ-",
                                          "KBS bhn-", "OBN BHE-", "OBN BHN+", "OBN BHZ-"}));
    markChannel("OBN", "BHN", false);
    EXPECT_FALSE(flagged("OBN"));
    EXPECT_EQ(marked(), QStringList({"KBS BHZ"}));
}

TEST_F(Tables, SelectAllShowsEachStationOnceAndUnselectAllHidesEveryone) {
    ParvaneDlg& w = open();
    QTest::mouseClick(ui(w).SelectAllStaButton, Qt::LeftButton);
    EXPECT_EQ(checkedStations(), QStringList({"ARU", "KBS", "KIEV", "OBN"}));
    const QStringList rows = channelRows();
    // 3 channels of ARU, 5 of KBS, 2 of KIEV and 3 of OBN. KBS was already checked before the
    // click, so adding it again would repeat its rows; the set has the same size only if no row is
    // repeated.
    EXPECT_EQ(rows.size(), 13);
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), 13);

    QTest::mouseClick(ui(w).UnSelectAllStaButton, Qt::LeftButton);
    EXPECT_TRUE(checkedStations().isEmpty());
    EXPECT_EQ(ui(w).IDC_CHAN->rowCount(), 0);
    for (const CNRTSSTAINFO* s : w.catalogue().stations)
        EXPECT_FALSE(s->selected) << s->name.toStdString();
    EXPECT_EQ(marked(), QStringList({"KBS BHZ"})); // marks survive
}

struct WildCase {
    const char* mask;
    QStringList marked;
};

void PrintTo(const WildCase& c, std::ostream* os) {
    *os << c.mask;
}

class Wildcards : public Tables, public ::testing::WithParamInterface<WildCase> {};

// ARU, KBS and KIEV are checked; OBN's channels are not shown and so never marked.
TEST_P(Wildcards, TheMaskMarksMatchingShownChannelsWithoutRegardToCase) {
    open();
    checkStation("ARU", true);
    checkStation("KIEV", true);
    // runWildcard() returns the mask the dialog shows on opening; a string is entered and
    // accepted, nullptr cancels. Each call therefore reports what the calls before it left behind.
    EXPECT_EQ(runWildcard(""), QString()); // the first dialog offers the saved (empty) mask
    ASSERT_EQ(marked(), QStringList({"KBS BHZ"}));
    EXPECT_EQ(runWildcard(nullptr), ""); // the mask offered next

    EXPECT_EQ(runWildcard(GetParam().mask), "");
    EXPECT_EQ(marked(), GetParam().marked);
    EXPECT_EQ(runWildcard(nullptr), GetParam().mask);
    // The table must agree with the catalogue in both directions: the listed channels carry a
    // plus, the others a minus. chopped(1) drops that sign, so "KBS BHZ+" is looked up as "KBS
    // BHZ".
    for (const QString& row : channelRows()) {
        const QString name = row.chopped(1);
        EXPECT_EQ(row.endsWith('+'), GetParam().marked.contains(name)) << row.toStdString();
    }

    // A cancelled dialog offers the last mask and changes nothing.
    EXPECT_EQ(runWildcard(nullptr), GetParam().mask);
    // Asked again, since the offer of one dialog shows the effect of the cancel before it.
    EXPECT_EQ(runWildcard(nullptr), GetParam().mask);
    EXPECT_EQ(marked(), GetParam().marked);
}

// A mask adds marks and takes none away: KBS BHZ stays in the lists of "HH" and "[!B]HZ", which do
// not match it. HHZ of KBS has location 00 and is still found by "*Z", so the mask is held against
// the channel code alone.
const WildCase kWildCases[] = {
    {"bh?", {"ARU BHE", "ARU BHN", "ARU BHZ", "KBS BHZ", "KBS bhn", "KIEV BHZ"}},
    {"*Z", {"ARU BHZ", "KBS BHZ", "KBS HHZ", "KBS LHZ", "KBS SHZ", "KIEV BHZ", "KIEV EHZ"}},
    {"[es]h[z]", {"KBS BHZ", "KBS SHZ", "KIEV EHZ"}},
    {"HH", {"KBS BHZ"}}, // the whole code must match
    {"[!B]HZ", {"KBS BHZ", "KBS HHZ", "KBS LHZ", "KBS SHZ", "KIEV EHZ"}}, // a negated set
};

INSTANTIATE_TEST_SUITE_P(Masks, Wildcards, ::testing::ValuesIn(kWildCases),
                         [](const auto& info) { return testsupport::caseName(info.param.mask); });

// OBN BHZ is marked and then hidden by unchecking its station, which gives a mark the button must
// not reach. Before the click the count is KBS BHZ, KBS LHZ and OBN BHZ, 3 channels in 2 stations
// with 1 hidden; after it OBN BHZ is left.
TEST_F(Tables, ClearUnmarksTheShownChannelsOnlyAndTheCountKeepsTheHiddenOnes) {
    ParvaneDlg& w = open();
    checkStation("OBN", true);
    markChannel("OBN", "BHZ", true);
    checkStation("OBN", false);
    markChannel("KBS", "LHZ", true);
    EXPECT_EQ(w.countSelectedChannels(), 3);
    EXPECT_EQ(ui(w).selectedCountLabel->text(),
              "3 channels in 2 stations will be fetched (1 of them in unchecked stations)");

    QTest::mouseClick(ui(w).resetButton3, Qt::LeftButton);
    EXPECT_EQ(checkedStations(), QStringList({"KBS"}));
    for (const QString& row : channelRows())
        EXPECT_TRUE(row.endsWith('-')) << row.toStdString();
    EXPECT_EQ(marked(), QStringList({"OBN BHZ"}));
    EXPECT_EQ(w.countSelectedChannels(), 1);
    EXPECT_FALSE(flagged("KBS"));
    EXPECT_TRUE(flagged("OBN"));
    EXPECT_EQ(ui(w).selectedCountLabel->text(),
              "1 channel in 1 station will be fetched (1 of them in unchecked stations)");
}

// The count line takes the plural form each number asks for, in each language.
struct CountCase {
    int language;
    QStringList marks; // "STA CHN" marked, in this order, after unmarking KBS BHZ
    const char* line;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.line;
}

class CountLine : public Tables, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountLine, TakesThePluralFormOfEachNumber) {
    const CountCase& c = GetParam();
    lang = c.language;
    writeIni({"[-CONFIG-]", QStringLiteral("LANG=%1").arg(c.language)});
    writeCatalogue(kCatalogue);
    ParvaneDlg& w = openWindow();
    // Takes away the mark that came with the catalogue, so the count starts at 0 and holds the
    // case's marks alone.
    markChannel("KBS", "BHZ", false);
    for (const QString& mark : c.marks) {
        const QStringList parts = mark.split(' ');
        // The station comes first, as its channels have no rows before that. A station named twice
        // is set to checked again, not toggled.
        checkStation(parts[0], true);
        markChannel(parts[0], parts[1], true);
    }
    EXPECT_EQ(ui(w).selectedCountLabel->text(), QString::fromUtf8(c.line));
}

// English needs two forms, Russian three: 1 канал, 3 канала, 5 каналов, and 0 takes the form of 5.
// The two numbers in a line pick their forms separately, so 3 channels in 2 stations joins канала
// with станций.
const CountCase kCountCases[] = {
    {0, {}, "0 channels in 0 stations will be fetched"},
    {0, {"KBS LHZ"}, "1 channel in 1 station will be fetched"},
    {0, {"ARU BHE", "ARU BHN", "KBS LHZ"}, "3 channels in 2 stations will be fetched"},
    {1, {}, "К получению: 0 каналов с 0 станций"},
    {1, {"KBS LHZ"}, "К получению: 1 канал с 1 станции"},
    {1, {"ARU BHE", "ARU BHN", "KBS LHZ"}, "К получению: 3 канала с 2 станций"},
    {1,
     {"ARU BHE", "ARU BHN", "ARU BHZ", "KIEV BHZ", "KIEV EHZ"},
     "К получению: 5 каналов с 2 станций"},
};

INSTANTIATE_TEST_SUITE_P(Numbers, CountLine, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) {
                             return (info.param.language == 0 ? "English_" : "Russian_") +
                                    testsupport::caseName(info.param.line);
                         });

// Space checks a station, or marks a channel, from whichever cell of its row has the focus.
TEST_F(Tables, SpaceTogglesTheRowsCheckBoxFromAnyCell) {
    ParvaneDlg& w = open();
    ui(w).IDC_STA->setFocus();
    ui(w).IDC_STA->setCurrentCell(stationRow("OBN"), 0); // the flag column
    QTest::keyClick(ui(w).IDC_STA, Qt::Key_Space);
    EXPECT_EQ(checkedStations(), QStringList({"KBS", "OBN"}));
    EXPECT_EQ(channelRow(ui(w).IDC_CHAN, "OBN", "BHN", "  ") >= 0, true);
    ui(w).IDC_STA->setCurrentCell(stationRow("OBN"), 1); // the check box itself: one toggle only
    // Qt's delegate toggles a checkable cell on Space by itself; a second toggle by the table
    // would undo it and leave OBN checked.
    QTest::keyClick(ui(w).IDC_STA, Qt::Key_Space);
    EXPECT_EQ(checkedStations(), QStringList({"KBS"}));

    ui(w).IDC_CHAN->setFocus();
    for (int column : {3, 0}) {
        ui(w).IDC_CHAN->setCurrentCell(channelRow(ui(w).IDC_CHAN, "KBS", "LHZ", "  "), column);
        QTest::keyClick(ui(w).IDC_CHAN, Qt::Key_Space);
    }
    EXPECT_EQ(marked(), QStringList({"KBS BHZ"})); // marked from column 3, unmarked from 0
    ui(w).IDC_CHAN->setCurrentCell(channelRow(ui(w).IDC_CHAN, "KBS", "SHZ", "  "), 5);
    QTest::keyClick(ui(w).IDC_CHAN, Qt::Key_Space);
    EXPECT_EQ(marked(), QStringList({"KBS BHZ", "KBS SHZ"}));
}

// The catalogue gives no times, so columns 4 and 5 stay empty, and a rate of 0 shows as a dash
// instead of "0.00".
TEST_F(Tables, ARowShowsRateLocationAndNoUnknownTimes) {
    ParvaneDlg& w = open();
    struct Row {
        const char* channel;
        const char* location;
        const char* rate;
    };
    const Row expected[] = {{"BHZ", "  ", "20.00"},
                            {"HHZ", "00", "100.00"},
                            {"LHZ", "  ", "1.00"},
                            {"SHZ", "  ", "-"},
                            {"bhn", "  ", "20.00"}};
    ASSERT_EQ(ui(w).IDC_CHAN->rowCount(), 5);
    for (const Row& r : expected) {
        SCOPED_TRACE(r.channel);
        const int row = channelRow(ui(w).IDC_CHAN, "KBS", r.channel, r.location);
        ASSERT_GE(row, 0);
        EXPECT_EQ(ui(w).IDC_CHAN->item(row, 3)->text(), r.rate);
        EXPECT_EQ(ui(w).IDC_CHAN->item(row, 4)->text(), "");
        EXPECT_EQ(ui(w).IDC_CHAN->item(row, 5)->text(), "");
        // Flags are compared whole: of these two cells the first alone has a check box, and
        // neither has ItemIsEditable, so a double click opens no editor in them.
        EXPECT_EQ(ui(w).IDC_CHAN->item(row, 0)->flags(),
                  Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        EXPECT_EQ(ui(w).IDC_CHAN->item(row, 1)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
}

TEST_F(Tables, ADoubleClickOutsideTheTimeColumnsChangesNoEditor) {
    ParvaneDlg& w = open();
    // Format 0 puts the month first: 06.15.2021 12:34:56. A start unlike the default makes an
    // overwritten editor show up.
    typeTime(ui(w).startTime, "06152021123456");
    const QString start = ui(w).startTime->text();
    const QString end = ui(w).endTime->text();
    for (int column = 0; column < 4; ++column) {
        doubleClickCell(ui(w).IDC_CHAN, 0, column);
        EXPECT_EQ(ui(w).startTime->text(), start) << column;
        EXPECT_EQ(ui(w).endTime->text(), end) << column;
    }
    // Row 0 is KBS BHZ, already marked, so the list also shows that the double click on its check
    // box cell did not leave it unmarked.
    EXPECT_EQ(marked(), QStringList({"KBS BHZ"}));
}

struct FilterCase {
    const char* text;
    QStringList shown;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class Filter : public Tables, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(Filter, ShowsTheStationsThatContainOrMatchTheText) {
    ParvaneDlg& w = open();
    // The text is typed key by key, so the line passes through unfinished patterns such as "[a" on
    // its way to "[ao]*"; just the final state is checked.
    QTest::keyClicks(ui(w).staFilter, QString::fromLatin1(GetParam().text));
    QStringList shown;
    for (int row = 0; row < ui(w).IDC_STA->rowCount(); ++row)
        if (!ui(w).IDC_STA->isRowHidden(row))
            shown.append(ui(w).IDC_STA->item(row, 1)->text());
    EXPECT_EQ(shown, GetParam().shown);
}

// Text without a wildcard is looked for anywhere in the code, so "k" finds KBS and KIEV. With a
// wildcard the whole code must match, so "*s" finds KBS by its last letter and "[!ak]*" leaves out
// ARU, KBS and KIEV. Case does not count either way.
const FilterCase kFilterCases[] = {
    {"", {"ARU", "KBS", "KIEV", "OBN"}},
    {"k", {"KBS", "KIEV"}},
    {"Ie", {"KIEV"}},
    {"*s", {"KBS"}},
    {"o?n", {"OBN"}},
    {"[ao]*", {"ARU", "OBN"}},
    {"[!ak]*", {"OBN"}},
    {"x", {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, Filter, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return testsupport::caseName(info.param.text); });

// The shared table of code patterns, typed into the filter line over stations of the table's
// codes: a pattern shows the codes it matches as a whole, a plain word those that hold it.
TEST_F(Tables, TheFilterMatchesPatternsAsEveryProgramDoes) {
    QList<QStringList> stations;
    QStringList codes;
    static const QRegularExpression stationCode(QStringLiteral("^[A-Za-z0-9]{1,7}$"));
    for (const testsupport::CodePatternCase& c : testsupport::codePatternCases()) {
        const QString code = QString::fromLatin1(c.code);
        // A code that repeats an earlier one apart from case is left out, so the first spelling
        // gets the row.
        if (stationCode.match(code).hasMatch() && !codes.contains(code, Qt::CaseInsensitive)) {
            codes.append(code);
            stations.append({code, "BHZ:20"});
        }
    }
    writeIni({"[-CONFIG-]"});
    writeCatalogue(stations);
    ParvaneDlg& w = openWindow();
    int checkedCases = 0;
    for (const testsupport::CodePatternCase& c : testsupport::codePatternCases()) {
        const int row = stationRow(QString::fromLatin1(c.code));
        // This contains() does respect case, so a spelling dropped above is skipped, even if a row
        // is found for it.
        if (!codes.contains(QString::fromLatin1(c.code)) || row < 0)
            continue;
        const QString pattern = QString::fromLatin1(c.pattern);
        ui(w).staFilter->setText(pattern);
        // The shared table says whether a pattern matches the whole code. A plain word also shows
        // codes that merely contain it, so there the answer is worked out here: "HZ" would show
        // "BHZ", though the two are not equal.
        const bool shown = utilGlobHasWildcard(c.pattern)
                               ? c.matches
                               : QString::fromLatin1(c.code).contains(pattern, Qt::CaseInsensitive);
        EXPECT_EQ(!ui(w).IDC_STA->isRowHidden(row), shown) << c.pattern << " over " << c.code;
        ++checkedCases;
    }
    // Guards against a loop that skips nearly everything and passes without testing.
    EXPECT_GT(checkedCases, 30);
}

// The filter "k" shows KBS and KIEV, so the buttons must leave ARU checked and OBN unchecked.
// ARU's channels also stay in the channel table while its own row is hidden.
TEST_F(Tables, TheButtonsActOnShownStationsOnlyAndHiddenOnesKeepTheirMarks) {
    ParvaneDlg& w = open();
    checkStation("ARU", true);
    markChannel("ARU", "BHE", true);
    QTest::keyClicks(ui(w).staFilter, "k");
    QTest::mouseClick(ui(w).SelectAllStaButton, Qt::LeftButton);
    EXPECT_EQ(checkedStations(), QStringList({"ARU", "KBS", "KIEV"}));

    QTest::mouseClick(ui(w).UnSelectAllStaButton, Qt::LeftButton);
    EXPECT_EQ(checkedStations(), QStringList({"ARU"}));
    EXPECT_EQ(channelRows(), QStringList({"ARU BHE+", "ARU BHN-", "ARU BHZ-"}));

    ui(w).staFilter->clear();
    EXPECT_FALSE(ui(w).IDC_STA->isRowHidden(stationRow("OBN")));
    EXPECT_EQ(marked(), QStringList({"ARU BHE", "KBS BHZ"}));
}

} // namespace
