// Captions, tool tips, headers and message texts of the main window in both languages, and the
// options command that switches language and time format.
#include "MainWindowFixture.h"

#include "tests/support/InLanguage.h"

#include "config/InterfaceLanguage.h"
#include "ui/DateTimeEdit.h"
#include "ui/WindowTexts.h"
#include "ui/configDlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// A widget, found by its Qt object name, with the caption and tool tip expected in each language.
// The strings are narrow UTF-8 literals, so they go through QString::fromUtf8 before a comparison;
// a plain conversion would depend on Qt's defaults for the Cyrillic ones.
struct Caption {
    const char* object;
    const char* english;
    const char* englishTip; // null: not checked
    const char* russian;
    // Null under the same condition as englishTip: a row of kCaptions gives both tips or neither,
    // so a widget is checked for its tip in both languages or in none.
    const char* russianTip;
};

// clang-format off
const Caption kCaptions[] = {
    {"addSButton", "+", "Add a new server", "+", "Добавить новый сервер"},
    {"delSButton", "-", "Remove a selected server", "-", "Удалить выбранный сервер"},
    {"groupBox1", "Stations", nullptr, "Станции", nullptr},
    {"UnSelectAllStaButton", "Unselect all", "Unselect all station", "Убрать все",
     "Снять выделение со всех станций"},
    {"SelectAllStaButton", "Select all", "Select all station", "Выбрать все",
     "Выбрать все станции"},
    {"groupBox2", "Stations && Channels", nullptr, "Станции и каналы", nullptr},
    // Tool tips say what a button does, and name its shortcut.
    {"selectWildButton", "Select channels with wildcards",
     "Mark the channels shown whose code matches a mask such as BH? or *Z",
     "Выбрать каналы по шаблону",
     "Отметить показанные каналы, код которых подходит под шаблон, например BH? или *Z"},
    {"resetButton3", "Clear", "Unmark every channel shown in the table", "Убрать выделение",
     "Снять отметки со всех каналов, показанных в таблице"},
    {"groupBox4", "Configuration", nullptr, "Конфигурация", nullptr},
    {"groupBox3", "Time interval", nullptr, "Временной интервал", nullptr},
    {"endTimeLabel", "End time", nullptr, "Время конца", nullptr},
    {"startTimeLabel", "Start time", nullptr, "Время начала", nullptr},
    {"getDataButton", "Get data",
     "Fetch the marked channels over the time interval into a wfdisc table (Ctrl+G)",
     "Получить данные",
     "Получить данные отмеченных каналов за временной интервал в таблицу wfdisc (Ctrl+G)"},
    {"queryButton", "Query\nserver", "Ask the current server for its stations and channels (Ctrl+Q)",
     "Запросить\nсервер", "Запросить у текущего сервера его станции и каналы (Ctrl+Q)"},
    {"queryTimeButton", "Update times",
     "Ask the server for the first and last data time of each channel (Tbeg, Tend)",
     "Обновить времена", "Запросить у сервера время начала и конца данных каждого канала"},
    {"configButton", "Options", "Language, time format and byte order of the data files",
     "Настройки", "Язык, формат времени и порядок байтов в файлах данных"},
    {"editServLabel", "Edit", nullptr, "Редактировать", nullptr},
};

// The column titles expected of one table, left to right. The lists are compared whole, so a
// column added, removed or moved in the window needs the same change in both languages here.
struct Headers {
    const char* table;
    QStringList english;
    QStringList russian;
};

// The first title of IDC_STA is two spaces and must match exactly. Lcode and SpS read the same in
// both languages.
const Headers kHeaders[] = {
    {"servers", {"Server's name", "NRTS Server", "Port", "Protocol", "Network"},
     {"Имя сервера", "Сервер NRTS", "Порт", "Протокол", "Сеть"}},
    {"IDC_STA", {"  ", "Station"}, {"  ", "Станция"}},
    {"IDC_CHAN", {"Station", "Channel", "Lcode", "SpS", "Tbeg", "Tend"},
     {"Станция", "Канал", "Lcode", "SpS", "Начало данных", "Конец данных"}},
};
// clang-format on

QString captionOf(QWidget* widget) {
    // QWidget has no common caption property, so the text is read through the class that owns it.
    // The QAbstractButton case covers push buttons, radio buttons and check boxes alike.
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    // ADD_FAILURE records the failure and carries on, which a function with a return value needs:
    // the fatal macros can be used only where the function returns void. The empty string returned
    // then differs from each caption in kCaptions as well.
    ADD_FAILURE() << "no caption for " << widget->objectName().toStdString();
    return QString();
}

