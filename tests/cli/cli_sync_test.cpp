// parvane-cli's miniSEED output as a script sees it. sync: a first run that fills the archive,
// a second that fetches nothing and says so, a dry run, the server's gap asked for again only
// with --recheck, the index told of every record written (archive index then reads nothing),
// another database with --index, a damaged database an error that names the remedy, day files it
// cannot use named, left alone and their days reported as not archived (exit status 3), a linked
// network folder written into, a disk that fills ending as an error, codes miniSEED cannot carry
// refused, and a second sync refused while one holds the archive. fetch --format mseed: one file
// per channel holding the server's samples.
#include "output/SdsArchive.h"
#include "output/SdsArchiveLock.h"
#include "tests/output/MiniSeedTestSupport.h"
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

#include <sys/resource.h>

#include <csignal>
#include <map>

#include <unistd.h>

namespace {

// The status stays -1 when the program did not exit by itself, which none of the expected statuses
// can match.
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

    // A sync of two channels for the first two minutes (or until `until`), with extra
    // arguments.
    Result run(const QStringList& extra,
               const QString& until = QStringLiteral("2021-01-01T00:02:00")) const {
        return runCli(QStringList{"sync", "--archive", archive(), "--host", "127.0.0.1", "--port",
                                  QString::number(sim_.port()), "--channel", "PAR1.BHZ,PAR3.SHZ",
                                  "--until", until} +
                      extra);
    }

