#include "OutputTestSupport.h"
#include "output/CWfdisc.h"
#include "output/DataFileName.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

// Samples a run of a source brings as its writer takes them; the rate stays unknown.
struct Samples {
    double tofs;
    std::vector<int32_t> samples;
    operator IntegerRun() const { return {samples.data(), int64_t(samples.size()), tofs, 0}; }
};

// Samples per run of the tests that fill many blocks (as many as an XFER record holds).
constexpr int kRunSamples = 1000;

std::vector<int32_t> ramp(int n, int32_t first) {
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = first + i;
    return v;
}

class WfdiscSamplesTest : public LocaleTest {
protected:
    QTemporaryDir dir;
    QString table() const { return dir.filePath("out.wfdisc"); }
    QString data(const char* name = "KIV.BHZ.__.w") const { return dir.filePath(name); }

    std::unique_ptr<CWfdisc> writer(float rate = 20) { return kivWriter(dir.path(), rate); }
};

// Two segments as a job writes them: samples, row, reset, samples, close, row.
TEST_P(WfdiscSamplesTest, TwoSegmentsPointAtTheirOwnBytes) {
    auto w = writer();
    const auto first = ramp(100, 1), second = ramp(50, -7);
    ASSERT_EQ(w->appendSamples(Samples{1304426063.0, first}, "s4"), 400);
    ASSERT_EQ(w->writeRow(table()), 0);
    w->nsamp = 0;
    w->time = 1304426073.0;
    w->endtime = 0;
    ASSERT_EQ(w->appendSamples(Samples{1304426073.0, second}, "s4"), 200);
    w->closeData();
    ASSERT_EQ(w->writeRow(table()), 0);

    const auto rows = lines(readAll(table()));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(column(rows[0], 17, 17), " 1304426063.00000");
    EXPECT_EQ(column(rows[0], 62, 17), " 1304426067.95000");
    EXPECT_EQ(column(rows[0], 80, 8), "     100");
    EXPECT_EQ(column(rows[0], 247, 10), "         0");
    EXPECT_EQ(column(rows[1], 17, 17), " 1304426073.00000");
    EXPECT_EQ(column(rows[1], 62, 17), " 1304426075.45000");
    EXPECT_EQ(column(rows[1], 80, 8), "      50");
    EXPECT_EQ(column(rows[1], 247, 10), "       400");
    EXPECT_EQ(readAll(data()), bigEndian32(first) + bigEndian32(second));
}

TEST_P(WfdiscSamplesTest, OneSampleSegmentEndsWhereItStarts) {
    auto w = writer();
    ASSERT_EQ(w->appendSamples(Samples{1304426063.25, {42}}, "s4"), 4);
    EXPECT_EQ(w->nsamp, 1);
    EXPECT_EQ(w->endtime, w->time);
    EXPECT_EQ(w->time, 1304426063.25);
}

TEST_P(WfdiscSamplesTest, SampleBytesFollowTheDatatype) {
    const struct {
        const char* form;
        int32_t sample;
        QByteArray bytes;
    } cases[] = {
        {"s4", 1, QByteArray("\x00\x00\x00\x01", 4)},
        {"i4", 1, QByteArray("\x01\x00\x00\x00", 4)},
        {"s2", 1, QByteArray("\x00\x01", 2)},
        {"i2", 1, QByteArray("\x01\x00", 2)},
        {"s4", -2, QByteArray("\xff\xff\xff\xfe", 4)},
        {"i2", 0x12345678, QByteArray("\x78\x56", 2)}, // the low 16 bits
        {"s2", -2, QByteArray("\xff\xfe", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << " " << c.sample);
        QFile::remove(data());
        auto w = writer();
        ASSERT_EQ(w->appendSamples(Samples{1.0, {c.sample}}, c.form), c.bytes.size());
        w->closeData();
        EXPECT_EQ(readAll(data()), c.bytes);
    }
}

TEST_P(WfdiscSamplesTest, DatatypesWithoutAnIntegerFormAreRefused) {
    for (const char* form : {"-", "", "f4", "t4", "s8", "a0", "S4"}) {
        SCOPED_TRACE(form);
        auto w = writer();
        EXPECT_EQ(w->appendSamples(Samples{1.0, {1, 2, 3}}, form), -1);
        EXPECT_EQ(w->nsamp, -1);
        EXPECT_FALSE(QFile::exists(data()));
    }
}

TEST_P(WfdiscSamplesTest, HostileCodesStayInTheFolder) {
    QTemporaryDir outer;
    const QString folder = outer.filePath("out");
    ASSERT_TRUE(QDir().mkdir(folder));
    const char* hostile[][3] = {{"../..", "BHZ", "00"},
                                {"..", "..", ".."},
                                {"/etc", "pas", "sw"},
                                {"A\\..\\B", "B\nZ", "\t"}};
    for (const auto& codes : hostile) {
        CWfdisc w;
        w.setDirectory(folder);
        w.dfile = wfdiscDataFileName(codes[0], codes[1], codes[2]);
        EXPECT_EQ(w.appendSamples(Samples{1.0, {1}}, "s4"), 4) << w.dfile.constData();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"out"});

    // A name that would leave the folder is refused, whoever built it.
    for (const char* name : {"../escape.w", "/tmp/escape.w", "..", "a/b"}) {
        CWfdisc w;
        w.setDirectory(folder);
        w.dfile = name;
        EXPECT_EQ(w.appendSamples(Samples{1.0, {1}}, "s4"), -1) << name;
    }
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"out"});
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4);
}

