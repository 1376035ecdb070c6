// The get-data command and the results dialog, end to end: the main window against the simulated
// server (ISI and XFER) in a scratch working folder, with the message boxes, the file dialog, the
// transfer question and the start of the viewer recorded instead of shown.
#include "config/AppConfig.h"
#include "output/WfdiscReader.h"
#include "tests/guisupport/PromptRecorder.h"
#include "tests/guisupport/WindowWidgets.h"
#include "tests/support/FastDelays.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "ui/DateTimeEdit.h"
#include "ui/ParvaneDlg.h"
#include "ui/ParvaneResults.h"
#include "ui/ResultsTransferQuestion.h"
#include "ui/SignalCloser.h"
#include "ui/TimeFormat.h"
#include "util/util.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kDataStart = 1609459200.0; // 2021-01-01 00:00:00, the simulator's first sample

// Ends the test program with a message when the scope it guards has not ended within the limit:
// a deadlock would otherwise hold the whole run. Nothing else is timed.
class HangLimit {
public:
    HangLimit(int seconds, const char* what)
        : watch_([this, seconds, what] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "hung for %d s: %s\n", seconds, what);
                  std::_Exit(1);
              }
          }) {}
    ~HangLimit() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watch_.join();
    }
    HangLimit(const HangLimit&) = delete;
    HangLimit& operator=(const HangLimit&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watch_;
};

class GetData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        seams_.prompts = &prompts_;
        lang = 0;
        timeFormat = 0;
        RetrievalSettings& s = seams_.retrieval;
        s.isi = testsupport::fastIsiParams(quietLog_.handle());
        s.xfer = testsupport::fastXferParams();
        CatalogueExchangeSettings& e = seams_.exchange;
        e.isi = testsupport::fastIsiParams(quietLog_.handle());
        e.xfer = testsupport::fastXferParams();
    }
    void TearDown() override {
        window_.reset();
        sim_.stop();
    }

    void startIsi(nrtssim::SimIsiOptions options = {}) {
        sim_.startIsi(std::move(options));
        protocol_ = PROTOCOL_ISI;
    }
    void startXfer(nrtssim::SimXferOptions options = {}) {
        sim_.startXfer(std::move(options));
        protocol_ = PROTOCOL_XFER;
    }

    // The window on the running server, queried, with the streams marked and the window set.
    void openWindow(const QStringList& streams, double beg, double end) {
        QFile ini(QStringLiteral("Parvane.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[-CONFIG-]\nSERVER=127.0.0.1\n\n[IDA SERVERS]\n"
                                 "server1=127.0.0.1\nserver1_port=%1\nserver1_protocol=%2\n")
                      .arg(sim_.port())
                      .arg(protocol_)
                      .toLatin1());
        ini.close();
        window_ = std::make_unique<ParvaneDlg>(seams_);
        ui(*window_).queryButton->click();
        ASSERT_GT(ui(*window_).IDC_STA->rowCount(), 0) << "the query failed";
        for (const QString& stream : streams)
            mark(stream);
        setEntryTime(*ui(*window_).startTime, beg);
        setEntryTime(*ui(*window_).endTime, end);
    }

    // Switches the open window to the language, keeping its time window, as the options
    // dialog does.
    void useLanguage(int language) {
        lang = language;
        timeBeg = entryTime(*ui(*window_).startTime);
        timeEnd = entryTime(*ui(*window_).endTime);
        window_->languageChange();
    }

    // Checks the station of "STA.CHN[.LOC]" and then the channel.
    void mark(const QString& stream) {
        const QStringList parts = stream.split(u'.');
        const QString loc = parts.value(2, QStringLiteral("  "));
        QTableWidget* stations = ui(*window_).IDC_STA;
        for (int row = 0; row < stations->rowCount(); ++row)
            if (stations->item(row, 1)->text() == parts[0])
                stations->item(row, 1)->setCheckState(Qt::Checked);
        QTableWidget* channels = ui(*window_).IDC_CHAN;
        for (int row = 0; row < channels->rowCount(); ++row) {
            if (channels->item(row, 0)->text() == parts[0] &&
                channels->item(row, 1)->text() == parts[1] && channels->item(row, 2)->text() == loc)
                channels->item(row, 0)->setCheckState(Qt::Checked);
        }
    }

    // Presses "Get data"; while the results dialog is open, `duringRun` sees it (when one opened)
    // and must close it. Returns when the command has ended.
    void getData(const std::function<void(ParvaneResults&)>& duringRun) {
        bool opened = false;
        QTimer::singleShot(0, window_.get(), [&] {
            auto* results = window_->findChild<ParvaneResults*>();
            if (!results)
                return;
            opened = true;
            duringRun(*results);
            // A check that failed before the dialog was left must not leave the test hanging.
            if (results->isVisible())
                results->close();
        });
        QTest::mouseClick(ui(*window_).getDataButton, Qt::LeftButton);
        QApplication::processEvents();
        (void)opened;
    }

    // Waits for the job, reads what the dialog shows, and leaves with Exit.
    static bool waitForEnd(ParvaneResults& results) {
        return QTest::qWaitFor([&] { return results.finished(); }, 30000);
    }

    static QStringList rowTexts(const QTableWidget* table, int row) {
        QStringList texts;
        for (int column = 0; column < table->columnCount(); ++column)
            texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return texts;
    }

    QString out(const QString& name) const { return folder_.filePath(name); }

    WorkingFolder folder_;
    PromptRecorder prompts_;
    testsupport::QuietLog quietLog_;
    WindowSeams seams_; // what the window is built with: prompts_ and shortened delays
    testsupport::IacpMinTimeout minTimeout_;
    int protocol_ = PROTOCOL_ISI;
    testsupport::SimulatedServer sim_{testsupport::SimBounds::fast()};
    std::unique_ptr<ParvaneDlg> window_;
};

// A whole retrieval over each protocol: the table lists the channel's rate, span, samples and no
// gaps in the configured time format, and "View Data" starts the viewer on exactly the table.
class FullFlow : public GetData, public ::testing::WithParamInterface<int> {};

