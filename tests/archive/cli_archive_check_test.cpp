// parvane-cli archive check over archives written with the project's writer (Steim-2 records)
// and then damaged on purpose, one fault per case: each fault is a line naming its file, its
// byte and what is wrong, nothing else is reported, and the exit status says whether anything
// was; the help's examples run as written.
#include "output/MiniSeedScan.h"
#include "output/SdsArchive.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/CliProcess.h"
#include "tests/output/MiniSeedTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace archive_check_test {

using namespace archivetest;

// Builds a small archive afresh in a temporary folder for each fault case, lets the case spoil it
// and return the problem lines it expects, then runs the program as a process and compares exit
// status, standard output and standard error. Offsets and record times in the expected lines are
// mostly taken from the files themselves, so a case must measure a file before it changes it.
// Further tests select streams by channel pattern, run the examples printed by the help, and try
// arguments that must be refused. Exit status 0 stands for no problem, 3 for problems found and 2
// for a refused command line.
constexpr double kJan1 = 1609459200.0; // 2021-01-01T00:00:00
// The same day counted from 1970-01-01, as sdsDayFilePath() takes it here: 1609459200 / 86400 =
// 18628. Change it together with kJan1.
constexpr int64_t kJan1Day = 18628;

// LHZ (1 sps): an hour from midnight, and twenty minutes across the next midnight (two day
// files); BHZ (10 sps): 112 s from noon.
struct CheckArchive {
    QString root;
    // The first file holds 00:00:00 to 00:59:59 and 23:50:00 to 23:59:59, the second holds
    // 00:00:00 to 00:09:59 of the next day.
    QString lhz1; // LHZ's day files
    QString lhz2;
    QString bhz;

    // The paths are computed, not returned by the writer, so a writer that put its files elsewhere
    // would show up as a failed open in readAll().
    explicit CheckArchive(const QString& r)
        : root(r), lhz1(sdsDayFilePath(r, gold("", "LHZ"), kJan1Day)),
          lhz2(sdsDayFilePath(r, gold("", "LHZ"), kJan1Day + 1)),
          bhz(sdsDayFilePath(r, gold("00", "BHZ"), kJan1Day)) {
        writeRun(root, gold("", "LHZ"), kJan1, 1.0, 3600, MiniSeedEncoding::Steim2);
        // Starts at 86400 - 600 = 85800 s, which is 23:50:00, and runs 1200 s. The case about a
        // record of the next day relies on a new record starting exactly at midnight in lhz2.
        writeRun(root, gold("", "LHZ"), kJan1 + 86400 - 600, 1.0, 1200, MiniSeedEncoding::Steim2);
        writeRun(root, gold("00", "BHZ"), kJan1 + 43200, 0.1, 1120, MiniSeedEncoding::Steim2);
    }
};

// EXPECT and not ASSERT, since gtest's fatal assertions need a function returning void. When the
// open fails the test is marked failed and the caller goes on with what the read of the unopened
// file gives.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The records the writer made, as libmseed reads them.
std::vector<MiniSeedRecordInfo> recordsOf(const QString& path) {
    // The offsets, first and last sample times and sample counts used in the expected lines come
    // from here, so the cases need not know how many samples the writer packs into a record.
    return scanMiniSeedFile(path).records;
}

// A case changes the files of a fresh CheckArchive and returns what must be printed. An expected
// line may be just the beginning of the real one, because the test compares with startsWith(); an
// empty list means the run must find nothing.
struct CheckCase {
    const char* name;
    // Damages the archive; the problem lines expected (all of them, in order).
    std::function<QStringList(const CheckArchive&)> damage;
};