    // parvane-cli with args; limitBytes > 0: its files cannot grow beyond that (a full disk).
    Result runCli(const QStringList& args, rlim_t limitBytes = 0) const {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        if (limitBytes > 0)
            process.setChildProcessModifier([limitBytes] {
                struct rlimit limit {};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = limitBytes;
                setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG
            });
        process.start(QStringLiteral(PARVANE_CLI), args);
        EXPECT_TRUE(process.waitForFinished(20000)) << "parvane-cli did not end";
        Result r;
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

    // The archive's files and their bytes; not the lock file, which names its last holder,
    // nor the database, which each run opens.
    std::map<QString, QByteArray> files() const {
        std::map<QString, QByteArray> out;
        QDirIterator it(archive(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            const QString name = QFileInfo(f).fileName();
            if (name == QLatin1String(".parvane-sync.lock") ||
                name.startsWith(QLatin1String("archive.sqlite")))
                continue;
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            out[f.fileName()] = f.readAll();
        }
        return out;
    }

    QString dayFile(const char* sta, const char* chn, const QString& root = QString()) const {
        return sdsDayFilePath(root.isEmpty() ? archive() : root, {"XX", sta, "", chn},
                              sdsDay(nrtssim::kSimEpochUs));
    }

    // Samples a day file holds.
    static size_t samples(const QString& path) {
        size_t n = 0;
        for (const ReadSegment& s : readBackSegments(path))
            n += s.samples.size();
        return n;
    }

    QTemporaryDir dir_;
    testsupport::SimulatedServer sim_;
};

// Both ends of the span count: BHZ at 40 samples a second gives 120 x 40 + 1 = 4801. SHZ at 80
// would give 9601 but has 9584, because 17 samples are missing in the simulator's gap; that gap
// must not make the second run fetch again.
TEST_F(CliSync, SecondRunFetchesNothingAndSaysSo) {
    const Result dry = run({"--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.out, "XX.PAR1..BHZ 2021:001-00:00:00.000 2021:001-00:02:00.000\n"
                       "XX.PAR3..SHZ 2021:001-00:00:00.000 2021:001-00:02:00.000\n");
    // The dry run must leave no day file, otherwise the first real run below would not start from
    // an empty archive.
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
    // Compares names and bytes of the whole archive, so a file rewritten with other content would
    // be noticed even though the message is right.
    EXPECT_EQ(files(), written);
}

// The server's gap (PAR3.SHZ at 37.5 s) is recorded when the first run asks for it; later runs
// ask for it again only once that request is as old as --recheck says.
TEST_F(CliSync, TheServersGapIsAskedForAgainOnlyWhenRechecked) {
    ASSERT_EQ(run({}).status, 0);
    const char* const gap = "XX.PAR3..SHZ 2021:001-00:00:37.500 2021:001-00:00:37.700\n";
    const struct {
        QStringList extra;
        const char* out;
    } cases[] = {
        {{}, ""},
        {{"--recheck", "1h"}, ""},
        {{"--recheck", "0"}, gap},
        {{"--recheck", "0s"}, gap},
    };
    for (const auto& c : cases) {
        const Result r = run(QStringList{"--dry-run"} + c.extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromLatin1(c.out)) << c.extra.join(' ').toStdString();
    }
    const Result rechecked = run({"--recheck", "0"});
    EXPECT_EQ(rechecked.status, 0) << rechecked.err.toStdString();
    EXPECT_TRUE(rechecked.err.contains("XX.PAR3..SHZ: 0 of 1 span fetched, 0 samples"))
        << rechecked.err.toStdString();
    const Result bad = run({"--recheck", "soon"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.contains("bad age 'soon' for --recheck")) << bad.err.toStdString();
}

// What sync writes, it tells the index of: the index command then finds nothing to read.
TEST_F(CliSync, TheIndexIsToldOfEveryRecordWritten) {
    ASSERT_EQ(run({}, "2021-01-01T00:01:00").status, 0);
    ASSERT_EQ(run({}).status, 0); // appends to the day files the index knows
    const Result index = runCli({"archive", "index", "--archive", archive()});
    EXPECT_EQ(index.status, 0) << index.err.toStdString();
    EXPECT_TRUE(index.err.contains("day files 2 (read 0, unchanged 2, gone 0)"))
        << index.err.toStdString();
}

TEST_F(CliSync, IndexNamesAnotherDatabase) {
    const QString other = dir_.filePath("elsewhere.sqlite");
    const Result r = run({"--index", other});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(other).size() > 0);
    EXPECT_FALSE(QFile::exists(archive() + "/archive.sqlite"));
    EXPECT_TRUE(run({"--index", other}).err.contains("nothing to fetch"));
}

// A database that is no database, or is damaged inside: a sync never crashes on it; when the
// damage is found it ends with exit status 2 naming the file and the remedy; after the remedy
// the archive is completed, every sample once.
TEST_F(CliSync, ADamagedDatabaseIsAnErrorThatNamesTheRemedy) {
    ASSERT_EQ(run({}, "2021-01-01T00:01:00").status, 0);
    const QString database = archive() + "/archive.sqlite";
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray real = file.readAll();
    file.close();
    ASSERT_GT(real.size(), 4 * 4096);
    std::vector<QByteArray> damaged{QByteArray("not a database ").repeated(300)};
    for (int page = 1; (page + 1) * 4096 <= real.size(); ++page) {
        QByteArray bytes = real;
        for (int i = 0; i < 4096; ++i)
            bytes[page * 4096 + i] = char((i * 37 + page) & 0xff);
        damaged.push_back(bytes);
    }
    int found = 0;
    for (size_t k = 0; k < damaged.size(); ++k) {
        SCOPED_TRACE(k);
        for (const char* suffix : {"-wal", "-shm"})
            QFile::remove(database + suffix);
        ASSERT_TRUE(writeBytes(database, damaged[k]));
        const Result r = run({});
        ASSERT_TRUE(r.status == 0 || r.status == 2) << r.status << r.err.toStdString();
        if (r.status == 0)
            continue;
        ++found;
        EXPECT_TRUE(r.err.contains(database + ": the database is damaged")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("run parvane-cli archive index --archive " + archive() +
                                   " --index " + database + " --rebuild"))
            << r.err.toStdString();
    }
    EXPECT_GT(found, 0);
    ASSERT_TRUE(writeBytes(database, damaged[0]));
    ASSERT_EQ(runCli({"archive", "index", "--archive", archive(), "--rebuild"}).status, 0);
    const Result healed = run({});
    EXPECT_EQ(healed.status, 0) << healed.err.toStdString();
    EXPECT_EQ(samples(dayFile("PAR1", "BHZ")), 4801u);
    EXPECT_EQ(samples(dayFile("PAR3", "SHZ")), 9584u);
}

// A day file that cannot be used is named and left as it is; its day is not archived (nothing
// is fetched for it), which the run says even with --quiet and ends with exit status 3. The
// other channel is synced.
TEST_F(CliSync, DayFilesItCannotUseAreNamedAndTheirDaysNotArchived) {
    const QString elsewhere = dir_.filePath("elsewhere");
    ASSERT_EQ(runCli({"sync", "--archive", elsewhere, "--host", "127.0.0.1", "--port",
                      QString::number(sim_.port()), "--channel", "PAR1.BHZ,PAR3.SHZ", "--until",
                      "2021-01-01T00:02:00"})
                  .status,
              0);
    QFile ours(dayFile("PAR3", "SHZ", elsewhere));
    QFile other(dayFile("PAR1", "BHZ", elsewhere));
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly) && other.open(QIODevice::ReadOnly));
    const QByteArray records = ours.readAll();
    const struct {
        const char* name;
        QByteArray bytes;
        bool link; // a symbolic link to a file of these bytes outside the archive
        const char* why;
    } cases[] = {
        {"text", QByteArray("a note, not a record\n").repeated(100), false, "not miniSEED"},
        {"other", other.readAll(), false, "holds records of XX.PAR1..BHZ, not XX.PAR3..SHZ"},
        {"short", records.left(300), false, "shorter than one record"},
        {"link", records, true, "a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(archive()).removeRecursively();
        const QString refused = dayFile("PAR3", "SHZ");
        const QString target = c.link ? dir_.filePath("linked.mseed") : refused;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(refused).absolutePath()));
        ASSERT_TRUE(writeBytes(target, c.bytes));
        if (c.link) {
            ASSERT_TRUE(QFile::link(target, refused));
        }
        for (int run = 0; run < 2; ++run) {
            const Result r = this->run({"--quiet"});
            EXPECT_EQ(r.status, 3) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("XX.PAR3..SHZ on 2021-01-01 is not archived: its day file " +
                                       refused + " cannot be used (" + c.why +
                                       ") and is left as it is"))
                << r.err.toStdString();
            EXPECT_FALSE(r.err.contains("nothing to fetch")) << r.err.toStdString();
        }
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        EXPECT_EQ(QFileInfo(refused).isSymbolicLink(), c.link);
        EXPECT_EQ(samples(dayFile("PAR1", "BHZ")), 4801u);
    }
}