TEST_P(FullFlow, FetchesListsAndOpensTheViewer) {
    if (GetParam() == PROTOCOL_ISI)
        startIsi();
    else
        startXfer();
    openWindow({"PAR1.BHZ", "PAR2.HNZ.00"}, kDataStart, kDataStart + 60);
    timeFormat = 1;
    prompts_.fileName = out("run");
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(waitForEnd(results));
        EXPECT_EQ(results.outputLog->text(), "Done");
        EXPECT_EQ(results.progressBar1->value(), 100);
        ASSERT_EQ(results.IDC_CHAN->rowCount(), 2);
        EXPECT_EQ(rowTexts(results.IDC_CHAN, 0),
                  QStringList({"PAR1", "BHZ", "", "40.000", formatSampleTime(kDataStart, 1),
                               formatSampleTime(kDataStart + 60, 1), "2401", "0"}));
        EXPECT_EQ(rowTexts(results.IDC_CHAN, 1).mid(0, 4),
                  QStringList({"PAR2", "HNZ", "00", "80.000"}));
        EXPECT_TRUE(results.PushButtonOK->isVisible());
        EXPECT_TRUE(results.PushButtonOK->isEnabled());
        EXPECT_FALSE(results.PushButtonSTOP->isVisible());
        QTest::mouseClick(results.PushButtonOK, Qt::LeftButton);
    });
    ASSERT_EQ(prompts_.started.size(), 1u);
    EXPECT_EQ(prompts_.started[0].mid(1), QStringList({out("run.wfdisc")}));
    ASSERT_EQ(prompts_.fileDialogs.size(), 1u);
    EXPECT_EQ(prompts_.fileDialogs[0].caption, "Choose a file");
    EXPECT_EQ(prompts_.fileDialogs[0].folder, "./");
    EXPECT_EQ(prompts_.fileDialogs[0].filter, "wfdisc files (*.wfdisc)");
    EXPECT_EQ(outputFile, out("run.wfdisc"));
    EXPECT_EQ(wfdDir, folder_.path());
    WfdiscTable table;
    QString error;
    ASSERT_TRUE(readWfdiscTable(out("run.wfdisc"), &table, &error)) << error.toStdString();
    EXPECT_EQ(table.rows.size(), 2u);
    EXPECT_TRUE(prompts_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Protocols, FullFlow, ::testing::Values(PROTOCOL_ISI, PROTOCOL_XFER),
                         [](const auto& info) {
                             return std::string(info.param == PROTOCOL_ISI ? "Isi" : "Xfer");
                         });

// A packet whose time is no valid data time is a gap in its channel's row, and the end says how
// many packets were skipped instead of a plain "Done", in both languages.
class SkippedPacket : public GetData, public ::testing::WithParamInterface<int> {};

TEST_P(SkippedPacket, EndsWithWarnings) {
    nrtssim::SimIsiOptions options;
    options.samplesPerPacket = 100;
    options.mutate = [](int index, nrtssim::OutFrame& frame) {
        if (index == 3) {
            frame.payload[16] = 0x7F; // the first-sample time: not a number
            frame.payload[17] = 0xF8;
        }
    };
    startIsi(options);
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 30);
    lang = GetParam();
    prompts_.fileName = out("run");
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(waitForEnd(results));
        EXPECT_EQ(results.outputLog->text(),
                  lang == 0
                      ? QStringLiteral("Done with warnings (packets skipped for a bad time: 1)")
                      : QString::fromUtf8("Готово с предупреждениями (пакетов пропущено из-за "
                                          "неверного времени: 1)"));
        EXPECT_EQ(results.progressBar1->value(), 100);
        ASSERT_EQ(results.IDC_CHAN->rowCount(), 1);
        EXPECT_EQ(rowTexts(results.IDC_CHAN, 0).value(7), lang == 0 ? "2.500 s" : "2.500 с")
            << "the skipped packet of 100 samples is a gap";
        EXPECT_TRUE(results.PushButtonOK->isEnabled());
        results.PushButtonCANCEL->click();
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, SkippedPacket, ::testing::Values(0, 1), [](const auto& info) {
    return std::string(info.param == 0 ? "English" : "Russian");
});

// A local file that cannot be written is shown as that, with its path and the system's reason,
// in the error colour and in the chosen language (the rows too); never as missing data.
struct LocalFailureCase {
    const char* name;
    int language;
    const char* dataFile; // %1: the data file
    const char* tempFile; // %1: the folder; a pattern
    const char* noData;
};

class LocalFailure : public GetData, public ::testing::WithParamInterface<LocalFailureCase> {};

TEST_P(LocalFailure, ADataFileIsShownWithPathAndReason) {
    const LocalFailureCase& c = GetParam();
    startIsi();
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 10);
    lang = c.language;
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), out("PAR1.BHZ.__.w")));
    prompts_.fileName = out("run");
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(waitForEnd(results));
        EXPECT_EQ(results.outputLog->text(),
                  QString::fromUtf8(c.dataFile).arg(out("PAR1.BHZ.__.w")));
        EXPECT_EQ(results.outputLog->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(rowTexts(results.IDC_CHAN, 0).mid(4, 2),
                  QStringList({QString::fromUtf8(c.noData), QString::fromUtf8(c.noData)}));
        EXPECT_FALSE(results.PushButtonOK->isEnabled());
        results.PushButtonCANCEL->click();
    });
    EXPECT_FALSE(QFileInfo::exists(out("run.wfdisc")));
}

