// parvane-cli's miniSEED output as a script sees it. sync: a first run that fills the archive,
// a second that fetches nothing and says so, a dry run, a day file that is no miniSEED named and
// left alone, codes miniSEED cannot carry refused, and a second sync refused while one holds the
// archive. fetch --format mseed: one file per channel holding the server's samples.
#include "output/SdsArchive.h"
#include "output/SdsArchiveLock.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <libmseed.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

#include <unistd.h>

namespace {

struct Result {
    int status = -1;
    QString out;
    QString err;
};

class CliSync : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        sim_.startIsi();
    }

    QString archive() const { return dir_.filePath("sds"); }

    // A sync of two channels for the first two minutes, with extra arguments.
    Result run(const QStringList& extra) const {
        return runCli(QStringList{"sync", "--archive", archive(), "--host", "127.0.0.1", "--port",
                                  QString::number(sim_.port()), "--channel", "PAR1.BHZ,PAR3.SHZ",
                                  "--until", "2021-01-01T00:02:00"} +
                      extra);
    }

    Result runCli(const QStringList& args) const {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(PARVANE_CLI), args);
        EXPECT_TRUE(process.waitForFinished(20000)) << "parvane-cli did not end";
        Result r;
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

    // The archive's files and their bytes; not the lock file, which names its last holder.
    std::map<QString, QByteArray> files() const {
        std::map<QString, QByteArray> out;
        QDirIterator it(archive(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (QFileInfo(f).fileName() == QLatin1String(".parvane-sync.lock"))
                continue;
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            out[f.fileName()] = f.readAll();
        }
        return out;
    }

    QString dayFile(const char* sta, const char* chn) const {
        return sdsDayFilePath(archive(), {"XX", sta, "", chn}, sdsDay(nrtssim::kSimEpochUs));
    }

    QTemporaryDir dir_;
    testsupport::SimulatedServer sim_;
};

TEST_F(CliSync, SecondRunFetchesNothingAndSaysSo) {
    const Result dry = run({"--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.out, "XX.PAR1..BHZ 2021:001-00:00:00.000 2021:001-00:02:00.000\n"
                       "XX.PAR3..SHZ 2021:001-00:00:00.000 2021:001-00:02:00.000\n");
    EXPECT_FALSE(QFile::exists(dayFile("PAR1", "BHZ")));

    const Result first = run({});
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("XX.PAR1..BHZ: 1 of 1 span fetched, 4801 samples, 0 gaps"))
        << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("XX.PAR3..SHZ: 1 of 1 span fetched, 9584 samples, 1 gap the "
                                   "server did not have"))
        << first.err.toStdString();
    const auto written = files();
    EXPECT_TRUE(written.count(dayFile("PAR1", "BHZ")));

    const Result second = run({});
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(second.err.contains("nothing to fetch")) << second.err.toStdString();
    EXPECT_EQ(files(), written);
}

// A day file that is not miniSEED is named, left as it is, and nothing is fetched for its day;
// the other channel is synced.
TEST_F(CliSync, NamesAForeignDayFileAndLeavesItAlone) {
    const QString foreign = dayFile("PAR3", "SHZ");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(foreign).absolutePath()));
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("a note, not a record\n").repeated(100));
    }
    const Result r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(foreign + ": not miniSEED; left as it is")) << r.err.toStdString();
    EXPECT_EQ(files()[foreign], QByteArray("a note, not a record\n").repeated(100));
    EXPECT_TRUE(QFile::exists(dayFile("PAR1", "BHZ")));
}

TEST_F(CliSync, RefusesANetworkCodeMiniSeedCannotCarry) {
    const Result r = run({"--network", "XXX"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("network code XXX of XXX.PAR1..BHZ is longer than 2 characters; "
                               "not synced"))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dayFile("PAR1", "BHZ")));
}

// While a follow (here this process) holds the archive, a sync is refused with a message that
// names it, and writes nothing.
TEST_F(CliSync, SecondSyncAtOnceIsRefused) {
    SdsArchiveLock other;
    QString error;
    ASSERT_TRUE(other.acquire(archive(), "follow", &error));
    const Result r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(
        QRegularExpression(QStringLiteral("parvane-cli sync: a follow \\(process %1, started "
                                          "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\) is "
                                          "writing into the archive %2 and goes on until it is "
                                          "stopped; stop it first\\n")
                               .arg(::getpid())
                               .arg(QRegularExpression::escape(archive())))))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dayFile("PAR1", "BHZ")));
}

TEST_F(CliSync, FetchWritesOneMiniSeedFilePerChannel) {
    const Result r = runCli({"fetch", "--host", "127.0.0.1", "--port", QString::number(sim_.port()),
                             "--channel", "PAR1.BHZ,PAR3.SHZ", "--begin", "2021-01-01T00:00:00",
                             "--end", "2021-01-01T00:01:00", "--format", "mseed", "--network", "IU",
                             "--out", dir_.path()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("PAR3.SHZ.--: 2 rows, ")) << r.err.toStdString();
    const struct {
        const char* file;
        const char* sta;
        const char* chn;
    } files[] = {{"IU.PAR1..BHZ.mseed", "PAR1", "BHZ"}, {"IU.PAR3..SHZ.mseed", "PAR3", "SHZ"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const nrtssim::SimChannel* c = nrtssim::simFindChannel(f.sta, f.chn, "");
        MSTraceList* list = nullptr;
        ASSERT_EQ(ms_readtracelist(&list, QFile::encodeName(dir_.filePath(f.file)).constData(), -1,
                                   -1.0, -1.0, 0, 0, 1, 0),
                  MS_NOERROR);
        int64_t samples = 0;
        for (MSTraceID* id = list->traces; id; id = id->next) {
            EXPECT_STREQ(id->network, "IU");
            for (MSTraceSeg* seg = id->first; seg; seg = seg->next) {
                for (int64_t i = 0; i < seg->numsamples; ++i, ++samples) {
                    const int64_t index = (seg->starttime - c->beginUs) / c->intervalUs + i;
                    ASSERT_TRUE(c->present(index));
                    ASSERT_EQ(static_cast<int32_t*>(seg->datasamples)[i],
                              nrtssim::simSampleValue(f.sta, f.chn, "", index));
                }
            }
        }
        mstl_free(&list, 0);
        EXPECT_GE(samples, 60 * int64_t(c->rate()) - 17);
    }
    const Result again =
        runCli({"fetch", "--host", "127.0.0.1", "--port", QString::number(sim_.port()), "--channel",
                "PAR1.BHZ", "--begin", "2021-01-01T00:00:00", "--end", "2021-01-01T00:01:00",
                "--format", "mseed", "--network", "IU", "--out", dir_.path()});
    EXPECT_EQ(again.status, 2);
    EXPECT_TRUE(again.err.contains("IU.PAR1..BHZ.mseed exists; give --overwrite"))
        << again.err.toStdString();
}

} // namespace