// The order matters in one place: ChecksOnlyTheStreamsSelected takes kCases[1] as the case that
// tears the BHZ file. Insert new cases after it.
const CheckCase kCases[] = {
    {"a clean archive", [](const CheckArchive&) { return QStringList(); }},
    {"a torn tail",
     [](const CheckArchive& a) {
         const QByteArray bytes = readAll(a.bhz);
         // Records are 512 bytes long, so losing 100 leaves 412 of the last one. It still begins
         // at the old size minus 512, and bytes keeps the old size after the file is rewritten.
         EXPECT_TRUE(writeBytes(a.bhz, bytes.left(bytes.size() - 100)));
         return QStringList{QStringLiteral("%1: byte %2: a record cut short: 412 of its 512 bytes")
                                .arg(a.bhz)
                                .arg(bytes.size() - 512)};
     }},
    {"a flipped byte in a Steim frame",
     [](const CheckArchive& a) {
         // Byte 1024 is the start of the third record (2 * 512). A Steim frame is 64 bytes and a
         // word 4, so the changed byte lies 64 + 12 + 2 past the start of the data: one bit of the
         // differences, with the record's header left readable.
         QByteArray bytes = readAll(a.lhz1);
         RecordHeader header;
         EXPECT_TRUE(decodeRecordHeader(bytes.mid(1024, 512), &header));
         EXPECT_EQ(header.encoding, 11); // Steim-2
         // The third record's second frame, its fourth word.
         bytes[1024 + header.dataOffset + 64 + 12 + 2] ^= 0x10;
         EXPECT_TRUE(writeBytes(a.lhz1, bytes));
         return QStringList{
             QStringLiteral("%1: byte 1024: a damaged record of XX.GOLD..LHZ: ").arg(a.lhz1)};
     }},
    {"a record of another channel",
     [](const CheckArchive& a) {
         // The size before the append is the offset of the appended record. The 112 samples must
         // fit in one record, as a second would add a second problem line.
         const qint64 end = readAll(a.bhz).size();
         appendBytes(a.bhz, runRecords(gold("00", "BHN"), kJan1 + 43200, 0.1, 112));
         return QStringList{QStringLiteral("%1: byte %2: a record of another stream, "
                                           "XX.GOLD.00.BHN")
                                .arg(a.bhz)
                                .arg(end)};
     }},
    {"two overlapping records",
     [](const CheckArchive& a) {
         // Both the size and the record list are taken before the write, which appends to the same
         // day file: end is then the new record's offset, and before lists just the records it can
         // overlap.
         const qint64 end = readAll(a.lhz1).size();
         const std::vector<MiniSeedRecordInfo> before = recordsOf(a.lhz1);
         // 112 samples from 00:00:50, of other values than those already there.
         writeRun(a.root, gold("", "LHZ"), kJan1 + 50, 1.0, 112, MiniSeedEncoding::Steim2);
         QStringList lines;
         // In microseconds, like the scanned records. The last of 112 samples is 111 s after the
         // first: 00:00:50 + 111 s = 00:02:41, the time spelled out in the expected line.
         const int64_t first = int64_t(kJan1 + 50) * 1000000;
         const int64_t last = first + 111 * 1000000;
         for (const MiniSeedRecordInfo& r : before) {
             // Both ends are sample times and count as part of the record, so records that share a
             // single sample are kept. There is one line for each record overlapped, in file
             // order.
             if (r.startUs > last || r.endUs < first)
                 continue;
             // At 1 sps the shared samples are the whole seconds between the later start and the
             // earlier end, plus one as both ends count. A record from 00:00:00 to 00:01:39 would
             // share 99 - 50 + 1 = 50 samples with the new one.
             const int64_t common =
                 (std::min(last, r.endUs) - std::max(first, r.startUs)) / 1000000 + 1;
             lines.append(QStringLiteral("%1: byte %2: a record of 2021-01-01T00:00:50.000000Z to "
                                         "2021-01-01T00:02:41.000000Z overlaps the record at %1 "
                                         "byte %3 (samples at the same times: %4)")
                              .arg(a.lhz1)
                              .arg(end)
                              .arg(r.offset)
                              .arg(common));
         }
         EXPECT_FALSE(lines.isEmpty());
         return lines;
     }},
    {"a record copied twice: each copy repeats the first",
     [](const CheckArchive& a) {
         const QByteArray bytes = readAll(a.lhz1);
         const MiniSeedRecordInfo second = recordsOf(a.lhz1)[1];
         // Bytes 512 to 1023 are the second record. Its two copies land at the old size and 512
         // bytes after it, and both must be reported against byte 512, not the second copy against
         // the first.
         appendBytes(a.lhz1, bytes.mid(512, 512).repeated(2));
         // Minutes and seconds are cut out of the epoch microseconds with % 60 and padded to two
         // digits. The hour is written as 00, which holds because the record lies in the first
         // hour of the day.
         const QString times =
             QStringLiteral("2021-01-01T00:%1:%2.000000Z to 2021-01-01T00:%3:%4.000000Z")
                 .arg(second.startUs / 60000000 % 60, 2, 10, QChar('0'))
                 .arg(second.startUs / 1000000 % 60, 2, 10, QChar('0'))
                 .arg(second.endUs / 60000000 % 60, 2, 10, QChar('0'))
                 .arg(second.endUs / 1000000 % 60, 2, 10, QChar('0'));
         QStringList lines;
         for (qint64 at : {bytes.size(), bytes.size() + 512})
             lines.append(QStringLiteral("%1: byte %2: a record of %3 repeats the record at %1 "
                                         "byte 512")
                              .arg(a.lhz1)
                              .arg(at)
                              .arg(times));
         return lines;
     }},
    {"a record of the next day, repeated in its own day file",
     [](const CheckArchive& a) {
         const qint64 end = readAll(a.lhz1).size();
         // One copied record gives two problems. In lhz1 it is of the wrong day; the genuine
         // record at byte 0 of lhz2 is then the one called a repeat, because the copy stands in
         // the earlier day file.
         appendBytes(a.lhz1, readAll(a.lhz2).left(512));
         const MiniSeedRecordInfo r = recordsOf(a.lhz2)[0];
         return QStringList{
             QStringLiteral("%1: byte %2: a record of another day: it starts on 2021-01-02, the "
                            "day file is of 2021-01-01")
                 .arg(a.lhz1)
                 .arg(end),
             QStringLiteral("%1: byte 0: a record of 2021-01-02T00:00:00.000000Z to "
                            "2021-01-02T00:%2:%3.000000Z repeats the record at %4 byte %5")
                 .arg(a.lhz2)
                 .arg(r.endUs / 60000000 % 60, 2, 10, QChar('0'))
                 .arg(r.endUs / 1000000 % 60, 2, 10, QChar('0'))
                 .arg(a.lhz1)
                 .arg(end)};
     }},
    {"an empty day file",
     [](const CheckArchive& a) {
         // The emptied file stays in place and is still counted: the summary must say three day
         // files in this case too.
         EXPECT_TRUE(writeBytes(a.lhz2, QByteArray()));
         return QStringList{QStringLiteral("%1: an empty day file").arg(a.lhz2)};
     }},
    {"bytes that are no record between two records",
     [](const CheckArchive& a) {
         const QByteArray bytes = readAll(a.lhz1);
         // The text is 13 bytes, and 13 * 23 = 299. The records behind it now start at 1323 and no
         // longer at multiples of 512, yet they must be found again without a further problem
         // line.
         EXPECT_TRUE(writeBytes(a.lhz1, bytes.left(1024) +
                                            QByteArray("not a record ").repeated(23) +
                                            bytes.mid(1024)));
         return QStringList{
             QStringLiteral("%1: byte 1024: 299 bytes that are no miniSEED record").arg(a.lhz1)};
     }},
};