// A data file left by an earlier retrieval (or named by another table in the folder) keeps its
// bytes; the new segment starts after them and its row says so.
TEST_P(WfdiscSamplesTest, ExistingDataFileIsContinuedNotOverwritten) {
    const QByteArray earlier(100, 'E');
    {
        QFile f(data());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    auto w = writer();
    const auto samples = ramp(10, 5);
    ASSERT_EQ(w->appendSamples(Samples{2.0, samples}, "s4"), 40);
    EXPECT_EQ(w->foff, 100);
    w->closeData();
    // Reopened after closeData, the segment goes on after its own last sample.
    ASSERT_EQ(w->appendSamples(Samples{2.5, {77}}, "s4"), 4);
    EXPECT_EQ(w->foff, 100);
    EXPECT_EQ(w->nsamp, 11);
    w->closeData();
    ASSERT_EQ(w->writeRow(table()), 0);
    EXPECT_EQ(column(readAll(table()), 247, 10), "       100");
    EXPECT_EQ(readAll(data()), earlier + bigEndian32(samples) + bigEndian32({77}));
}

// A row that holds no samples yet, whether null (a new writer) or reset after its last row,
// takes its offset from where its first sample lands, never from the foff it carries (here one
// that another writer of the shared data file has since made stale).
TEST_P(WfdiscSamplesTest, FirstSamplesOfARowWithoutSamplesSetItsOffset) {
    const struct {
        const char* what;
        int32_t nsamp;
    } cases[] = {{"null nsamp", -1}, {"nsamp reset to 0", 0}};
    const QByteArray shared(100, 'E');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(table());
        {
            QFile f(data());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(shared);
        }
        auto w = writer();
        w->nsamp = c.nsamp;
        w->foff = 40;
        const auto samples = ramp(10, 5);
        ASSERT_EQ(w->appendSamples(Samples{2.0, samples}, "s4"), 40);
        EXPECT_EQ(w->foff, 100);
        ASSERT_EQ(w->writeRow(table()), 0);
        EXPECT_EQ(column(readAll(table()), 247, 10), "       100");
        EXPECT_EQ(readAll(data()), shared + bigEndian32(samples));
    }
}

TEST_P(WfdiscSamplesTest, BadRunsAndFilesAreRefused) {
    auto w = writer();
    const int32_t one = 1;
    EXPECT_EQ(w->appendSamples(IntegerRun{&one, -1, 1.0, 0}, "s4"), -1);
    EXPECT_EQ(w->appendSamples(IntegerRun{nullptr, 1, 1.0, 0}, "s4"), -1);
    // nothing to write: no file, no change
    EXPECT_EQ(w->appendSamples(IntegerRun{nullptr, 0, 1.0, 0}, "s4"), 0);
    EXPECT_FALSE(QFile::exists(data()));
    EXPECT_EQ(w->nsamp, -1);

    w->setDirectory(dir.filePath("missing-folder"));
    EXPECT_EQ(w->appendSamples(Samples{1.0, {1}}, "s4"), -1);
    EXPECT_EQ(w->nsamp, -1);
}

