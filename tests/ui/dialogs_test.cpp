/*
 * Drives the configuration and wildcard dialogs as an operator would and checks their captions and
 * what they leave behind. A test sets the process-wide settings, builds a dialog, and passes
 * runDialog() a function that finds widgets by object name, changes them and clicks a button. The
 * settings or the mask are then compared with the expected values. The fixture restores the
 * settings after each test, because the dialogs read and write the same variables as the rest of
 * the process.
 */
#include "config/AppConfig.h"
#include "ui/configDlg.h"
#include "ui/parvaneWcard.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Finds a widget by the object name the dialogs give it; fails the test when it is missing.
template <class W> W* child(QObject& dialog, const char* name) {
    W* widget = dialog.findChild<W*>(name);
    // ADD_FAILURE is used here because the ASSERT macros return without a value, which does not
    // compile in a function that returns a pointer.
    if (!widget)
        ADD_FAILURE() << "no widget " << name;
    return widget;
}

// Runs the dialog's own event loop, as the main window does, with `operate` acting as the
// operator once the dialog is up. Returns what exec() returns.
int runDialog(QDialog& dialog, const std::function<void()>& operate) {
    // The zero timer fires only once exec() has started its event loop, so operate meets a running
    // dialog. exec() blocks until the dialog closes: operate must end by clicking a button that
    // closes it, or the test hangs.
    QTimer::singleShot(0, &dialog, operate);
    return dialog.exec();
}

// Each test starts from the defaults and leaves the process-wide values as it found them.
class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        // TearDown() reads these back by position, so the order here and there must stay the same.
        saved = {lang, timeFormat, outputByteOrder, outputFormat};
        lang = 0;
        timeFormat = 0;
        outputByteOrder = 0;
        outputFormat = 0;
    }
    void TearDown() override {
        lang = saved[0];
        timeFormat = saved[1];
        outputByteOrder = saved[2];
        outputFormat = saved[3];
    }

private:
    std::array<int, 4> saved{};
};

using ConfigDlgTest = DialogTest;

// The captions of the dialog in one language. The tables below fill it by position, so a new
// member needs its text at the same place in both of them.
struct ConfigCaptions {
    const char *title, *interfaceBox, *language, *english, *russian, *byteOrderBox, *little, *big,
        *timeFormatBox, *format1, *format2, *format3, *outputFormat, *ok, *cancel;
};

const ConfigCaptions ENGLISH_CONFIG = {"Parvane Configuration",
                                       "Program's interface",
                                       "Language",
                                       "English (английский)",
                                       "Russian (русский)",
                                       "Output byte order",
                                       "little-endian (intel)",
                                       "big-endian (sparc)",
                                       "Time format",
                                       "MM.DD.YYYY hour:min:sec",
                                       "YYYY.DDD hour:min:sec",
                                       "hour:min:sec DD/MM/YYYY",
                                       "Output format:",
                                       "OK",
                                       "Cancel"};

// The byte order names and "OK" are the same as in English. The two language names swap roles:
// each entry gives the name in the current language first and the other form in brackets.
const ConfigCaptions RUSSIAN_CONFIG = {"Настройки Parvane",
                                       "Интерфейс программы",
                                       "Язык",
                                       "Английский (English)",
                                       "Русский (Russian)",
                                       "Порядок байт результата",
                                       "little-endian (intel)",
                                       "big-endian (sparc)",
                                       "Формат времени",
                                       "ММ.ДД.ГГГГ час:мин:сек",
                                       "ГГГГ.ДДД час:мин:сек",
                                       "час:мин:сек ДД/ММ/ГГГГ",
                                       "Формат вывода:",
                                       "OK",
                                       "Отмена"};