// Collects the message texts of one language in the order of kEnglishMessages and
// kRussianMessages. noChannel has to stay first, because expectLanguage takes element 0 as the
// message that "Get data" shows.
QStringList messageTexts(int language) {
    // WindowTexts::current() takes no language argument, so it is called inside inLanguage, which
    // receives the language wanted.
    const WindowTexts t = inLanguage(language, [] { return WindowTexts::current(); });
    return {t.noChannel,  t.wrongInterval, t.fileCaption,   t.fileFilter,  t.loadError,
            t.duplicates, t.replace,       t.folderCaption, t.replaceFiles};
}

// The order is that of messageTexts. The %1 and %2 stay in the expected strings because the texts
// are compared as templates, before a file name or a count is filled in; a translation that loses
// a placeholder therefore fails here.
const QStringList kEnglishMessages = {"No channel selected",
                                      "Wrong time interval",
                                      "Choose a file",
                                      "wfdisc files (*.wfdisc)",
                                      "Load Config from NRTS server error",
                                      "Identical servers found. Only one copy is left",
                                      "%1 already exists. Replace it?",
                                      "Choose a folder for the miniSEED files",
                                      "%1 already holds %2 of the selected channels' miniSEED "
                                      "files. Replace them?"};
// Element by element the counterpart of kEnglishMessages. The placeholders %1 and %2 must keep
// their meaning when the word order changes, since they are filled by number and not by position.
const QStringList kRussianMessages = {"Ни один канал не выбран",
                                      "Неверно задан временной интервал",
                                      "Выберите файл",
                                      "Файлы wfdisc (*.wfdisc)",
                                      "Ошибка при загрузке конфигурации с NRTS-сервера",
                                      "Найдены одинаковые серверы. Оставлен только один экземпляр",
                                      "Файл %1 уже существует. Заменить его?",
                                      "Выберите папку для файлов miniSEED",
                                      "В папке %1 уже есть файлы miniSEED выбранных каналов: "
                                      "%2. Заменить их?"};

// Every caption, tool tip, header and message of the window is the one of `language` (the
// window has no channel marked; prompts records its messages).
void expectLanguage(ParvaneDlg& w, int language, PromptRecorder& prompts) {
    // The title and the icon text are the same in both languages, so they are compared without
    // looking at `language`. The version macro is a string literal that the compiler joins to the
    // text before it.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Parvane qt v" PARVANE_VERSION));
    EXPECT_EQ(w.windowIconText(), "Parvane qt");
    for (const Caption& c : kCaptions) {
        // Adds the object name to the failures reported in this round; without it a mismatch would
        // show two texts but not the widget they belong to.
        SCOPED_TRACE(c.object);
        QWidget* widget = w.findChild<QWidget*>(c.object);
        // A fatal assertion leaves this function but not the test that called it, so the caller
        // goes on with its own checks after a missing widget.
        ASSERT_NE(widget, nullptr);
        // `language` is used as a truth value: 0 selects the English column and 1 the Russian one.
        EXPECT_EQ(captionOf(widget), QString::fromUtf8(language ? c.russian : c.english));
        const char* tip = language ? c.russianTip : c.englishTip;
        if (tip) {
            EXPECT_EQ(widget->toolTip(), QString::fromUtf8(tip));
        }
    }
    for (const Headers& h : kHeaders) {
        SCOPED_TRACE(h.table);
        auto* table = w.findChild<QTableWidget*>(h.table);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(headerTexts(table), language ? h.russian : h.english);
    }
    // Compares the nine templates as one list, including those that no step of these tests brings
    // up in a box.
    EXPECT_EQ(messageTexts(language), language ? kRussianMessages : kEnglishMessages);
    // The window's messages are those: with no channel marked, "Get data" says so.
    QTest::mouseClick(ui(w).getDataButton, Qt::LeftButton);
    // Must be fatal: back() on an empty container is undefined behaviour. The last message is
    // taken, not the first, so that boxes recorded earlier in the same test do not matter.
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text, messageTexts(language).value(0));
}

