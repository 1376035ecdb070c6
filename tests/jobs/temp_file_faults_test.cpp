// Failures around the temporary packet file and the table: a file that cannot be read back, a
// buffer that cannot be allocated, a damaged record, a disk that fills before the read-back, and
// an old table that cannot be removed. Each is reported by name, what could be converted is
// converted, and the job never ends as done.
#include "JobFixture.h"

#include "catalogue/CNRTSINFO.h"
#include "isi/isi.h"
#include "jobs/CReadFileCache.h"
#include "jobs/IsiRunReader.h"
#include "jobs/RetrievalJob.h"
#include "jobs/TempRecord.h"
#include "jobs/XferRunReader.h"
#include "xfer/xfer.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>

namespace {

using Ending = RetrievalJob::Ending;

// The time of sample 0. The packets written below and the request in ConvertFaults both start
// here, so the packets lie inside the requested minute.
constexpr double kStart = 1609459200.0;
constexpr uint32_t kPacketSamples = 10; // at 20 samples per second

// Packet k of a 20 sps stream TST.BHZ: samples k*10 .. k*10+9 with value = index.
void writePacket(FILE* fp, int k) {
    IsiGenericTs ts;
    isiInitGenericTs(&ts);
    std::strcpy(ts.hdr.name.sta, "TST");
    std::strcpy(ts.hdr.name.chn, "BHZ");
    ts.hdr.srate.factor = 20;
    ts.hdr.srate.multiplier = 1;
    ts.hdr.nsamp = kPacketSamples;
    // Ten samples at 20 per second last 0.5 s. Packet 1 runs from 0.5 to 0.95 and packet 2 starts
    // at 1.0, so the packets follow each other without a gap and convert to a single row.
    ts.hdr.tofs.value = kStart + k * 0.5;
    ts.hdr.tols.value = ts.hdr.tofs.value + (kPacketSamples - 1) * 0.05;
    ts.hdr.desc = IsiDataDesc{ISI_COMP_NONE, ISI_TYPE_INT32, ISI_ORDER_HOST, 4};
    ts.hdr.nbytes = kPacketSamples * 4;
    ASSERT_TRUE(isiReserveGenericTs(&ts, ts.hdr.nbytes));
    for (uint32_t i = 0; i < kPacketSamples; ++i) {
        const int32_t v = int32_t(k * kPacketSamples + i);
        std::memcpy(ts.data + i * 4, &v, 4);
    }
    ASSERT_GT(writeTempRecord(fp, &ts), 0);
    isiClearGenericTs(&ts);
}

struct FileCloser {
    void operator()(FILE* fp) const { std::fclose(fp); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A temporary file holding packets 0..count-1, rewound for reading.
File packetFile(int count) {
    // The file has no name to clean up: it disappears when FileCloser closes it.
    File fp(std::tmpfile());
    for (int k = 0; k < count; ++k)
        writePacket(fp.get(), k);
    // Besides going back to the start, this is the repositioning that C requires between writing a
    // stream and reading it.
    std::rewind(fp.get());
    return fp;
}

// Reads like the job does until readsBeforeFailure records have come, then fails with result.
class FailingIsiReader : public IsiRunReader {
public:
    // Takes the number of records to read normally and the code to return from then on. The file
    // is not owned and must stay open as long as the reader is used.
    FailingIsiReader(FILE* fp, int readsBeforeFailure, int result)
        : IsiRunReader(fp, QStringLiteral("read failed")), left_(readsBeforeFailure),
          result_(result) {}

protected:
    int readRecord(CReadFileCache* cache, IsiGenericTs* record) override {
        // The count is tested before it is lowered: with 2, two records are read and the third
        // call returns the result. A count above the number of records, such as 99 for three, lets
        // the real end of the file come first.
        if (left_-- <= 0)
            return result_;
        return IsiRunReader::readRecord(cache, record);
    }

private:
    int left_;
    int result_;
};

// Counts the runs a reader gives and the error that ends them.
std::pair<int, QString> drain(SampleRunReader& reader) {
    QString error;
    int runs = 0;
    // A null run means either the end or a failure; only the error text tells which, and it stays
    // empty at a clean end.
    while (reader.next(&error) != nullptr)
        ++runs;
    return {runs, error};
}

// Each case reads a file of three packets and checks two things: that the runs before the failure
// are still given, and that the error is set for a failure but not for an end.
TEST(IsiRunReaderFaults, EveryFailureButTheEndIsReported) {
    struct Case {
        const char* name;
        int readsBeforeFailure;
        int result;
        int runs;
        bool reported;
    } cases[] = {
        {"clean end", 99, 0, 3, false},
        {"allocation refused", 2, TEMP_RECORD_NOMEM, 2, true},
        {"read error", 1, TEMP_RECORD_FAILED, 1, true},
        {"cut short by the end", 2, TEMP_RECORD_END, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File fp = packetFile(3);
        FailingIsiReader reader(fp.get(), c.readsBeforeFailure, c.result);
        const auto [runs, error] = drain(reader);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(error, c.reported ? QStringLiteral("read failed") : QString());
    }
}

TEST(IsiRunReaderFaults, UnreadableOrDamagedFileIsReported) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("t.tmp"));
    {
        File fp(std::fopen(path.constData(), "wb")); // a file that cannot be read
        writePacket(fp.get(), 0);
        // Rewinding writes the record out, so the data is there; the read still fails because the
        // stream was opened for writing only.
        std::rewind(fp.get());
        IsiRunReader reader(fp.get(), QStringLiteral("unreadable"));
        EXPECT_EQ(drain(reader), std::make_pair(0, QStringLiteral("unreadable")));
    }
    {
        File fp = packetFile(2);
        // The first record takes the header and 40 data bytes (10 samples of 4), so the offset
        // lies in the second header. Record 1 stays whole, which is why one run is expected before
        // the error.
        std::fseek(fp.get(), TEMP_RECORD_HEADER_LEN + 40 + 104, SEEK_SET); // nbytes of record 2
        // One more than the largest size allowed, the smallest value that must be refused.
        const uint32_t huge = TEMP_RECORD_MAX_DATA + 1;
        std::fwrite(&huge, 4, 1, fp.get());
        std::rewind(fp.get());
        IsiRunReader reader(fp.get(), QStringLiteral("damaged"));
        EXPECT_EQ(drain(reader), std::make_pair(1, QStringLiteral("damaged")));
    }
}

// A file cut off inside a record counts as its end, while a count out of range or a stream that
// cannot be read is an error.
TEST(XferRunReaderFaults, OnlyTheEndOfTheFileEndsTheRecordsQuietly) {
    auto cnf = std::make_unique<XferConfig>();
    std::memset(cnf.get(), 0, sizeof *cnf);
    cnf->nsta = 1;
    std::strcpy(cnf->sta[0].name, "TST");
    cnf->sta[0].nchn = 1;
    std::strcpy(cnf->sta[0].chn[0].name, "BHZ");
    cnf->sta[0].chn[0].wrdsiz = 4;
    auto record = std::make_unique<XferRecord>();
    std::memset(record.get(), 0, sizeof *record);
    std::strcpy(record->sta.name, "TST");
    std::strcpy(record->chn.name, "BHZ");
    // The interval is in microseconds, so this is 20 samples per second. With 10 samples of 4
    // bytes a record holds 40 data bytes, the 40 in the offsets below.
    record->sintUs = 50000;
    record->nsamp = 10;

    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("x.tmp"));
    struct Case {
        const char* name;
        const char* mode;
        // The cut falls 20 bytes into the second record's header, so the first record is still
        // read whole.
        long truncateTo; // -1: keep both records
        long damageAt;   // offset of a count to spoil, -1: none
        int runs;
        bool reported;
    } cases[] = {
        {"whole", "w+b", -1, -1, 2, false},
        {"cut short", "w+b", XFER_RECHDRLEN + 40 + 20, -1, 1, false},
        {"damaged count", "w+b", -1, XFER_RECHDRLEN + 40 + 80, 1, true},
        {"unreadable", "wb", -1, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File fp(std::fopen(path.constData(), c.mode));
        ASSERT_EQ(xferWriteRecord(fp.get(), record.get()), 0);
        ASSERT_EQ(xferWriteRecord(fp.get(), record.get()), 0);
        // The records must leave the buffer before the file is cut by its path; otherwise a later
        // flush would write them back beyond the cut.
        std::fflush(fp.get());
        if (c.truncateTo >= 0) {
            ASSERT_EQ(::truncate(path.constData(), c.truncateTo), 0);
        }
        if (c.damageAt >= 0) {
            std::fseek(fp.get(), c.damageAt, SEEK_SET);
            // One above the largest sample count a record may have, written over the count of the
            // second record only.
            const int32_t bad = XFER_MAXRECSAMP + 1;
            std::fwrite(&bad, 4, 1, fp.get());
        }
        std::rewind(fp.get());
        XferRunReader reader(fp.get(), *cnf, QStringLiteral("read failed"));
        const auto [runs, error] = drain(reader);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(error, c.reported ? QStringLiteral("read failed") : QString());
    }
}

// A job that converts what a reader gives, as the retrieval jobs do after a transfer.
class ConvertingJob : public RetrievalJob {
public:
    // Keeps a reference to the reader, so the reader must outlive the job's thread.
    ConvertingJob(const CNRTSINFO& catalogue, const RetrievalRequest& request,
                  std::atomic<int>* stop, SampleRunReader& reader)
        : RetrievalJob(catalogue, request, stop, nullptr), reader_(reader) {}

protected:
    // Takes the place of a transfer: the writers are created first, with nothing to add to them,
    // and then the reader's runs are converted into them.
    void run() override {
        createWriters([](const CNRTSSTAINFO&, const CNRTSCHANINFO&, CWfdisc&) {});
        convert(reader_, false);
    }

private:
    SampleRunReader& reader_;
};

class ConvertFaults : public JobTest {
protected:
    // Runs one job over the reader and returns how it ended. The messages are left in shown_ and
    // the files in the test's folder for the caller to check.
    Ending convert(SampleRunReader& reader) {
        CNRTSINFO catalogue;
        // The station, channel and rate are those of writePacket, so the packets find a writer.
        catalogue.AddChannel("TST", "BHZ", "", 20.0, true, 1);
        RetrievalRequest request;
        request.timeBeg = kStart;
        request.timeEnd = kStart + 60;
        request.wfdDir = dir_.path();
        request.outputFile = dir_.filePath(QStringLiteral("out.wfdisc"));
        ConvertingJob job(catalogue, request, &stop_, reader);
        // The direct connection runs the lambda in the thread that emits the signal. A queued one
        // would need an event loop, which this test does not run, and shown_ would stay empty.
        QObject::connect(
            &job, &RetrievalJob::Thread_signal, &job,
            [this](QString text, int percent, int type) {
                shown_.push_back({text, percent, type});
            },
            Qt::DirectConnection);
        job.start();
        // The job, its reader and shown_ are used by the other thread until this returns; only
        // afterwards may the caller look at the messages.
        job.wait();
        return job.ending();
    }
    std::vector<JobMessage> shown_;
};

TEST_F(ConvertFaults, ReadFailureConvertsWhatCameBeforeAndEndsFailed) {
    File fp = packetFile(3);
    // Two of the three packets are read before the failure. They must give one row of 20 samples
    // and a data file of 80 bytes, while the job still ends as failed.
    FailingIsiReader reader(fp.get(), 2, TEMP_RECORD_NOMEM);
    EXPECT_EQ(convert(reader), Ending::Failed);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.back().text, QStringLiteral("read failed"));
    EXPECT_EQ(shown_.back().type, 2);
    for (const JobMessage& m : shown_)
        EXPECT_NE(m.text, QStringLiteral("Done"));
    const std::vector<WfdiscRow> table = rows();
    ASSERT_EQ(table.size(), 1u) << "the two packets read are converted";
    EXPECT_EQ(table[0].nsamp, 2 * long(kPacketSamples));
    EXPECT_EQ(QFileInfo(dir_.filePath(QString::fromStdString(table[0].dfile))).size(),
              2 * long(kPacketSamples) * 4);
}

TEST_F(ConvertFaults, AFolderWhereTheTableShouldBeIsNamedAndNothingIsLeft) {
    // The folder inside makes out.wfdisc a directory that is not empty, so it cannot be removed as
    // an empty one either.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("out.wfdisc/kept")); // a folder: cannot be replaced
    File fp = packetFile(3);
    IsiRunReader reader(fp.get(), QString());
    EXPECT_EQ(convert(reader), Ending::Failed);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].text, "Wfdisc write error: " + dir_.filePath(QStringLiteral("out.wfdisc")) +
                                  ": Is a directory");
    EXPECT_EQ(shown_[0].type, 2);
    EXPECT_TRUE(files().isEmpty()) << "no data file, no staged table left";
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("out.wfdisc/kept"))));
}