// Compares each caption with the table. It can be called on a fresh dialog or from inside a
// running one, which is how the language switch is checked.
void expectCaptions(configDlg& dlg, const ConfigCaptions& c) {
    EXPECT_EQ(dlg.windowTitle(), utf8(c.title));
    EXPECT_EQ(child<QGroupBox>(dlg, "GroupBox0")->title(), utf8(c.interfaceBox));
    EXPECT_EQ(child<QLabel>(dlg, "langLabel")->text(), utf8(c.language));
    QComboBox* chlang = child<QComboBox>(dlg, "chlang");
    // Checked before the items are read. A failed ASSERT leaves only this function; the calling
    // test goes on with its own checks.
    ASSERT_EQ(chlang->count(), 2);
    EXPECT_EQ(chlang->itemText(0), utf8(c.english));
    EXPECT_EQ(chlang->itemText(1), utf8(c.russian));
    EXPECT_EQ(child<QGroupBox>(dlg, "buttonGroup1")->title(), utf8(c.byteOrderBox));
    EXPECT_EQ(child<QRadioButton>(dlg, "INTELBYTEORDER")->text(), utf8(c.little));
    EXPECT_EQ(child<QRadioButton>(dlg, "SPARCBYTEORDER")->text(), utf8(c.big));
    EXPECT_EQ(child<QGroupBox>(dlg, "buttonGroup2")->title(), utf8(c.timeFormatBox));
    EXPECT_EQ(child<QRadioButton>(dlg, "TIMEFORMAT1")->text(), utf8(c.format1));
    EXPECT_EQ(child<QRadioButton>(dlg, "TIMEFORMAT2")->text(), utf8(c.format2));
    EXPECT_EQ(child<QRadioButton>(dlg, "TIMEFORMAT3")->text(), utf8(c.format3));
    EXPECT_EQ(child<QLabel>(dlg, "outputFormatLabel")->text(), utf8(c.outputFormat));
    QComboBox* format = child<QComboBox>(dlg, "outputFormat");
    ASSERT_EQ(format->count(), 2);
    // The format names are not translated, so they are written here and not in the caption tables.
    EXPECT_EQ(format->itemText(0), "wfdisc");
    EXPECT_EQ(format->itemText(1), "miniSEED");
    EXPECT_EQ(child<QPushButton>(dlg, "ButtonOK")->text(), utf8(c.ok));
    EXPECT_EQ(child<QPushButton>(dlg, "ButtonCANCEL")->text(), utf8(c.cancel));
}

TEST_F(ConfigDlgTest, OpensInTheProgramsLanguage) {
    {
        configDlg dlg(nullptr, nullptr, true);
        expectCaptions(dlg, ENGLISH_CONFIG);
        EXPECT_EQ(child<QComboBox>(dlg, "chlang")->currentIndex(), 0);
    }
    // Both 1 and 2 count as Russian, and both select entry 1 of the language list.
    for (int russian : {1, 2}) {
        lang = russian;
        configDlg dlg(nullptr, nullptr, true);
        expectCaptions(dlg, RUSSIAN_CONFIG);
        EXPECT_EQ(child<QComboBox>(dlg, "chlang")->currentIndex(), 1);
    }
}

