#include "OutputTestSupport.h"
#include "isi/isi.h"
#include "output/CWfdisc.h"
#include "output/DataFileName.h"
#include "xfer/xfer.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

std::unique_ptr<XferRecord> xferRecord(double tofs, const std::vector<int32_t>& samples) {
    auto rec = std::make_unique<XferRecord>();
    std::memset(rec.get(), 0, sizeof(XferRecord));
    rec->tofs = tofs;
    rec->nsamp = int32_t(samples.size());
    std::copy(samples.begin(), samples.end(), rec->data);
    return rec;
}

std::vector<int32_t> ramp(int n, int32_t first) {
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = first + i;
    return v;
}

// The bytes of samples as big-endian 32-bit words.
QByteArray bigEndian32(const std::vector<int32_t>& samples) {
    QByteArray out;
    for (int32_t s : samples) {
        const auto u = uint32_t(s);
        out += char(u >> 24);
        out += char(u >> 16);
        out += char(u >> 8);
        out += char(u);
    }
    return out;
}

// An uncompressed ISI packet whose data are the given bytes (borrowed).
IsiGenericTs isiPacket(double tofs, uint8_t type, uint8_t order, uint8_t size, uint32_t nsamp,
                       QByteArray& bytes) {
    IsiGenericTs ts;
    isiInitGenericTs(&ts);
    isiMakeStreamName("KIV", "BHZ", nullptr, &ts.hdr.name);
    ts.hdr.srate = {20, 1};
    ts.hdr.tofs.value = tofs;
    ts.hdr.nsamp = nsamp;
    ts.hdr.desc = {ISI_COMP_NONE, type, order, size};
    ts.hdr.nbytes = uint32_t(bytes.size());
    ts.data = reinterpret_cast<uint8_t*>(bytes.data());
    ts.borrowed = true;
    return ts;
}

class WfdiscSamplesTest : public LocaleTest {
protected:
    QTemporaryDir dir;
    QString table() const { return dir.filePath("out.wfdisc"); }
    QString data(const char* name = "KIV.BHZ.__.w") const { return dir.filePath(name); }

    // A writer as the jobs make it for KIV BHZ without a location code.
    std::unique_ptr<CWfdisc> writer(float rate = 20) {
        auto w = std::make_unique<CWfdisc>();
        w->setDirectory(dir.path());
        w->sta = "KIV";
        w->chan = "BHZ  ";
        w->samprate = rate;
        w->dir = ".";
        w->dfile = "KIV.BHZ.__.w";
        w->foff = 0;
        w->time = 0.0;
        w->datatype = "s4";
        return w;
    }
};

// Two segments as a job writes them: samples, row, reset, samples, close, row.
TEST_P(WfdiscSamplesTest, TwoSegmentsPointAtTheirOwnBytes) {
    auto w = writer();
    const auto first = ramp(100, 1), second = ramp(50, -7);
    ASSERT_EQ(w->appendSamples(*xferRecord(1304426063.0, first), "s4"), 400);
    EXPECT_EQ(w->jdate, 2011123);
    ASSERT_EQ(w->writeRow(table()), 0);
    w->nsamp = 0;
    w->time = 1304426073.0;
    w->endtime = 0;
    ASSERT_EQ(w->appendSamples(*xferRecord(1304426073.0, second), "s4"), 200);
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
    ASSERT_EQ(w->appendSamples(*xferRecord(1304426063.25, {42}), "s4"), 4);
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
        ASSERT_EQ(w->appendSamples(*xferRecord(1.0, {c.sample}), c.form), c.bytes.size());
        w->closeData();
        EXPECT_EQ(readAll(data()), c.bytes);
    }
}