// A run sets the time of a segment that has none, and never moves it; nor does it set jdate.
TEST_P(WfdiscSamplesTest, RunSetsTimeOnlyWhenUnset) {
    auto w = writer();
    w->datatype = "i4";
    const std::vector<int32_t> samples(10, 0x01010101);
    ASSERT_EQ(w->appendSamples(Samples{100.0, samples}, "i4"), 40);
    ASSERT_EQ(w->appendSamples(Samples{50.0, samples}, "i4"), 40);
    EXPECT_EQ(w->time, 100.0);
    EXPECT_EQ(w->nsamp, 20);
    EXPECT_EQ(w->jdate, -1);
    EXPECT_DOUBLE_EQ(w->endtime, 100.95);
}

// The run's rate is the row's when the row has none, and only then.
TEST_P(WfdiscSamplesTest, RunRateFillsOnlyAMissingRate) {
    const std::vector<int32_t> samples{1, 2, 3};
    const struct {
        float rowRate;
        double runRate;
        float expected;
        double endtime;
    } cases[] = {{-1.0f, 4.0, 4.0f, 10.5}, {20.0f, 4.0, 20.0f, 10.1}, {-1.0f, 0.0, -1.0f, 10.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowRate << " " << c.runRate);
        QFile::remove(data());
        auto w = writer(c.rowRate);
        ASSERT_EQ(w->appendSamples(IntegerRun{samples.data(), 3, 10.0, c.runRate}, "s4"), 12);
        EXPECT_EQ(w->samprate, c.expected);
        EXPECT_DOUBLE_EQ(w->endtime, c.endtime);
    }
}

// Samples are written in blocks: over many blocks and two segments, every byte lands in order
// and each row points at its own.
TEST_P(WfdiscSamplesTest, SamplesWrittenInBlocksLandInOrder) {
    auto w = writer(1);
    QByteArray expected;
    const int records = int(3 * CWfdisc::kDataBlockSize / (4 * kRunSamples)) + 1;
    for (int r = 0; r < records; ++r) {
        const auto samples = ramp(kRunSamples, r * kRunSamples);
        ASSERT_EQ(w->appendSamples(Samples{1000.0 + r * kRunSamples, samples}, "s4"),
                  4 * kRunSamples);
        expected += bigEndian32(samples);
    }
    ASSERT_EQ(w->writeRow(table()), 0);
    w->nsamp = 0;
    w->time = 0.0;
    ASSERT_EQ(w->appendSamples(Samples{1.0, {5, 6, 7}}, "s4"), 12);
    ASSERT_TRUE(w->closeData());
    ASSERT_EQ(w->writeRow(table()), 0);
    EXPECT_EQ(readAll(data()), expected + bigEndian32({5, 6, 7}));
    const auto rows = lines(readAll(table()));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(column(rows[0], 247, 10), "         0");
    EXPECT_EQ(column(rows[1], 247, 10),
              QString::number(expected.size()).rightJustified(10).toStdString());
}

// A disk that fills while a segment is written (the file size limit stands in for it): the
// failing append says so, and the segment is void - its bytes leave the data file, which keeps
// what an earlier retrieval left, and no row describes bytes that are not there.
TEST_P(WfdiscSamplesTest, DiskFullVoidsTheSegmentBeingWritten) {
    const QByteArray earlier(100, 'E');
    {
        QFile f(data());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(earlier.size()) + CWfdisc::kDataBlockSize * 3 / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    auto w = writer(1);
    const Samples run{1000.0, ramp(kRunSamples, 0)};
    int result = 0;
    int appended = 0;
    while (appended * 4 * kRunSamples <= int(4 * CWfdisc::kDataBlockSize) &&
           (result = w->appendSamples(run, "s4")) > 0)
        ++appended;
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, -1);
    EXPECT_GT(appended, 1) << "a whole block was written before the disk filled";
    EXPECT_EQ(w->nsamp, 0);
    EXPECT_EQ(readAll(data()), earlier);
    EXPECT_EQ(w->writeRow(table()), 0);
    EXPECT_FALSE(QFile::exists(table()));

    // With room again, the next segment goes where the void one began.
    w->time = 0.0;
    ASSERT_EQ(w->appendSamples(Samples{2000.0, {9}}, "s4"), 4);
    ASSERT_TRUE(w->closeData());
    ASSERT_EQ(w->writeRow(table()), 0);
    EXPECT_EQ(column(readAll(table()), 247, 10), "       100");
    EXPECT_EQ(readAll(data()), earlier + bigEndian32({9}));
}

INSTANTIATE_LOCALES(WfdiscSamplesTest);

} // namespace