// The parameter is the value written to LANG in the settings file: 0 for English, 1 for Russian.
class Captions : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(Captions, EveryWidgetSpeaksTheConfiguredLanguage) {
    // The settings are written before the window opens, so this covers the language chosen at
    // start-up. A change of language in an open window is covered by the options tests below.
    writeIni({"[-CONFIG-]", QStringLiteral("LANG=%1").arg(GetParam())});
    ParvaneDlg& w = openWindow();
    expectLanguage(w, GetParam(), prompts_);
}

// The generator turns the parameter into the suffix of the test name, so 0 runs as
// Languages/Captions.EveryWidgetSpeaksTheConfiguredLanguage/English.
INSTANTIATE_TEST_SUITE_P(Languages, Captions, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Russian" : "English"; });

// Sets the two globals directly and calls languageChange() itself, without the options dialog, so
// that a format the dialog does not produce can be tried too.
TEST_F(MainWindowTest, TheFormatLabelNamesEachTimeFormatInEachLanguage) {
    struct Label {
        int format;
        int language;
        const char* text;
    };
    // The order of the rows matters at the end: format 7 expects the text left on the label by the
    // row {2, 1} just before it. Placed after {0, 1}, the same row would have to expect the text
    // of format 0.
    const Label labels[] = {
        {0, 0, "MM.DD.YYYY hour:min:sec"}, {1, 0, "YYYY.DDD hour:min:sec"},
        {2, 0, "hour:min:sec DD/MM/YYYY"}, {0, 1, "ММ.ДД.ГГГГ час:мин:сек"},
        {1, 1, "ГГГГ.ДДД час:мин:сек"},    {2, 1, "час:мин:сек ДД/ММ/ГГГГ"},
        {7, 1, "час:мин:сек ДД/ММ/ГГГГ"}, // another format keeps the text
    };
    ParvaneDlg& w = openWindow();
    for (const Label& l : labels) {
        // Both globals are set before the call, because the label depends on the pair.
        timeFormat = l.format;
        lang = l.language;
        w.languageChange();
        EXPECT_EQ(ui(w).timeFormattextLabel->text(), QString::fromUtf8(l.text))
            << "format " << l.format << " language " << l.language;
    }
}

TEST_F(MainWindowTest, AcceptedOptionsChangeLanguageAndTimeFormatAtOnce) {
    ParvaneDlg& w = openWindow();
    // The digits are typed in the order of format 0, month first: 06 15 2021 12 34 56 becomes
    // 06.15.2021 12:34:56.
    typeTime(ui(w).startTime, "06152021123456");
    typeTime(ui(w).endTime, "06152021133456");
    ASSERT_EQ(ui(w).startTime->text(), "06.15.2021 12:34:56");
    // Registered before the click that opens the dialog, because that click does not return until
    // the dialog is closed. Registered afterwards, the actions would come too late and the test
    // would hang.
    whenModal<configDlg>([](configDlg& d) {
        d.chlang->setCurrentIndex(1);
        // The button names count from 1 and the timeFormat values from 0, so TIMEFORMAT3 gives
        // format 2.
        d.TIMEFORMAT3->click();
        d.SPARCBYTEORDER->click();
        d.ButtonOK->click();
    });
    QTest::mouseClick(ui(w).configButton, Qt::LeftButton);
    // Makes sure that the dialog really appeared and was operated; otherwise the checks below
    // would fail without pointing at the cause.
    ASSERT_TRUE(modalActionsDone());

    EXPECT_EQ(lang, 1);
    EXPECT_EQ(timeFormat, 2);
    EXPECT_EQ(outputByteOrder, 1);
    expectLanguage(w, 1, prompts_);
    EXPECT_EQ(ui(w).timeFormattextLabel->text(), "час:мин:сек ДД/ММ/ГГГГ");
    EXPECT_EQ(ui(w).startTime->format(), 2);
    EXPECT_EQ(ui(w).endTime->format(), 2);
    // The same moment rewritten, not retyped: 06.15.2021 12:34:56 in format 0 becomes 12:34:56
    // 15/06/2021 in format 2. Both editors have to follow the new format.
    EXPECT_EQ(ui(w).startTime->text(), "12:34:56 15/06/2021");
    EXPECT_EQ(ui(w).endTime->text(), "13:34:56 15/06/2021");
}

TEST_F(MainWindowTest, CancelledOptionsLeaveTheTypedTimesAlone) {
    ParvaneDlg& w = openWindow();
    typeTime(ui(w).startTime, "0615"); // half typed: not a time yet
    typeTime(ui(w).endTime, "06152021133456");
    // Remembered as the editor shows it, since a half typed time has no complete form to write
    // down here. Such a text is the one at risk: converting it through a time value and back would
    // lose the digits.
    const QString start = ui(w).startTime->text();
    // The dialog is changed before it is cancelled, so there is something to discard: language 1
    // and format 1 must not reach the globals.
    whenModal<configDlg>([](configDlg& d) {
        d.chlang->setCurrentIndex(1);
        d.TIMEFORMAT2->click();
        d.ButtonCANCEL->click();
    });
    QTest::mouseClick(ui(w).configButton, Qt::LeftButton);
    ASSERT_TRUE(modalActionsDone());

    EXPECT_EQ(lang, 0);
    EXPECT_EQ(timeFormat, 0);
    expectLanguage(w, 0, prompts_);
    EXPECT_EQ(ui(w).startTime->text(), start);
    EXPECT_EQ(ui(w).endTime->text(), "06.15.2021 13:34:56");
}

// Qt's own dialogs speak the interface language too: the window loads Qt's catalogue for it,
// and the options switch it back and forth.
TEST_F(MainWindowTest, QtsOwnDialogsSpeakTheInterfaceLanguage) {
    // The texts expected from Qt's own widgets. The ampersands mark the keyboard mnemonics and
    // belong to the text that text() returns.
    struct Texts {
        int language;
        const char* yes;
        const char* no;
        const char* fileName; // the file dialog's label of the name field
    };
    // Russian, English, then Russian again. The first round checks the catalogue loaded at
    // start-up, the second that it is taken out, the third that it can be loaded once more.
    const Texts languages[] = {{1, "&Да", "&Нет", "&Имя файла:"},
                               {0, "&Yes", "&No", "File &name:"},
                               {1, "&Да", "&Нет", "&Имя файла:"}};
    writeIni({"[-CONFIG-]", QStringLiteral("LANG=%1").arg(languages[0].language)});
    ParvaneDlg& w = openWindow();
    for (const Texts& t : languages) {
        SCOPED_TRACE(t.language);
        // True in the second and third rounds only; in the first the settings file has already set
        // the language of that row.
        if (lang != t.language) {
            whenModal<configDlg>([&t](configDlg& d) {
                d.chlang->setCurrentIndex(t.language);
                d.ButtonOK->click();
            });
            QTest::mouseClick(ui(w).configButton, Qt::LeftButton);
        }
        // Both dialogs are built anew in each round, after the switch, so their texts are looked
        // up in the language now in force.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(t.yes));
        EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8(t.no));
        QFileDialog files(&w);
        // A native dialog has no Qt child widgets, so the label searched for below would not
        // exist.
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto* nameLabel = files.findChild<QLabel*>("fileNameLabel");
        ASSERT_NE(nameLabel, nullptr);
        EXPECT_EQ(nameLabel->text(), QString::fromUtf8(t.fileName));
    }
    // The rounds end in Russian, and Qt's translators are installed in the application, not in the
    // window. Going back to language 0 keeps that from reaching the tests that run later in the
    // same process.
    useConfiguredLanguage(0);
}

} // namespace