// The folder goes away between the choice and the transfer: the temporary file that cannot be
// made is named with the system's reason.
TEST_P(LocalFailure, ATemporaryFileIsShownWithPathAndReason) {
    const LocalFailureCase& c = GetParam();
    startIsi();
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 10);
    lang = c.language;
    timeBeg = kDataStart;
    timeEnd = kDataStart + 10;
    wfdDir = out("gone");
    outputFile = out("gone/run.wfdisc");
    ServerRecord server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = sim_.port();
    ParvaneResults results(server, window_->catalogue(), seams_, window_.get());
    ASSERT_TRUE(waitForEnd(results));
    const QRegularExpression pattern(QStringLiteral("^%1$").arg(
        QString::fromUtf8(c.tempFile).arg(QRegularExpression::escape(wfdDir))));
    EXPECT_TRUE(pattern.match(results.outputLog->text()).hasMatch())
        << results.outputLog->text().toStdString();
    EXPECT_EQ(results.outputLog->palette().color(QPalette::WindowText), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LocalFailure,
    ::testing::Values(
        LocalFailureCase{"English", 0, "Data file write error: %1: No space left on device",
                         "Temporary file creation error: %1/\\d+_\\d+\\.tmp: No such file or "
                         "directory",
                         "No data"},
        LocalFailureCase{"Russian", 1,
                         "Ошибка при записи файла данных: %1: На устройстве не осталось "
                         "свободного места",
                         "Не удалось создать временный файл: %1/\\d+_\\d+\\.tmp: Нет такого "
                         "файла или каталога",
                         "Нет данных"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder of the output is checked when it is chosen, by the wfdisc file dialog and by the
// miniSEED folder chooser alike: a missing one is created when the operator agrees; one that
// cannot be made or written is refused with its path and the system's reason, in the chosen
// language, and nothing is fetched.
struct FolderCase {
    const char* name;
    int language;
    bool miniSeed;
    const char* chosen;   // below the scratch folder, which holds a file "afile"
    const char* folder;   // the folder checked, below the scratch folder
    bool answer;          // to the question whether to create it
    const char* question; // %1: the folder; null when none is asked
    const char* refusal;  // %1: the folder; null when none is shown
    bool fetched;
};

class OutputFolderChoice : public GetData, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(OutputFolderChoice, IsCheckedBeforeTheTransfer) {
    struct FormatGuard {
        ~FormatGuard() { outputFormat = 0; }
    } guard;
    const FolderCase& c = GetParam();
    startIsi();
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 10);
    useLanguage(c.language);
    outputFormat = c.miniSeed ? 1 : 0;
    QFile file(out("afile"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    prompts_.fileName = out(c.chosen);
    prompts_.confirmAnswer = c.answer;
    bool opened = false;
    getData([&](ParvaneResults& results) {
        opened = true;
        ASSERT_TRUE(waitForEnd(results));
        EXPECT_NE(results.outputLog->palette().color(QPalette::WindowText), QColor(Qt::red))
            << results.outputLog->text().toStdString();
        results.PushButtonCANCEL->click();
    });
    const QString folder = out(c.folder);
    if (c.question) {
        ASSERT_EQ(prompts_.confirmations.size(), 1u);
        EXPECT_EQ(prompts_.confirmations[0].text, QString::fromUtf8(c.question).arg(folder));
    } else {
        EXPECT_TRUE(prompts_.confirmations.empty());
    }
    if (c.refusal) {
        ASSERT_EQ(prompts_.messages.size(), 1u);
        EXPECT_EQ(prompts_.messages[0].text, QString::fromUtf8(c.refusal).arg(folder));
        EXPECT_EQ(prompts_.messages[0].icon, QMessageBox::Critical);
    } else {
        EXPECT_TRUE(prompts_.messages.empty());
    }
    EXPECT_EQ(opened, c.fetched);
    EXPECT_EQ(QFileInfo(folder).isDir(), c.fetched);
    if (c.fetched) {
        EXPECT_EQ(wfdDir, folder);
        EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty()) << "nothing written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFolderChoice,
    ::testing::Values(FolderCase{"MissingDeclined", 0, false, "new/sub/run", "new/sub", false,
                                 "The folder %1 does not exist. Create it?", nullptr, false},
                      FolderCase{"MissingCreated", 1, false, "new/sub/run", "new/sub", true,
                                 "Папка %1 не существует. Создать её?", nullptr, true},
                      FolderCase{"CannotBeCreated", 0, false, "afile/sub/run", "afile/sub", true,
                                 "The folder %1 does not exist. Create it?",
                                 "The folder %1 cannot be created: Not a directory", false},
                      FolderCase{"NoFolderRussian", 1, false, "afile/run", "afile", true, nullptr,
                                 "В папку %1 ничего нельзя записать: Это не каталог", false},
                      FolderCase{"MiniSeedNoFolder", 0, true, "afile", "afile", true, nullptr,
                                 "Nothing can be written into the folder %1: Not a directory",
                                 false},
                      FolderCase{"MiniSeedMissingCreated", 0, true, "mseed", "mseed", true,
                                 "The folder %1 does not exist. Create it?", nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The name typed in the file dialog gets ".wfdisc" unless it already ends so, in any case.
TEST_F(GetData, FileNamesEndInWfdisc) {
    startIsi();
    openWindow({"PAR1.LHZ"}, kDataStart, kDataStart + 10);
    const std::pair<const char*, const char*> cases[] = {
        {"out", "out.wfdisc"}, {"OUT.WFDISC", "OUT.WFDISC"}, {"out.wfd", "out.wfd.wfdisc"}};
    for (const auto& [typed, written] : cases) {
        prompts_.fileName = out(typed);
        getData([](ParvaneResults& results) {
            ASSERT_TRUE(waitForEnd(results));
            results.PushButtonCANCEL->click();
        });
        EXPECT_EQ(outputFile, out(written)) << typed;
        EXPECT_TRUE(QFile::exists(out(written))) << typed;
    }
}

// A cancelled file dialog fetches nothing, but the configuration and the catalogue are saved.
TEST_F(GetData, CancelledFileDialogSavesAndFetchesNothing) {
    startIsi();
    openWindow({"PAR1.BHZ"}, kDataStart + 5, kDataStart + 65);
    prompts_.fileName.clear();
    bool opened = false;
    getData([&](ParvaneResults&) { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompts_.fileDialogs.size(), 1u);
    QFile ini(QStringLiteral("Parvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("TIMEBEG=1609459205")) << text.constData();
    EXPECT_TRUE(text.contains("[-STATIONS-]")) << text.constData();
    EXPECT_EQ(QDir(folder_.path()).entryList({"*.w", "*.wfdisc"}, QDir::Files).size(), 0);
}

// The checks before anything is saved: no channel, a bad window (with the focus where to fix it).
TEST_F(GetData, RefusesNoChannelAndWrongIntervals) {
    startIsi();
    openWindow({}, kDataStart, kDataStart + 60);
    window_->show();
    getData([](ParvaneResults&) {});
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].text, "No channel selected");
    EXPECT_EQ(prompts_.messages[0].icon, QMessageBox::Critical);

    mark("PAR1.BHZ");
    struct Case {
        double beg;
        double end;
        QWidget* focus;
    };
    const Case cases[] = {{kDataStart, kDataStart, ui(*window_).endTime},
                          {kDataStart + 60, kDataStart, ui(*window_).endTime},
                          {-1, kDataStart, ui(*window_).startTime}};
    for (const Case& c : cases) {
        prompts_.messages.clear();
        setEntryTime(*ui(*window_).startTime, c.beg);
        setEntryTime(*ui(*window_).endTime, c.end);
        getData([](ParvaneResults&) {});
        ASSERT_EQ(prompts_.messages.size(), 1u);
        EXPECT_EQ(prompts_.messages[0].text, "Wrong time interval");
        EXPECT_TRUE(c.focus->hasFocus());
    }
    EXPECT_TRUE(prompts_.fileDialogs.empty());
}

// Nothing in the window: the message in red, an empty bar, "No data" times, no "View Data".
TEST_F(GetData, NoDataIsShownInRedWithoutViewData) {
    startXfer();
    openWindow({"PAR1.BHZ"}, kDataStart - 7200, kDataStart - 3600);
    lang = 1;
    prompts_.fileName = out("none");
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(waitForEnd(results));
        EXPECT_EQ(results.outputLog->text(), QString::fromUtf8("Нет данных за период"));
        EXPECT_EQ(results.outputLog->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(results.progressBar1->value(), 0);
        EXPECT_EQ(rowTexts(results.IDC_CHAN, 0).mid(4, 2),
                  QStringList({QString::fromUtf8("Нет данных"), QString::fromUtf8("Нет данных")}));
        EXPECT_FALSE(results.PushButtonOK->isEnabled());
        EXPECT_EQ(results.windowTitle(), QString::fromUtf8("Результаты"));
        results.PushButtonCANCEL->click();
    });
}

// While the job runs the dialog refuses every way of closing; Stop converts what has arrived
// and says how far the window was written, never "Done".
struct StopCase {
    const char* name;
    int language;
    const char* stopped; // %1: the latest sample, %2: the percent
};

class StopButton : public GetData, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopButton, KeepsTheDialogOpenAndConvertsWhatArrived) {
    nrtssim::SimIsiOptions options; // connection 0 answers the catalogue query
    options.faults = {{nrtssim::SimIsiFault::kNone, 0, 0},
                      {nrtssim::SimIsiFault::kStallAfter, 3, 0}};
    startIsi(options);
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 600);
    lang = GetParam().language;
    prompts_.fileName = out("stopped");
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim_.isi()->packetsSent() >= 3; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return results.outputLog->text().startsWith("PAR1:BHZ"); }, 10000));
        EXPECT_FALSE(results.PushButtonCANCEL->isEnabled());
        QTest::keyClick(&results, Qt::Key_Escape);
        results.close();
        QMetaObject::invokeMethod(&results, "reject");
        QApplication::processEvents();
        EXPECT_TRUE(results.isVisible()) << "closed while the job runs";
        results.PushButtonSTOP->click();
        ASSERT_TRUE(waitForEnd(results));
        // Three packets of 200 samples at 40 per second, of ten minutes.
        EXPECT_EQ(
            results.outputLog->text(),
            QString::fromUtf8(GetParam().stopped).arg(formatTime(kDataStart + 14.975, 0)).arg(2));
        EXPECT_EQ(results.progressBar1->value(), 2);
        EXPECT_NE(results.outputLog->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(rowTexts(results.IDC_CHAN, 0)[6], "600");
        results.close();
        EXPECT_FALSE(results.isVisible());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StopButton,
    ::testing::Values(StopCase{"English", 0, "Stopped at %1: %2 % of the window written"},
                      StopCase{"Russian", 1, "Остановлено на %1: записано %2 % интервала"}),
    [](const auto& info) { return std::string(info.param.name); });

// SIGTERM while the job runs: the job stops as by Stop, what arrived is converted, the dialog
// closes by itself once the job has finished, and then the main window closes, saving.
TEST_F(GetData, SigtermStopsTheJobConvertsWhatArrivedAndCloses) {
    nrtssim::SimIsiOptions options; // connection 0 answers the catalogue query
    options.faults = {{nrtssim::SimIsiFault::kNone, 0, 0},
                      {nrtssim::SimIsiFault::kStallAfter, 3, 0}};
    startIsi(options);
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 600);
    SignalCloser closer(window_.get());
    ASSERT_TRUE(closer.active());
    prompts_.fileName = out("stopped");
    bool closedItself = false;
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim_.isi()->packetsSent() >= 3; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return results.outputLog->text().startsWith("PAR1:BHZ"); }, 10000));
        std::raise(SIGTERM);
        closedItself = QTest::qWaitFor([&] { return !results.isVisible(); }, 30000);
        EXPECT_EQ(results.outputLog->text(), "Stopped at " + formatTime(kDataStart + 14.975, 0) +
                                                 ": 2 % of the window written");
        if (!closedItself)
            results.PushButtonSTOP->click();
    });
    EXPECT_TRUE(closedItself);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 5000));
    WfdiscTable table;
    QString error;
    ASSERT_TRUE(readWfdiscTable(out("stopped.wfdisc"), &table, &error)) << error.toStdString();
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].nsamp, 600); // three packets of 200 samples
    QFile ini(QStringLiteral("Parvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("[WINDOW]")) << "the window saved on closing";
}

// The link breaks and reconnecting fails: the operator's answer decides.
struct QuestionCase {
    const char* name;
    std::vector<QMessageBox::StandardButton> answers;
    size_t questions;
    bool rowsWritten;
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.name;
}

class TransferQuestionBox : public GetData, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(TransferQuestionBox, DecidesWhatIsConverted) {
    nrtssim::SimIsiOptions options; // holds back the rest until the server is gone
    options.faults = {{nrtssim::SimIsiFault::kNone, 0, 0},
                      {nrtssim::SimIsiFault::kStallAfter, 3, 0}};
    startIsi(options);
    seams_.retrieval.connectAttempts = 1;
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 600);
    prompts_.fileName = out("broken");
    prompts_.answers = GetParam().answers;
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return results.outputLog->text().startsWith("PAR1:BHZ"); }, 10000));
        sim_.stop();
        ASSERT_TRUE(waitForEnd(results));
        results.PushButtonCANCEL->click();
    });
    EXPECT_EQ(prompts_.questions.size(), GetParam().questions);
    EXPECT_TRUE(prompts_.questions.at(0).startsWith("NRTS server i/o error\n"));
    EXPECT_EQ(QFile::exists(out("broken.wfdisc")), GetParam().rowsWritten);
}