// The records and samples of every day file, as libmseed reads their headers.
std::pair<int64_t, int64_t> recordsAndSamples(const CheckArchive& a) {
    // Counts what the clean archive's summary must show, so it has to be called before a case
    // damages the files.
    int64_t records = 0;
    int64_t samples = 0;
    for (const QString& path : {a.lhz1, a.lhz2, a.bhz}) {
        for (const MiniSeedRecordInfo& r : recordsOf(path)) {
            ++records;
            samples += r.samples;
        }
    }
    return {records, samples};
}

TEST(CliArchiveCheck, NamesEachFaultByFileAndByteAndNothingElse) {
    for (const CheckCase& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const CheckArchive archive(dir.filePath("sds"));
        const auto [records, samples] = recordsAndSamples(archive);
        const QStringList expected = c.damage(archive);
        const CliRun r = runCli(dir.path(), {"archive", "check", "--archive", "sds"});
        EXPECT_EQ(r.status, expected.isEmpty() ? 0 : 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        // The output ends with a newline, so the split leaves an empty last element. Once that is
        // taken off, the last line is the summary and the rest are the problem lines.
        QStringList lines = r.out.split('\n');
        ASSERT_EQ(lines.takeLast(), QString());
        const QString summary = lines.takeLast();
        // Fatal, because the loop below indexes both lists by the same i; it also catches any
        // problem reported beyond the expected ones.
        ASSERT_EQ(lines.size(), expected.size()) << r.out.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(expected[i]))
                << lines[i].toStdString() << "\nexpected " << expected[i].toStdString();
        if (expected.isEmpty()) {
            // Every record of the clean archive read and decoded.
            EXPECT_EQ(summary, QStringLiteral("streams 2, day files 3, records %1, samples %2: no "
                                              "problem found")
                                   .arg(records)
                                   .arg(samples));
        } else {
            // The record and sample counts are left open here, since damage changes how many can
            // be read; the stream and file counts stay the same in every case.
            EXPECT_TRUE(summary.startsWith("streams 2, day files 3, records "));
            EXPECT_TRUE(
                summary.endsWith(QStringLiteral(": problems found %1").arg(expected.size())))
                << summary.toStdString();
        }
    }
}