namespace {

// The shortcuts the tool tips name: Ctrl+G runs the get-data command, Ctrl+Q queries the server.
TEST_F(MainWindowTest, CtrlGGetsDataAndCtrlQQueriesTheServer) {
    // With a closed port the query fails by itself, which is enough to show that the shortcut
    // started it.
    writeIni(listHeader("127.0.0.1") +
             serverLines(1, "s", "127.0.0.1", closedPort(), PROTOCOL_ISI));
    ParvaneDlg& w = openWindow();
    // Qt delivers a shortcut only in the active window, so the key presses have to wait for the
    // activation.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    QTest::keyClick(&w, Qt::Key_G, Qt::ControlModifier);
    // Keeps processing events until the box is recorded, so the check does not depend on the
    // command having run before keyClick returns.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompts_.messages.empty(); }));
    EXPECT_EQ(prompts_.messages[0].text, "No channel selected");

    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    // The message of Ctrl+G stays recorded, so the one of Ctrl+Q is the second.
    ASSERT_TRUE(QTest::qWaitFor([this] { return prompts_.messages.size() == 2; }));
    // Just the first line is compared here; the line after it names the server and the cause,
    // which depend on the port.
    EXPECT_TRUE(prompts_.messages[1].text.startsWith("Load Config from NRTS server error\n"))
        << prompts_.messages[1].text.toStdString();
}

} // namespace