// Operators link a network's folder to another disk: the day files are written there.
TEST_F(CliSync, WritesIntoALinkedNetworkFolder) {
    const QString disk = dir_.filePath("disk/XX");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QDir().mkpath(archive() + "/2021"));
    ASSERT_TRUE(QFile::link(disk, archive() + "/2021/XX"));
    const Result r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(samples(disk + "/PAR1/BHZ.D/" + QFileInfo(dayFile("PAR1", "BHZ")).fileName()), 4801u);
    EXPECT_TRUE(run({}).err.contains("nothing to fetch"));
}

// A disk that fills while the sync writes is a local failure (exit status 2), not a transfer
// that ended early; the next run completes the archive, every sample once.
TEST_F(CliSync, AFullDiskIsAnError) {
    const Result full = runCli({"sync", "--archive", archive(), "--host", "127.0.0.1", "--port",
                                QString::number(sim_.port()), "--channel", "PAR1.BHZ,PAR3.SHZ",
                                "--until", "2021-01-01T00:02:00", "--quiet"},
                               8192);
    EXPECT_EQ(full.status, 2) << full.err.toStdString();
    EXPECT_TRUE(full.err.contains("File too large")) << full.err.toStdString();
    const Result again = run({});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(samples(dayFile("PAR1", "BHZ")), 4801u);
    EXPECT_EQ(samples(dayFile("PAR3", "SHZ")), 9584u);
}