TEST_P(WfdiscSamplesTest, DatatypesWithoutAnIntegerFormAreRefused) {
    for (const char* form : {"-", "", "f4", "t4", "s8", "a0", "S4"}) {
        SCOPED_TRACE(form);
        auto w = writer();
        EXPECT_EQ(w->appendSamples(*xferRecord(1.0, {1, 2, 3}), form), -1);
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
        EXPECT_EQ(w.appendSamples(*xferRecord(1.0, {1}), "s4"), 4) << w.dfile.constData();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"out"});

    // A name that would leave the folder is refused, whoever built it.
    for (const char* name : {"../escape.w", "/tmp/escape.w", "..", "a/b"}) {
        CWfdisc w;
        w.setDirectory(folder);
        w.dfile = name;
        EXPECT_EQ(w.appendSamples(*xferRecord(1.0, {1}), "s4"), -1) << name;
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
    ASSERT_EQ(w->appendSamples(*xferRecord(2.0, samples), "s4"), 40);
    EXPECT_EQ(w->foff, 100);
    w->closeData();
    // Reopened after closeData, the segment goes on after its own last sample.
    ASSERT_EQ(w->appendSamples(*xferRecord(2.5, {77}), "s4"), 4);
    EXPECT_EQ(w->foff, 100);
    EXPECT_EQ(w->nsamp, 11);
    w->closeData();
    ASSERT_EQ(w->writeRow(table()), 0);
    EXPECT_EQ(column(readAll(table()), 247, 10), "       100");
    EXPECT_EQ(readAll(data()), earlier + bigEndian32(samples) + bigEndian32({77}));
}

TEST_P(WfdiscSamplesTest, XferRecordMovesTimeToAnEarlierFirstSample) {
    auto w = writer(1);
    ASSERT_EQ(w->appendSamples(*xferRecord(1304467200.0, {1}), "s4"), 4); // 2011-05-04
    EXPECT_EQ(w->jdate, 2011124);
    ASSERT_EQ(w->appendSamples(*xferRecord(1304380800.0, {2}), "s4"), 4); // 2011-05-03
    EXPECT_EQ(w->time, 1304380800.0);
    EXPECT_EQ(w->jdate, 2011123);
    EXPECT_EQ(w->endtime, 1304380801.0);
}

TEST_P(WfdiscSamplesTest, BadSourcesAndFilesAreRefused) {
    auto w = writer();
    auto rec = xferRecord(1.0, {1});
    rec->nsamp = XFER_MAXRECSAMP + 1;
    EXPECT_EQ(w->appendSamples(*rec, "s4"), -1);
    rec->nsamp = -1;
    EXPECT_EQ(w->appendSamples(*rec, "s4"), -1);
    rec->nsamp = 0; // nothing to write: no file, no change
    EXPECT_EQ(w->appendSamples(*rec, "s4"), 0);
    EXPECT_FALSE(QFile::exists(data()));
    EXPECT_EQ(w->nsamp, -1);

    w->setDirectory(dir.filePath("missing-folder"));
    EXPECT_EQ(w->appendSamples(*xferRecord(1.0, {1}), "s4"), -1);
    EXPECT_EQ(w->nsamp, -1);
}

