// A time typed in full that is no real date and time: the field is marked (in the chosen
// language) while it holds it, "Get data" refuses it with the focus there, and the settings file
// keeps the last sound time window instead of a time of -1.
#include "MainWindowFixture.h"

#include "ui/DateTimeEdit.h"

#include <QPalette>
#include <QPushButton>
#include <QTest>

namespace {

struct DateCase {
    const char* name;
    int lang;
    const char* typed;   // into the start field, time format 0
    const char* tooltip; // of the marked field; null: not marked
    const char* saved;   // TIMEBEG in the settings file after the window closed
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

class DateEntry : public MainWindowTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateEntry, AnImpossibleTimeIsMarkedRefusedAndNeverSaved) {
    const DateCase& c = GetParam();
    writeIni(QStringList{"[-CONFIG-]", "SERVER=alpha", QStringLiteral("LANG=%1").arg(c.lang),
                         "TIMEBEG=1609459200", "TIMEEND=1609462800", "[IDA SERVERS]"} +
             serverLines(1, "A", "alpha", 1, 0));
    writeCatalogue({{"KBS*", "BHZ*"}});
    ParvaneDlg& w = openWindow();
    DateTimeEdit* start = ui(w).startTime;
    const QColor normal = start->palette().color(QPalette::Base);
    typeTime(start, QString::fromLatin1(c.typed).remove(u'.').remove(u':').remove(u' '));
    ASSERT_EQ(start->text(), QString::fromLatin1(c.typed));
    const bool marked = c.tooltip != nullptr;
    EXPECT_EQ(start->palette().color(QPalette::Base) != normal, marked);
    EXPECT_EQ(start->toolTip(), marked ? QString::fromUtf8(c.tooltip) : QString());

    QTest::mouseClick(ui(w).getDataButton, Qt::LeftButton);
    if (marked) {
        ASSERT_EQ(prompts_.messages.size(), 1u);
        EXPECT_TRUE(start->hasFocus());
        EXPECT_TRUE(prompts_.fileDialogs.empty());
    }
    closeWindow();
    EXPECT_EQ(section(readIni(), "-CONFIG-").value("TIMEBEG"), c.saved);
    EXPECT_EQ(section(readIni(), "-CONFIG-").value("TIMEEND"), "1609462800");
}

// clang-format off
const DateCase kDateCases[] = {
    {"impossible", 0, "13.45.2027 25:61:61", "No such date and time: this time cannot be used",
     "1609459200"},
    {"impossible russian", 1, "02.30.2021 00:00:00",
     "Такой даты и времени нет: это время использовать нельзя", "1609459200"},
    {"real", 0, "02.28.2021 23:59:59", nullptr, "1614556799"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(MainWindow, DateEntry, ::testing::ValuesIn(kDateCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

// The mark goes once the text is a real date and time again.
TEST_F(MainWindowTest, TheMarkOfAnImpossibleTimeGoesWhenItIsCorrected) {
    writeIni(listHeader("alpha") + serverLines(1, "A", "alpha", 1, 0));
    ParvaneDlg& w = openWindow();
    DateTimeEdit* end = ui(w).endTime;
    typeTime(end, "13452027256161");
    EXPECT_FALSE(end->toolTip().isEmpty());
    typeTime(end, "12312027235959");
    EXPECT_EQ(end->text(), "12.31.2027 23:59:59");
    EXPECT_TRUE(end->toolTip().isEmpty());
}

} // namespace