// miniSEED's network field has two characters, so "XXX" would have to be cut. The sync ends with
// status 2 and PAR1's day file is not made.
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

// The gap in SHZ splits that channel into two rows but still gives a single file. File names are
// network, station, location and channel, so an empty location leaves two dots in a row.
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
        // Reads the file back with libmseed rather than with the program's own code. The record
        // length of -1 has it detected, and the data flag of 1 unpacks the samples; without it
        // datasamples would hold nothing to compare.
        ASSERT_EQ(ms_readtracelist(&list, QFile::encodeName(dir_.filePath(f.file)).constData(), -1,
                                   -1.0, -1.0, 0, 0, 1, 0),
                  MS_NOERROR);
        int64_t samples = 0;
        for (MSTraceID* id = list->traces; id; id = id->next) {
            EXPECT_STREQ(id->network, "IU");
            for (MSTraceSeg* seg = id->first; seg; seg = seg->next) {
                for (int64_t i = 0; i < seg->numsamples; ++i, ++samples) {
                    // Times are in microseconds. At 40 samples a second the interval is 25000, so
                    // a segment starting 1 s after the channel's begin has index 40 for its first
                    // sample.
                    const int64_t index = (seg->starttime - c->beginUs) / c->intervalUs + i;
                    // A sample inside the simulator's gap would mean the file had been filled with
                    // values the server did not send.
                    ASSERT_TRUE(c->present(index));
                    ASSERT_EQ(static_cast<int32_t*>(seg->datasamples)[i],
                              nrtssim::simSampleValue(f.sta, f.chn, "", index));
                }
            }
        }
        mstl_free(&list, 0);
        // Guards against a file with few or no samples, on which the loops above would pass. The
        // bound allows for the 17 samples SHZ lacks: 60 x 80 - 17 = 4783.
        EXPECT_GE(samples, 60 * int64_t(c->rate()) - 17);
    }
    // The first fetch has left its file in the folder, so the same request without --overwrite
    // must be refused.
    const Result again =
        runCli({"fetch", "--host", "127.0.0.1", "--port", QString::number(sim_.port()), "--channel",
                "PAR1.BHZ", "--begin", "2021-01-01T00:00:00", "--end", "2021-01-01T00:01:00",
                "--format", "mseed", "--network", "IU", "--out", dir_.path()});
    EXPECT_EQ(again.status, 2);
    EXPECT_TRUE(again.err.contains("IU.PAR1..BHZ.mseed exists; give --overwrite"))
        << again.err.toStdString();
}

// sync --servers: three simulated servers (two ISI, one XFER), each under its own network code,
// synced in one run.
class CliSyncServers : public CliSync {
protected:
    void SetUp() override {
        CliSync::SetUp();
        second_.startIsi();
        third_.startXfer();
    }