// ISI packets of 8-, 16- and 32-bit samples in either order become the same 32-bit values;
// samples of other widths or kinds, compressed data and short data are refused.
TEST_P(WfdiscSamplesTest, IsiSamplesAreReadAtTheirOwnWidth) {
    const struct {
        const char* what;
        uint8_t comp, type, order, size;
        uint32_t nsamp;
        QByteArray data;
        bool accepted;
    } cases[] = {
        {"int32 host", ISI_COMP_NONE, ISI_TYPE_INT32, 0, 4, 2,
         QByteArray("\x01\x00\x00\x00\xfe\xff\xff\xff", 8), true},
        {"int32 big-endian", ISI_COMP_NONE, ISI_TYPE_INT32, 1, 4, 2,
         QByteArray("\x00\x00\x00\x01\xff\xff\xff\xfe", 8), true},
        {"int16 host", ISI_COMP_NONE, ISI_TYPE_INT16, 0, 2, 2, QByteArray("\x01\x00\xfe\xff", 4),
         true},
        {"int16 big-endian", ISI_COMP_NONE, ISI_TYPE_INT16, 1, 2, 2,
         QByteArray("\x00\x01\xff\xfe", 4), true},
        {"int8", ISI_COMP_NONE, ISI_TYPE_INT8, 0, 1, 2, QByteArray("\x01\xfe", 2), true},
        {"int64", ISI_COMP_NONE, ISI_TYPE_INT64, 0, 8, 2, QByteArray(16, '\0'), false},
        {"real32", ISI_COMP_NONE, ISI_TYPE_REAL32, 0, 4, 2, QByteArray(8, '\0'), false},
        {"raw packet", ISI_COMP_NONE, 11, 0, 4, 2, QByteArray(8, '\0'), false},
        {"still compressed", ISI_COMP_IDA, ISI_TYPE_INT32, 0, 4, 2, QByteArray(8, '\0'), false},
        {"size not the type's", ISI_COMP_NONE, ISI_TYPE_INT32, 0, 2, 2, QByteArray(8, '\0'), false},
        {"data shorter than nsamp", ISI_COMP_NONE, ISI_TYPE_INT32, 0, 4, 3, QByteArray(8, '\0'),
         false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(data());
        auto w = writer();
        IsiGenericTs ts = isiPacket(1304426063.5, c.type, c.order, c.size, c.nsamp, c.data);
        ts.hdr.desc.comp = c.comp;
        if (!c.accepted) {
            EXPECT_EQ(w->appendSamples(ts, "s4"), -1);
            EXPECT_EQ(w->nsamp, -1);
            EXPECT_FALSE(QFile::exists(data()));
            continue;
        }
        ASSERT_EQ(w->appendSamples(ts, "s4"), 8);
        w->closeData();
        EXPECT_EQ(readAll(data()), bigEndian32({1, -2}));
        EXPECT_EQ(w->time, 1304426063.5);
        EXPECT_DOUBLE_EQ(w->endtime, 1304426063.55);
    }
}

// An ISI packet sets the time of a segment that has none, and never moves it.
TEST_P(WfdiscSamplesTest, IsiPacketSetsTimeOnlyWhenUnset) {
    auto w = writer();
    w->datatype = "i4";
    QByteArray bytes(40, '\1');
    ASSERT_EQ(w->appendSamples(isiPacket(100.0, ISI_TYPE_INT32, 0, 4, 10, bytes), "i4"), 40);
    ASSERT_EQ(w->appendSamples(isiPacket(50.0, ISI_TYPE_INT32, 0, 4, 10, bytes), "i4"), 40);
    EXPECT_EQ(w->time, 100.0);
    EXPECT_EQ(w->nsamp, 20);
    EXPECT_EQ(w->jdate, -1);
    EXPECT_DOUBLE_EQ(w->endtime, 100.95);
}

// Samples are written in blocks: over many blocks and two segments, every byte lands in order
// and each row points at its own.
TEST_P(WfdiscSamplesTest, SamplesWrittenInBlocksLandInOrder) {
    auto w = writer(1);
    QByteArray expected;
    const int records = int(3 * CWfdisc::kDataBlockSize / (4 * XFER_MAXRECSAMP)) + 1;
    for (int r = 0; r < records; ++r) {
        const auto samples = ramp(XFER_MAXRECSAMP, r * XFER_MAXRECSAMP);
        ASSERT_EQ(w->appendSamples(*xferRecord(1000.0 + r * XFER_MAXRECSAMP, samples), "s4"),
                  4 * XFER_MAXRECSAMP);
        expected += bigEndian32(samples);
    }
    ASSERT_EQ(w->writeRow(table()), 0);
    w->nsamp = 0;
    w->time = 0.0;
    ASSERT_EQ(w->appendSamples(*xferRecord(1.0, {5, 6, 7}), "s4"), 12);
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
    const auto record = xferRecord(1000.0, ramp(XFER_MAXRECSAMP, 0));
    int result = 0;
    int appended = 0;
    while (appended * 4 * XFER_MAXRECSAMP <= int(4 * CWfdisc::kDataBlockSize) &&
           (result = w->appendSamples(*record, "s4")) > 0)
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
    ASSERT_EQ(w->appendSamples(*xferRecord(2000.0, {9}), "s4"), 4);
    ASSERT_TRUE(w->closeData());
    ASSERT_EQ(w->writeRow(table()), 0);
    EXPECT_EQ(column(readAll(table()), 247, 10), "       100");
    EXPECT_EQ(readAll(data()), earlier + bigEndian32({9}));
}

INSTANTIATE_LOCALES(WfdiscSamplesTest);

} // namespace