INSTANTIATE_TEST_SUITE_P(Answers, TransferQuestionBox,
                         ::testing::Values(QuestionCase{"Abort", {QMessageBox::Abort}, 1, false},
                                           QuestionCase{"Ignore", {QMessageBox::Ignore}, 1, true},
                                           QuestionCase{"RetryThenIgnore",
                                                        {QMessageBox::Retry, QMessageBox::Ignore},
                                                        2,
                                                        true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The viewer that cannot be started: the warning names the program tried and the setting that
// chooses another, in the chosen language, and the dialog stays open with its table.
TEST_F(GetData, ViewerThatCannotStartIsReportedAndTheTableStays) {
    startIsi();
    openWindow({"PAR1.LHZ"}, kDataStart, kDataStart + 10);
    prompts_.startSucceeds = false;
    const struct {
        int lang;
        const char* first;
        const char* setting;
    } cases[] = {{0, "Failed to run Vantler!\nTried: ", "VIEWER= in the section -CONFIG-"},
                 {1, "Не удалось запустить Vantler!\nЗапускалась программа: ",
                  "VIEWER= в разделе -CONFIG-"}};
    for (const auto& c : cases) {
        lang = c.lang;
        prompts_.messages.clear();
        prompts_.started.clear();
        prompts_.fileName = out(QStringLiteral("view%1").arg(c.lang));
        getData([&](ParvaneResults& results) {
            ASSERT_TRUE(waitForEnd(results));
            results.PushButtonOK->click();
            EXPECT_TRUE(results.isVisible());
            EXPECT_EQ(results.IDC_CHAN->rowCount(), 1);
            results.PushButtonCANCEL->click();
        });
        ASSERT_EQ(prompts_.started.size(), 1u);
        ASSERT_EQ(prompts_.messages.size(), 1u);
        const QString text = prompts_.messages[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.first) + prompts_.started[0][0]))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.setting))) << text.toStdString();
        EXPECT_EQ(prompts_.messages[0].icon, QMessageBox::Warning);
    }
}