    // A sync of the servers file holding text, with extra arguments.
    Result runServers(const QString& text, const QStringList& extra = {}) const {
        QFile file(dir_.filePath("servers"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        return runCli(QStringList{"sync", "--archive", archive(), "--servers", file.fileName(),
                                  "--until", "2021-01-01T00:02:00", "--connect-attempts", "1"} +
                      extra);
    }

    QString line(const testsupport::SimulatedServer& sim, const char* network,
                 const char* protocol = "isi") const {
        return QStringLiteral("127.0.0.1:%1 %2 %3 PAR1.BHZ,PAR3.SHZ\n")
            .arg(sim.port())
            .arg(QLatin1String(protocol), QLatin1String(network));
    }

    // Every sample of the day file of sta.chn under network is the simulator's.
    void expectSimSamples(const char* network, const char* sta, const char* chn) const {
        SCOPED_TRACE(QStringLiteral("%1.%2.%3").arg(network, sta, chn).toStdString());
        const nrtssim::SimChannel* c = nrtssim::simFindChannel(sta, chn, "");
        ASSERT_NE(c, nullptr);
        int64_t n = 0;
        for (const ReadSegment& seg : readBackSegments(sdsDayFilePath(
                 archive(), {network, sta, "", chn}, sdsDay(nrtssim::kSimEpochUs)))) {
            for (size_t i = 0; i < seg.samples.size(); ++i, ++n) {
                const int64_t index = (seg.startUs - c->beginUs) / c->intervalUs + int64_t(i);
                ASSERT_TRUE(c->present(index));
                ASSERT_EQ(seg.samples[i], nrtssim::simSampleValue(sta, chn, "", index));
            }
        }
        EXPECT_GE(n, 119 * int64_t(c->rate()));
    }

    testsupport::SimulatedServer second_;
    testsupport::SimulatedServer third_;
};

TEST_F(CliSyncServers, EveryServerSyncedOnceThenNothingToFetch) {
    const QString servers = "# three networks\n" + line(sim_, "XX") + line(second_, "IU") + "\n" +
                            line(third_, "II", "xfer");
    const Result first = runServers(servers, {"--parallel", "2"});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    for (const char* network : {"XX", "IU", "II"}) {
        expectSimSamples(network, "PAR1", "BHZ");
        expectSimSamples(network, "PAR3", "SHZ");
    }
    EXPECT_TRUE(first.err.contains("3 of 3 servers synced, 43155 samples appended"))
        << first.err.toStdString();
    const auto written = files();
    const Result second = runServers(servers);
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(second.err.count("nothing to fetch"), 6) << second.err.toStdString();
    EXPECT_EQ(files(), written);
}

// A stream two lines list is fetched from the first only; the second says so.
TEST_F(CliSyncServers, StreamListedTwiceSyncedFromTheFirstServer) {
    const Result r = runServers(line(sim_, "XX") + line(second_, "XX"));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("warning: XX.PAR1..BHZ is synced from 127.0.0.1:%1, "
                                              "listed before; not synced from this server")
                                   .arg(sim_.port())))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("2 of 2 servers synced, 14385 samples appended"))
        << r.err.toStdString();
    expectSimSamples("XX", "PAR1", "BHZ");
}

// An unreachable server has its line and makes the exit status an error; the others complete.
TEST_F(CliSyncServers, UnreachableServerGivesTheWorstStatus) {
    const int port = third_.port();
    third_.stop();
    const Result r = runServers(
        line(sim_, "XX") +
        line(third_, "II").replace(QStringLiteral(":0 "), QStringLiteral(":%1 ").arg(port)) +
        line(second_, "IU"));
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("127.0.0.1:%1 (II): failed").arg(port)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("2 of 3 servers synced")) << r.err.toStdString();
    expectSimSamples("XX", "PAR3", "SHZ");
    expectSimSamples("IU", "PAR1", "BHZ");
}

TEST_F(CliSyncServers, MalformedLineNamed) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {{"127.0.0.1:1 isi XX PAR1.BHZ\n127.0.0.1 http XX PAR1.BHZ\n",
                  "line 2: protocol 'http': must be isi or xfer"},
                 {"\n# none\n127.0.0.1:99999 isi XX PAR1.BHZ\n", "line 3: bad server"},
                 {"127.0.0.1 isi XX\n", "line 1: expected 'host[:port] protocol network"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = runServers(QString::fromLatin1(c.text));
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.error))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(archive()));
    }
    const Result both = runServers(line(sim_, "XX"), {"--channel", "PAR1.BHZ"});
    EXPECT_EQ(both.status, 2);
    EXPECT_TRUE(both.err.contains("--channel goes with --host, not --servers"))
        << both.err.toStdString();
}

} // namespace