// A disk that fills: with the file size limit at 0, the buffered packets cannot be flushed
// before the read-back (or written at all). That is a failed write, said as one.
class DiskFull : public JobTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        JobTest::SetUp();
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        // Writing beyond the size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it leaves the write to fail with "File too large", which the job can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override {
        // Restored here as well as in the test body, so that an assertion that ends the test early
        // does not leave the limit in force for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
        JobTest::TearDown();
    }
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_P(DiskFull, TemporaryFileThatCannotBeWrittenIsReportedAsAWriteFailure) {
    const Protocol protocol = GetParam() == 0 ? Isi : Xfer;
    if (protocol == Isi)
        startIsi();
    else
        startXfer();
    rlimit none = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    const Ending ending = run(protocol, {{"PAR1", "BHZ", ""}}, simTime(30), simTime(31));
    // The limit holds for the whole process, so it is lifted before anything is checked or
    // reported.
    setrlimit(RLIMIT_FSIZE, &saved_);
    EXPECT_EQ(ending, Ending::Failed);
    const std::vector<JobMessage> shown = messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.startsWith("Temporary file write error: " + dir_.path() + "/"))
        << shown.back().text.toStdString();
    EXPECT_TRUE(shown.back().text.endsWith(".tmp: File too large"))
        << shown.back().text.toStdString();
    EXPECT_EQ(shown.back().type, 2);
    // Nothing could be stored, but that is a fault of the disk and must not be told as the server
    // having no data.
    for (const JobMessage& m : shown)
        EXPECT_NE(m.text, QStringLiteral("No data available"));
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(files().isEmpty()) << "no table, no data file, no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Protocols, DiskFull, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Isi" : "Xfer"; });

} // namespace