// "View Data" of the build tree's parvane starts the build tree's vantler, beside it, on the new
// table; that viewer draws the table.
TEST_F(GetData, ViewDataOfTheBuiltProgramStartsTheBuiltViewer) {
    seams_.programFolder = QFileInfo(QStringLiteral(PARVANE_PROGRAM)).absolutePath();
    startIsi();
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 60);
    prompts_.fileName = out("built");
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(waitForEnd(results));
        results.PushButtonOK->click();
        EXPECT_FALSE(results.isVisible());
    });
    ASSERT_EQ(prompts_.started.size(), 1u);
    EXPECT_EQ(QFileInfo(prompts_.started[0][0]).canonicalFilePath(),
              QFileInfo(QStringLiteral(VANTLER_PROGRAM)).canonicalFilePath());
    EXPECT_EQ(prompts_.started[0].mid(1), QStringList({out("built.wfdisc")}));
    EXPECT_TRUE(prompts_.messages.empty());

    // The program started is the viewer: asked for a picture of the table instead of a window,
    // it draws it.
    QProcess viewer;
    viewer.start(prompts_.started[0][0],
                 QStringList({"--png", out("built.png")}) + prompts_.started[0].mid(1));
    ASSERT_TRUE(viewer.waitForFinished(60000));
    EXPECT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(out("built.png")));
}

// The viewer is the configured program when "VIEWER" is set.
TEST_F(GetData, ViewerComesFromTheConfigurationFirst) {
    QFile ini(QStringLiteral("Parvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[-CONFIG-]\nVIEWER=/opt/viewer/bin/look\n");
    ini.close();
    EXPECT_EQ(ParvaneResults::viewerProgram(QString()), "/opt/viewer/bin/look");
    ASSERT_TRUE(ini.remove());
    EXPECT_TRUE(ParvaneResults::viewerProgram(QString()).endsWith("vantler"));
}

// A gap in the data: more than one row for the channel, shown in the Gaps column in red.
TEST_F(GetData, GapsAreCountedAndShown) {
    nrtssim::SimIsiOptions options;
    options.holes = {{{"PAR1", "BHZ", ""}, 1000, 100}}; // samples 1000 to 1099 left out
    startIsi(options);
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 60);
    prompts_.fileName = out("gaps");
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(waitForEnd(results));
        const QStringList row = rowTexts(results.IDC_CHAN, 0);
        EXPECT_EQ(row[6], "2301");
        EXPECT_EQ(row[7], "2.500 s");
        EXPECT_EQ(results.IDC_CHAN->item(0, 7)->foreground().color(), QColor(Qt::red));
        results.PushButtonCANCEL->click();
    });
}

// The table shows the numbers as they were written: first and last samples with their
// fractions, the channel and the location code apart, and the time the gaps leave without
// samples, each gap listed in the cell's tool tip; in each language and for wfdisc and miniSEED.
struct NumbersCase {
    const char* name;
    int language;
    int format;       // outputFormat
    const char* gaps; // %1: the seconds
    const char* gap;  // %1 from, %2 to, %3 seconds
};

class ResultsNumbers : public GetData, public ::testing::WithParamInterface<NumbersCase> {};