// The captions are checked while the dialog is still open, so the switch has to work without OK.
// Cancel must then leave lang at the 0 set by SetUp(), although the dialog was already showing
// Russian.
TEST_F(ConfigDlgTest, RussianSwitchRetitlesAtOnceAndCancelKeepsEnglish) {
    configDlg dlg(nullptr, nullptr, true);
    const int result = runDialog(dlg, [&] {
        child<QComboBox>(dlg, "chlang")->setCurrentIndex(1);
        expectCaptions(dlg, RUSSIAN_CONFIG);
        child<QPushButton>(dlg, "ButtonCANCEL")->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(lang, 0);
}

TEST_F(ConfigDlgTest, OkTakesTheChosenLanguageByteOrderAndTimeFormat) {
    // The radio buttons are numbered from 1 and the values from 0: timeFormat 1 opens with
    // TIMEFORMAT2 checked, and a click on TIMEFORMAT3 stores 2. Starting from 1 instead of the
    // default 0 also shows that the dialog reads the current value.
    timeFormat = 1;
    configDlg dlg(nullptr, nullptr, true);
    const int result = runDialog(dlg, [&] {
        EXPECT_TRUE(child<QRadioButton>(dlg, "TIMEFORMAT2")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(dlg, "INTELBYTEORDER")->isChecked());
        child<QComboBox>(dlg, "chlang")->setCurrentIndex(1);
        child<QRadioButton>(dlg, "TIMEFORMAT3")->click();
        child<QRadioButton>(dlg, "SPARCBYTEORDER")->click();
        child<QPushButton>(dlg, "ButtonOK")->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(lang, 1);
    EXPECT_EQ(timeFormat, 2);
    // SPARCBYTEORDER stands for 1, INTELBYTEORDER for 0.
    EXPECT_EQ(outputByteOrder, 1);
}

// Moves three settings away from their starting 0 before Cancel, so a dialog that wrote a value at
// the click and not at OK would fail here.
TEST_F(ConfigDlgTest, CancelLeavesEveryValueAlone) {
    configDlg dlg(nullptr, nullptr, true);
    runDialog(dlg, [&] {
        child<QRadioButton>(dlg, "TIMEFORMAT3")->click();
        child<QRadioButton>(dlg, "SPARCBYTEORDER")->click();
        child<QComboBox>(dlg, "outputFormat")->setCurrentIndex(1);
        child<QPushButton>(dlg, "ButtonCANCEL")->click();
    });
    EXPECT_EQ(timeFormat, 0);
    EXPECT_EQ(outputByteOrder, 0);
    EXPECT_EQ(outputFormat, 0);
}

TEST_F(ConfigDlgTest, OkTakesTheChosenOutputFormatBothWays) {
    for (const int chosen : {1, 0}) {
        // Starts from the opposite value, so each pass must really change something: the first
        // goes from 0 to 1, the second from 1 to 0.
        outputFormat = 1 - chosen;
        configDlg dlg(nullptr, nullptr, true);
        QComboBox* format = child<QComboBox>(dlg, "outputFormat");
        EXPECT_EQ(format->currentIndex(), 1 - chosen);
        runDialog(dlg, [&] {
            format->setCurrentIndex(chosen);
            child<QPushButton>(dlg, "ButtonOK")->click();
        });
        EXPECT_EQ(outputFormat, chosen);
    }
}

// Settings can hold numbers the dialog has no button for. Such a value must survive OK unchanged
// when the operator picks nothing, and not be replaced by a default.
TEST_F(ConfigDlgTest, ValuesOutOfRangeCheckNothingAndOkKeepsThem) {
    // {timeFormat, outputByteOrder and outputFormat}
    const int outOfRange[][2] = {{3, 2}, {-1, -1}, {7, 5}};
    // The first row is one past the last valid value (2 for the time format, 1 for the other two),
    // the second is one below the first valid value, and the third is far outside.
    for (const auto& values : outOfRange) {
        timeFormat = values[0];
        outputByteOrder = values[1];
        outputFormat = values[1];
        configDlg dlg(nullptr, nullptr, true);
        for (const char* name :
             {"TIMEFORMAT1", "TIMEFORMAT2", "TIMEFORMAT3", "INTELBYTEORDER", "SPARCBYTEORDER"})
            EXPECT_FALSE(child<QRadioButton>(dlg, name)->isChecked()) << name;
        // An index of -1 means that a QComboBox has no current entry.
        EXPECT_EQ(child<QComboBox>(dlg, "outputFormat")->currentIndex(), -1);
        EXPECT_EQ(runDialog(dlg, [&] { child<QPushButton>(dlg, "ButtonOK")->click(); }),
                  QDialog::Accepted);
        EXPECT_EQ(timeFormat, values[0]);
        EXPECT_EQ(outputByteOrder, values[1]);
        EXPECT_EQ(outputFormat, values[1]);
    }
}

using WildcardTest = DialogTest;

// The first dialog lives in its own block and is gone before the language changes; the second is
// built afterwards and must come up in Russian. "OK" stays the same in both.
TEST_F(WildcardTest, CaptionsInBothLanguages) {
    {
        parvaneWcard dlg;
        EXPECT_EQ(dlg.windowTitle(), "Select channels");
        EXPECT_EQ(child<QLabel>(dlg, "wcLabel")->text(),
                  "Enter wildcards mask (*, ?, [0-9], [a-z])");
        EXPECT_EQ(child<QPushButton>(dlg, "ButtonOK")->text(), "OK");
        EXPECT_EQ(child<QPushButton>(dlg, "ButtonCANCEL")->text(), "Cancel");
    }
    lang = 1;
    parvaneWcard dlg;
    EXPECT_EQ(dlg.windowTitle(), utf8("Выберите каналы"));
    EXPECT_EQ(child<QLabel>(dlg, "wcLabel")->text(),
              utf8("Введите маску шаблона (*, ?, [0-9], [a-z])"));
    EXPECT_EQ(child<QPushButton>(dlg, "ButtonOK")->text(), "OK");
    EXPECT_EQ(child<QPushButton>(dlg, "ButtonCANCEL")->text(), utf8("Отмена"));
}

// What the main window does with the dialog: the mask changes only when OK closes it.
QString editMask(const QString& current, const QString& typed, const char* button) {
    parvaneWcard dlg;
    dlg.setMask(current);
    QString mask = current;
    const int result = runDialog(dlg, [&] {
        // The field must show the mask given to setMask() before anything is typed over it.
        EXPECT_EQ(child<QLineEdit>(dlg, "wc")->text(), current);
        child<QLineEdit>(dlg, "wc")->setText(typed);
        child<QPushButton>(dlg, button)->click();
    });
    // After Cancel the dialog still holds the typed text, so the result of exec() has to decide
    // whether mask() is read.
    if (result == QDialog::Accepted)
        mask = dlg.mask();
    return mask;
}

TEST_F(WildcardTest, OkStoresTheTypedMaskAndCancelKeepsTheOldOne) {
    EXPECT_EQ(editMask("BH?", "[BL]H*", "ButtonOK"), "[BL]H*");
    EXPECT_EQ(editMask("BH?", "[BL]H*", "ButtonCANCEL"), "BH?");
    // An empty mask confirmed with OK is a valid answer and replaces the old one; it is not taken
    // for a cancel.
    EXPECT_EQ(editMask("BH?", "", "ButtonOK"), "");
    EXPECT_EQ(editMask("BH?", " L* ", "ButtonOK"), " L* "); // kept as typed
}

} // namespace
