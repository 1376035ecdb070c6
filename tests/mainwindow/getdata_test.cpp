// The get-data command before the retrieval starts: ".wfdisc" is appended to the name typed in
// the file dialog, and the window asks (No by default) before replacing the table it will really
// write; for miniSEED it asks for a folder, and before replacing the files there.
#include "MainWindowFixture.h"

#include "tests/support/FastDelays.h"
#include "ui/DateTimeEdit.h"
#include "ui/ParvaneResults.h"
#include "ui/TimeFormat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

constexpr double kDataStart = 1609459200.0; // the simulator's first sample

const QByteArray kOldTable = "an existing table\n";

struct ReplaceCase {
    const char* typed;
    const char* asked;   // the table the question names; null: no question
    bool answer;         // Yes
    const char* written; // the table the retrieval writes; null: no retrieval
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.typed << (c.answer ? " Yes" : " No");
}

class GetDataTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        RetrievalSettings& fast = seams_.retrieval;
        fast.isi = testsupport::fastIsiParams(nullptr);
        fast.xfer = testsupport::fastXferParams();
    }
    // Presses "Get data"; a results dialog that opens is left once its job has finished.
    // Returns whether one opened.
    bool getData() {
        bool opened = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&opened] {
            auto* results = qobject_cast<ParvaneResults*>(QApplication::activeModalWidget());
            if (results && results->finished()) {
                opened = true;
                results->PushButtonCANCEL->click();
            }
        });
        closer.start(10);
        QTest::mouseClick(ui(*window_).getDataButton, Qt::LeftButton);
        return opened;
    }
    QString tablePath(const char* name) const {
        return folder_.filePath(QString::fromLatin1(name));
    }
    QByteArray content(const char* name) const {
        QFile file(tablePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

class ReplaceTable : public GetDataTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTable, AsksAboutTheTableItWillWriteAndKeepsItOnNo) {
    const ReplaceCase& c = GetParam();
    for (const char* existing : {"t.wfdisc", "t.wfd.wfdisc"}) {
        QFile file(tablePath(existing));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldTable);
    }
    writeIni(listHeader("127.0.0.1") +
             serverLines(1, "sim", "127.0.0.1", startServer(Isi), PROTOCOL_ISI));
    ParvaneDlg& w = openWindow();
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    setChecked(ui(w).IDC_STA, stationRow("PAR1"), 1, true);
    setChecked(ui(w).IDC_CHAN, channelRow(ui(w).IDC_CHAN, "PAR1", "LHZ", "  "), 0, true);
    setEntryTime(*ui(w).startTime, kDataStart);
    setEntryTime(*ui(w).endTime, kDataStart + 10);
    prompts_.fileName = tablePath(c.typed);
    prompts_.confirmAnswer = c.answer;

    const bool ran = getData();

    if (c.asked) {
        ASSERT_EQ(prompts_.confirmations.size(), 1u);
        EXPECT_EQ(prompts_.confirmations[0].title, "Parvane");
        EXPECT_EQ(prompts_.confirmations[0].text,
                  QDir::toNativeSeparators(tablePath(c.asked)) + " already exists. Replace it?");
    } else {
        EXPECT_TRUE(prompts_.confirmations.empty());
    }
    EXPECT_EQ(ran, c.written != nullptr);
    if (c.written) {
        EXPECT_EQ(outputFile, tablePath(c.written));
    }
    for (const char* existing : {"t.wfdisc", "t.wfd.wfdisc"}) {
        const bool replaced = c.written && qstrcmp(existing, c.written) == 0;
        EXPECT_EQ(content(existing) == kOldTable, !replaced) << existing;
    }
    EXPECT_TRUE(prompts_.messages.empty());
}

const ReplaceCase kReplaceCases[] = {
    {"t", "t.wfdisc", false, nullptr},
    {"t.wfdisc", "t.wfdisc", false, nullptr},
    {"t.wfd", "t.wfd.wfdisc", false, nullptr},
    // Another name on a file system that tells letter cases apart.
    {"T.WFDISC", nullptr, false, "T.WFDISC"},
    {"t", "t.wfdisc", true, "t.wfdisc"},
};

INSTANTIATE_TEST_SUITE_P(Names, ReplaceTable, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& info) {
                             return testsupport::caseName(info.param.typed) +
                                    (info.param.answer ? "_Yes" : "_No");
                         });

// With miniSEED output the window asks for a folder, and before replacing the files of the
// selected channels that are there already.
TEST_F(GetDataTest, MiniSeedAsksForAFolderAndBeforeReplacingItsFiles) {
    const QString folder = folder_.filePath(QStringLiteral("mseed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existing = folder + QStringLiteral("/XX.PAR1..LHZ.mseed");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldTable);
    }
    writeIni(listHeader("127.0.0.1") +
             serverLines(1, "sim", "127.0.0.1", startServer(Isi), PROTOCOL_ISI));
    ParvaneDlg& w = openWindow();
    outputFormat = 1;
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    setChecked(ui(w).IDC_STA, stationRow("PAR1"), 1, true);
    setChecked(ui(w).IDC_CHAN, channelRow(ui(w).IDC_CHAN, "PAR1", "LHZ", "  "), 0, true);
    setEntryTime(*ui(w).startTime, kDataStart);
    setEntryTime(*ui(w).endTime, kDataStart + 10);
    prompts_.fileName = folder;

    EXPECT_FALSE(getData()) << "No keeps the files";
    ASSERT_EQ(prompts_.fileDialogs.size(), 1u);
    EXPECT_EQ(prompts_.fileDialogs[0].caption, "Choose a folder for the miniSEED files");
    EXPECT_TRUE(prompts_.fileDialogs[0].filter.isEmpty()) << "a folder dialog";
    ASSERT_EQ(prompts_.confirmations.size(), 1u);
    EXPECT_EQ(prompts_.confirmations[0].text,
              QDir::toNativeSeparators(folder) +
                  " already holds 1 of the selected channels' miniSEED files. Replace them?");
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kOldTable);
    kept.close();

    prompts_.confirmAnswer = true;
    EXPECT_TRUE(getData());
    EXPECT_EQ(wfdDir, folder);
    EXPECT_TRUE(outputFile.isEmpty()) << "no table is written";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"XX.PAR1..LHZ.mseed"});
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_NE(kept.readAll(), kOldTable) << "the retrieval replaced the file";
    EXPECT_TRUE(prompts_.messages.empty());
}

} // namespace