TEST_P(ResultsNumbers, AreShownAsWritten) {
    struct FormatGuard {
        ~FormatGuard() { outputFormat = 0; }
    } guard;
    const NumbersCase& c = GetParam();
    startIsi();
    openWindow({"PAR4.BHZ", "PAR1.HHZ.00", "PAR2.HNZ.00"}, kDataStart, kDataStart + 1800);
    lang = c.language;
    outputFormat = c.format;
    prompts_.fileName = c.format == 0 ? out("numbers") : folder_.path();
    const nrtssim::SimChannel* hnz = nrtssim::simFindChannel("PAR2", "HNZ", "00");
    ASSERT_NE(hnz, nullptr);
    const double gapFrom = hnz->time(99999), gapTo = hnz->time(102500); // samples left out
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(waitForEnd(results));
        const QTableWidget* table = results.IDC_CHAN;
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(),
                  QString::fromUtf8(c.language == 0 ? "Channel" : "Канал"));
        EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Lcode");
        QMap<QString, QStringList> rows;
        for (int row = 0; row < table->rowCount(); ++row)
            rows[rowTexts(table, row)[0]] = rowTexts(table, row);
        EXPECT_EQ(rows["PAR4"].mid(1, 4),
                  QStringList({"BHZ", "", "20.000", formatSampleTime(kDataStart + 0.25, 0)}));
        EXPECT_TRUE(rows["PAR4"][4].endsWith("00:00:00.250")) << rows["PAR4"][4].toStdString();
        EXPECT_EQ(rows["PAR1"].mid(1, 2), QStringList({"HHZ", "00"}));
        EXPECT_EQ(rows["PAR1"][7], "0");
        EXPECT_EQ(rows["PAR2"].mid(1, 2), QStringList({"HNZ", "00"}));
        EXPECT_EQ(rows["PAR2"][7], QString::fromUtf8(c.gaps).arg("31.250"));
        int gapRow = 0;
        while (gapRow < table->rowCount() && table->item(gapRow, 0)->text() != "PAR2")
            ++gapRow;
        ASSERT_LT(gapRow, table->rowCount());
        EXPECT_EQ(table->item(gapRow, 7)->toolTip(),
                  QString::fromUtf8(c.gap).arg(formatSampleTime(gapFrom, 0),
                                               formatSampleTime(gapTo, 0), "31.250"));
        results.PushButtonCANCEL->click();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultsNumbers,
    ::testing::Values(NumbersCase{"WfdiscEnglish", 0, 0, "%1 s", "%1 to %2 (%3 s)"},
                      NumbersCase{"WfdiscRussian", 1, 0, "%1 с", "с %1 по %2 (%3 с)"},
                      NumbersCase{"MiniSeedEnglish", 0, 1, "%1 s", "%1 to %2 (%3 s)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The progress line shows the time of the last packet in the configured time format, as every
// other time of the window and the dialog.
class ProgressTime : public GetData, public ::testing::WithParamInterface<int> {};

TEST_P(ProgressTime, FollowsTheTimeFormat) {
    nrtssim::SimIsiOptions options; // connection 0 answers the catalogue query
    options.faults = {{nrtssim::SimIsiFault::kNone, 0, 0},
                      {nrtssim::SimIsiFault::kStallAfter, 3, 0}};
    startIsi(options);
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 600);
    timeFormat = GetParam();
    prompts_.fileName = out("progress");
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return results.outputLog->text().startsWith("PAR1:BHZ "); }, 10000));
        const QString shown = results.outputLog->text().mid(9);
        bool matched = false;
        for (int second = 0; second < 60 && !matched; ++second)
            matched = shown == formatTime(kDataStart + second, GetParam());
        EXPECT_TRUE(matched) << shown.toStdString();
        results.PushButtonSTOP->click();
        ASSERT_TRUE(waitForEnd(results));
        results.PushButtonCANCEL->click();
    });
}