TEST(CliArchiveCheck, ChecksOnlyTheStreamsSelected) {
    QTemporaryDir dir;
    const CheckArchive archive(dir.filePath("sds"));
    // The expected lines it returns are not needed: with LHZ selected the torn BHZ file must go
    // unmentioned and the status be 0, while a pattern that matches BHZ must bring up the one
    // problem.
    kCases[1].damage(archive); // BHZ torn
    CliRun r =
        runCli(dir.path(), {"archive", "check", "--archive", "sds", "--channel", "GOLD.LHZ"});
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.startsWith("streams 1, day files 2, ")) << r.out.toStdString();
    r = runCli(dir.path(), {"archive", "check", "--archive", "sds", "--channel", "*.BH?"});
    EXPECT_EQ(r.status, 3) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(": problems found 1\n")) << r.out.toStdString();
}

TEST(CliArchiveCheck, EveryExampleOfTheHelpWorksAsWritten) {
    QTemporaryDir dir;
    const CheckArchive archive(dir.filePath("sds"));
    const CliRun help = runCli(dir.path(), {"archive", "check", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: parvane-cli archive check --archive ROOT"));
    const std::vector<QStringList> examples = helpExamples(help.out);
    EXPECT_EQ(examples.size(), 2u);
    for (const QStringList& example : examples) {
        SCOPED_TRACE(example.join(' ').toStdString());
        // The examples name the simulator's streams; this archive holds GOLD's LHZ and BHZ.00.
        QStringList words = example;
        // The longer name has to be replaced first. After the general replacement it would read
        // GOLD.HHZ.00, a stream this archive does not hold, and this pattern would no longer
        // match.
        words.replaceInStrings(QStringLiteral("PAR1.HHZ.00"), QStringLiteral("GOLD.BHZ.00"));
        words.replaceInStrings(QStringLiteral("PAR1."), QStringLiteral("GOLD."));
        const CliRun r = runCli(dir.path(), words);
        EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("streams 2, day files 3, ")) << r.out.toStdString();
    }
}

// Status 2 keeps a command that could not be run apart from a check that found problems (3). The
// cases with "." name a folder that exists, so that the complaint is about the other argument.
TEST(CliArchiveCheck, RefusesWhatItCannotDo) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"archive", "check"}, "--archive is required"},
        {{"archive", "check", "--archive", "nowhere"}, "no archive folder "},
        {{"archive", "check", "--archive", ".", "--channel", "X"}, "bad channel 'X'"},
        {{"archive", "check", "--archive", ".", "--index", "x.sqlite"}, "--index"},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(dir.path(), c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
}

} // namespace archive_check_test