INSTANTIATE_TEST_SUITE_P(Formats, ProgressTime, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Format" + std::to_string(info.param); });

// A retrieval that cannot connect: the last message says where it tried, over which protocol,
// why it failed (the job's reason) and how often, in the interface language.
struct ConnectCase {
    const char* name;
    int protocol;
    int language;
    const char* firstLine;
    const char* where; // %1: the port
    const char* cause; // the protocol client's reason
    const char* attempts;
};

void PrintTo(const ConnectCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectFailure : public GetData, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectFailure, TheLastMessageNamesTheCause) {
    const ConnectCase& c = GetParam();
    if (c.protocol == PROTOCOL_ISI)
        startIsi();
    else
        startXfer();
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 60);
    const int port = sim_.port();
    sim_.stop();
    seams_.retrieval.connectAttempts = 2;
    window_->setSeams(seams_);
    lang = c.language;
    prompts_.fileName = out("unreachable");
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(waitForEnd(results));
        const QStringList lines = results.outputLog->text().split(u'\n');
        EXPECT_EQ(lines.size(), 2) << results.outputLog->text().toStdString();
        EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8(c.firstLine))) << lines[0].toStdString();
        const QString second = lines.value(1);
        EXPECT_TRUE(second.startsWith(QString::fromUtf8(c.where).arg(port)))
            << second.toStdString();
        EXPECT_TRUE(second.contains(c.cause)) << second.toStdString();
        EXPECT_TRUE(second.endsWith(QString::fromUtf8(c.attempts))) << second.toStdString();
        EXPECT_EQ(results.outputLog->palette().color(QPalette::WindowText), QColor(Qt::red));
        results.PushButtonCANCEL->click();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, ConnectFailure,
    ::testing::Values(ConnectCase{"IsiEnglish", PROTOCOL_ISI, 0, "Initiate Data Request error",
                                  "127.0.0.1:%1, ISI: ", "Connection refused", "; attempts: 2"},
                      ConnectCase{"XferRussian", PROTOCOL_XFER, 1, "NRTS server connection error",
                                  "127.0.0.1:%1, XFER: ", "no peer", "; попыток: 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// An ISI retrieval from an XFER server: the last line names the system's reason and suggests the
// other protocol, as the query and parvane-cli do, in the chosen language.
struct OtherProtocolCase {
    const char* name;
    int language;
    const char* line; // %1: the port
};

class OtherProtocolRetrieval : public GetData,
                               public ::testing::WithParamInterface<OtherProtocolCase> {};

TEST_P(OtherProtocolRetrieval, SuggestsTheProtocolOfTheServer) {
    const OtherProtocolCase& c = GetParam();
    startXfer();
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 60);
    lang = c.language;
    timeBeg = kDataStart;
    timeEnd = kDataStart + 60;
    outputFile = out("other.wfdisc");
    wfdDir = folder_.path();
    seams_.retrieval.connectAttempts = 1;
    ServerRecord server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = sim_.port();
    server.protocol = PROTOCOL_ISI;
    ParvaneResults results(server, window_->catalogue(), seams_, window_.get());
    ASSERT_TRUE(waitForEnd(results));
    const QStringList lines = results.outputLog->text().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << results.outputLog->text().toStdString();
    EXPECT_EQ(lines[1], QString::fromUtf8(c.line).arg(sim_.port()));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, OtherProtocolRetrieval,
    ::testing::Values(
        OtherProtocolCase{"English", 0,
                          "127.0.0.1:%1, ISI: Protocol wrong type for socket; attempts: 1; it may "
                          "be an XFER server: choose XFER in its Protocol column"},
        OtherProtocolCase{"Russian", 1,
                          "127.0.0.1:%1, ISI: Неподдерживаемый тип протокола для сокета; "
                          "попыток: 1; возможно, это сервер XFER: выберите XFER в столбце "
                          "«Протокол»"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the table went and what each column means, with every column in sight at the dialog's
// own width, in each language and time format.
struct LayoutCase {
    const char* name;
    int language;
    int format;
    const char* pathCaption;
    const char* tbegTip;
    const char* tendTip;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultsLayout : public GetData, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ResultsLayout, ShowsTheTablePathAndEveryColumn) {
    const LayoutCase& c = GetParam();
    startIsi();
    openWindow({"PAR1.BHZ", "PAR2.HNZ.00"}, kDataStart, kDataStart + 60);
    lang = c.language;
    timeFormat = c.format;
    prompts_.fileName = out("where");
    getData([&](ParvaneResults& results) {
        auto* path = results.findChild<QLineEdit*>("wfdiscPath");
        auto* caption = results.findChild<QLabel*>("wfdiscPathLabel");
        EXPECT_TRUE(path && caption) << "no path of the table";
        if (path && caption) {
            EXPECT_EQ(caption->text(), QString::fromUtf8(c.pathCaption));
            EXPECT_EQ(path->text(), out("where.wfdisc"));
            EXPECT_TRUE(path->isReadOnly());
            path->selectAll();
            EXPECT_EQ(path->selectedText(), out("where.wfdisc"));
        }
        ASSERT_TRUE(waitForEnd(results));
        QApplication::processEvents();
        const QTableWidget* table = results.IDC_CHAN;
        EXPECT_EQ(table->horizontalHeaderItem(4)->toolTip(), QString::fromUtf8(c.tbegTip));
        EXPECT_EQ(table->horizontalHeaderItem(5)->toolTip(), QString::fromUtf8(c.tendTip));
        int columns = 0;
        for (int column = 0; column < table->columnCount(); ++column)
            columns += table->columnWidth(column);
        EXPECT_EQ(table->columnCount(), 8);
        EXPECT_LE(columns, table->viewport()->width()) << "a column is cut off";
        results.PushButtonCANCEL->click();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ResultsLayout,
    ::testing::Values(LayoutCase{"English", 0, 0,
                                 "wfdisc table:", "Start of the channel's last continuous segment",
                                 "End of the channel's last continuous segment"},
                      LayoutCase{"RussianDayOfYear", 1, 1, "Таблица wfdisc:",
                                 "Начало последнего непрерывного отрезка данных канала",
                                 "Конец последнего непрерывного отрезка данных канала"},
                      LayoutCase{"RussianDayLast", 1, 2, "Таблица wfdisc:",
                                 "Начало последнего непрерывного отрезка данных канала",
                                 "Конец последнего непрерывного отрезка данных канала"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialog destroyed while its job is on its way to, or waits in, the question after a broken
// link (the event loops ended, as on a quit): it stops the job, the question gives up unasked,
// and the destruction ends.
TEST_F(GetData, DestroyedWhileTheJobWouldAskItEnds) {
    nrtssim::SimIsiOptions options;
    options.faults = {{nrtssim::SimIsiFault::kNone, 0, 0},
                      {nrtssim::SimIsiFault::kStallAfter, 3, 0}};
    startIsi(options);
    seams_.retrieval.connectAttempts = 1;
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 600);
    timeBeg = kDataStart;
    timeEnd = kDataStart + 600;
    outputFile = out("quit.wfdisc");
    wfdDir = folder_.path();
    ServerRecord server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = sim_.port();
    auto results =
        std::make_unique<ParvaneResults>(server, window_->catalogue(), seams_, window_.get());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return results->outputLog->text().startsWith("PAR1:BHZ"); }, 10000));
    sim_.stop(); // the link breaks and cannot be repaired: the job will ask
    {
        HangLimit limit(30, "destroying the results dialog while its job asks");
        results.reset(); // no event is handled from here on: the question cannot be shown
    }
    QApplication::processEvents();
    EXPECT_TRUE(prompts_.questions.empty());
}

// With miniSEED chosen, the table lists one row per file written in the same columns, the path
// shown is the folder of the files, and "View Data" opens exactly those files.
TEST_F(GetData, MiniSeedRetrievalListsItsFilesAndOpensThem) {
    struct FormatGuard {
        ~FormatGuard() { outputFormat = 0; }
    } guard;
    startIsi();
    openWindow({"PAR1.BHZ", "PAR2.HNZ.00"}, kDataStart, kDataStart + 60);
    outputFormat = 1;
    prompts_.fileName = folder_.path(); // the folder dialog's answer
    getData([&](ParvaneResults& results) {
        ASSERT_TRUE(waitForEnd(results));
        const auto* table = results.findChild<QTableWidget*>("IDC_CHAN");
        EXPECT_EQ(results.findChild<QLabel*>("outputLog")->text(), "Done");
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(rowTexts(table, 0),
                  QStringList({"PAR1", "BHZ", "", "40.000", formatSampleTime(kDataStart, 0),
                               formatSampleTime(kDataStart + 60, 0), "2401", "0"}));
        EXPECT_EQ(rowTexts(table, 1).mid(0, 4), QStringList({"PAR2", "HNZ", "00", "80.000"}));
        EXPECT_EQ(results.findChild<QLabel*>("wfdiscPathLabel")->text(), "miniSEED folder:");
        EXPECT_EQ(table->horizontalHeaderItem(4)->toolTip(), "First sample in the file");
        EXPECT_EQ(table->horizontalHeaderItem(5)->toolTip(), "Last sample in the file");
        EXPECT_EQ(results.findChild<QLineEdit*>("wfdiscPath")->text(), folder_.path());
        auto* view = results.findChild<QPushButton*>("PushButtonOK");
        EXPECT_TRUE(view->isEnabled());
        QTest::mouseClick(view, Qt::LeftButton);
    });
    ASSERT_EQ(prompts_.started.size(), 1u);
    EXPECT_EQ(prompts_.started[0].mid(1),
              QStringList({out("XX.PAR1..BHZ.mseed"), out("XX.PAR2.00.HNZ.mseed")}));
    EXPECT_TRUE(QDir(folder_.path()).entryList({QStringLiteral("*.wfdisc")}).isEmpty());
    EXPECT_TRUE(prompts_.messages.empty());
}

// Stands in for the waits of the ISI client (its reconnect pause and IACP's retry delay): each
// wait is recorded and holds the job until the test lets it go on, so that the dialog is read
// while the job waits to reconnect. Nothing is slept.
class HeldWaits {
public:
    SleepHook hook() {
        return [this](unsigned long ms) {
            std::unique_lock<std::mutex> lock(mutex_);
            delays_.push_back(ms);
            const size_t mine = delays_.size();
            goOn_.wait(lock, [&] { return released_ >= mine || all_; });
        };
    }
    // True once the job waits in wait number n (from 1), processing events meanwhile.
    bool heldIn(size_t n) {
        return QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(mutex_);
                return delays_.size() >= n;
            },
            10000);
    }
    // Lets waits up to number n go on.
    void release(size_t n) {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = n;
        goOn_.notify_all();
    }
    // Holds no wait from now on (also the job of a test that failed).
    void releaseAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        all_ = true;
        goOn_.notify_all();
    }
    std::vector<unsigned long> delays() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return delays_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable goOn_;
    std::vector<unsigned long> delays_;
    size_t released_ = 0;
    bool all_ = false;
};

// The samples of a data file (4-byte little-endian integers) against the simulator's values of
// the stream from sample index `first` on; the count of them.
int64_t expectSimSamples(const QString& path, const char* sta, const char* chn, const char* loc,
                         int64_t first) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    int wrong = 0;
    for (int64_t k = 0; k * 4 < bytes.size(); ++k) {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + k * 4;
        const int32_t got = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                    uint32_t(p[3]) << 24);
        const int32_t expected = nrtssim::simSampleValue(sta, chn, loc, first + k);
        if (got != expected && ++wrong <= 3)
            ADD_FAILURE() << "sample " << first + k << " is " << got << ", expected " << expected;
    }
    return bytes.size() / 4;
}

// The server dies in the middle of the transfer and comes back on its port: while the client
// waits to reconnect, the dialog says so (where, which attempt comes next and when), the bar
// keeps what had arrived, and once the server has taken the rest of the request back it says
// where the transfer resumes; the transfer then ends with every sample of the window once.
struct LinkCase {
    const char* name;
    int language;
    const char* lost; // %1: the port, %2: the attempt, %3: seconds before it
    const char* resumed;
};

class LinkState : public GetData, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkState, IsShownWhileReconnectingAndTheTransferResumes) {
    const LinkCase& c = GetParam();
    nrtssim::SimIsiOptions options; // connection 0 answers the catalogue query
    options.faults = {{nrtssim::SimIsiFault::kNone, 0, 0},
                      {nrtssim::SimIsiFault::kStallAfter, 3, 0}};
    startIsi(options);
    HeldWaits waits;
    IsiConnectionParams& isi = seams_.retrieval.isi;
    isi.pauseMsec = ISI_DEFAULT_PAUSE_MS; // the program's own delays, waited through the seam
    isi.attributes.retryDelay = IACP_DEF_RETRY_DELAY;
    isi.sleeper = waits.hook();
    isi.attributes.sleeper = waits.hook();
    openWindow({"PAR1.BHZ"}, kDataStart, kDataStart + 60);
    lang = c.language;
    const int port = sim_.port();
    const QString lost = QString::fromUtf8(c.lost).arg(port);
    prompts_.fileName = out("resumed");
    getData([&](ParvaneResults& results) {
        // A check that failed leaves no job waiting or retrying without end behind.
        struct Release {
            HeldWaits& waits;
            ParvaneResults& results;
            ~Release() {
                waits.releaseAll();
                results.PushButtonSTOP_clicked();
                waitForEnd(results);
            }
        } release{waits, results};
        auto* state = results.findChild<QLabel*>("linkState");
        ASSERT_NE(state, nullptr);
        EXPECT_FALSE(state->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim_.isi()->packetsSent() >= 3; }, 10000));
        sim_.stop();

        ASSERT_TRUE(waits.heldIn(1)); // the pause before the first attempt
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->isVisible(); }, 10000));
        EXPECT_EQ(state->text(), lost.arg(1).arg(5));
        // The progress of the last packet (600 samples at 40 per second, of a minute) stays.
        EXPECT_EQ(results.outputLog->text(), "PAR1:BHZ " + formatTime(kDataStart + 14.975, 0));
        const int percent = results.progressBar1->value();
        EXPECT_EQ(percent, 24);
        waits.release(1);
        ASSERT_TRUE(waits.heldIn(2)); // the first attempt was refused
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->text() == lost.arg(2).arg(10); }, 10000))
            << state->text().toStdString();
        EXPECT_EQ(results.progressBar1->value(), percent);
        EXPECT_TRUE(results.PushButtonSTOP->isVisible());

        sim_.restart();
        waits.release(2);
        ASSERT_TRUE(waitForEnd(results));
        EXPECT_EQ(state->text(), QString::fromUtf8(c.resumed).arg(formatTime(kDataStart + 15, 0)));
        EXPECT_TRUE(state->isVisible());
        EXPECT_EQ(results.progressBar1->value(), 100);
        EXPECT_EQ(rowTexts(results.IDC_CHAN, 0).mid(6), QStringList({"2401", "0"}));
        results.PushButtonCANCEL->click();
    });
    EXPECT_EQ(waits.delays(),
              (std::vector<unsigned long>{ISI_DEFAULT_PAUSE_MS, IACP_DEF_RETRY_DELAY}));
    WfdiscTable table;
    QString error;
    ASSERT_TRUE(readWfdiscTable(out("resumed.wfdisc"), &table, &error)) << error.toStdString();
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].nsamp, 2401);
    EXPECT_EQ(expectSimSamples(out(QString::fromLatin1(table.rows[0].dfile)), "PAR1", "BHZ", "", 0),
              2401);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LinkState,
    ::testing::Values(
        LinkCase{"English", 0, "Link to 127.0.0.1:%1 lost; reconnecting (attempt %2, next in %3 s)",
                 "Reconnected; resuming at %1"},
        LinkCase{"Russian", 1,
                 "Связь с 127.0.0.1:%1 потеряна; переподключение (попытка %2, следующая через "
                 "%3 с)",
                 "Связь восстановлена; передача продолжается с %1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The question on its own: a raised stop flag ends a wait that no one answers.
TEST(ResultsQuestion, GivesUpWhenTheStopFlagIsRaised) {
    PromptRecorder prompts;
    std::atomic<int> stop{0};
    ResultsTransferQuestion question(nullptr, &stop, prompts);
    std::atomic<bool> asking{false};
    TransferQuestion::Answer answer = TransferQuestion::Retry;
    std::thread job([&] {
        asking = true;
        answer = question.ask(QStringLiteral("NRTS server i/o error"), 1);
    });
    while (!asking)
        std::this_thread::yield();
    stop = 1;
    {
        HangLimit limit(30, "a question waiting after the stop");
        job.join();
    }
    QApplication::processEvents();
    EXPECT_EQ(answer, TransferQuestion::Ignore);
    EXPECT_TRUE(prompts.questions.empty());
}

} // namespace
