// Tables from elsewhere, made to hurt: whatever a table and its data files hold, reading takes
// bounded memory and time, ends with messages that say what was wrong, and never crashes.
#include "VantlerTestSupport.h"

#include "vantler/MinMaxPyramid.h"
#include "vantler/TraceSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the tests give the samples: far less than the data files below hold.
constexpr int64_t kBudget = 1 << 20;
// A hang shows as a failure after this, not as a stuck test program.
constexpr auto kHangLimit = std::chrono::seconds(120);

// One table built to hurt and what reading it must yield. The messages listed are those that must
// appear; further ones do not fail the test.
struct HostileCase {
    const char* name;
    // Builds the files and returns the path of the table to open.
    std::function<QString(TableFolder&)> make;
    // False only where the table itself cannot be opened; bad rows and bad data files leave it
    // true.
    bool tableRead;
    std::vector<const char*> messages; // each a part of one of the messages, in order
    bool samples;                      // some trace has samples to draw
};

// Grows the file without writing, so megabytes of zeros take little time and, where the file
// system allows holes, little disk. Append matters: WriteOnly alone would empty the file, and one
// case extends a table that already has rows.
void makeSparse(const QString& path, int64_t bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_TRUE(file.resize(bytes));
}

// Opening a FIFO for reading blocks until a writer comes, which is how a careless reader would
// hang. EXPECT is used because gtest's ASSERT needs a function returning void.
QString makeFifo(const QString& path) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// A row of a blank-separated table line with the given time, rate and data file.
QByteArray looseLine(const char* sta, const char* time, const char* rate, const char* dir,
                     const char* dfile) {
    // Single blanks instead of padded columns let values of any length, such as 1e300, go in
    // unchanged. The row claims 100 samples of s4 from offset 0.
    return QByteArray(sta) + " BHZ " + time + " -1 -1 -1 0 100 " + rate + " 1.0 1.0 - - s4 - " +
           dir + ' ' + dfile + " 0 -1 -\n";
}

RowSpec goodRow(TableFolder& f) {
    RowSpec row;
    row.nsamp = 400;
    row.foff = f.appendData("good.w", "s4", sine(400, 50, 100));
    row.dfile = "good.w";
    return row;
}

const HostileCase kCases[] = {
    {"sparse data file beyond the memory budget",
     [](TableFolder& f) {
         makeSparse(f.path("huge.w"), int64_t(64) << 20); // 16 Mi samples of zero
         RowSpec row;
         // The row claims 2^36 samples, 256 GiB at 4 bytes each, so memory must not be set aside
         // on the strength of the claim.
         row.nsamp = int64_t(1) << 36;
         row.dfile = "huge.w";
         f.addRow(row);
         return f.table();
     },
     true,
     {"data file ./huge.w is", "samples do not fit the memory budget", "drawn as the least"},
     true},
    {"line longer than any wfdisc line",
     [](TableFolder& f) {
         f.addRow(goodRow(f));
         f.addLine(QByteArray(5000, 'x') + '\n');
         // Adds 16 MiB of zero bytes with no line end, which makes row 3 one huge line. The good
         // first row must still be drawn.
         makeSparse(f.table(), QFileInfo(f.table()).size() + (int64_t(16) << 20));
         return f.table();
     },
     true,
     {"row 2: longer than 1024 bytes", "row 3: longer than 1024 bytes"},
     true},
    {"device as table",
     [](TableFolder&) { return QStringLiteral("/dev/zero"); },
     false,
     {"cannot open /dev/zero: not a regular file"},
     false},
    {"FIFO as table",
     [](TableFolder& f) { return makeFifo(f.path("pipe.wfdisc")); },
     false,
     {"not a regular file"},
     false},
    {"device and FIFO as data files",
     [](TableFolder& f) {
         makeFifo(f.path("pipe.w"));
         RowSpec row;
         row.nsamp = 100;
         row.dfile = "pipe.w";
         f.addRow(row);
         row.sta = "PAR2";
         row.dir = "/dev";
         row.dfile = "zero";
         f.addRow(row);
         return f.table();
     },
     true,
     {"row 1 (PAR1 BHZ): cannot open data file ./pipe.w: not a regular file",
      "row 2 (PAR2 BHZ): reads data file /dev/zero outside the table's folder",
      "row 2 (PAR2 BHZ): cannot open data file /dev/zero: not a regular file"},
     false},
    {"times of plus and minus 1e300",
     [](TableFolder& f) {
         f.appendData("a.w", "s4", sine(100, 50, 100));
         f.addLine(looseLine("PAR1", "1e300", "20", ".", "a.w"));
         f.addLine(looseLine("PAR2", "-1e300", "20", ".", "a.w"));
         // The time is valid here, but at this rate the last of 100 samples would lie 99 / 1e-300
         // = 9.9e301 seconds later.
         f.addLine(looseLine("PAR3", "1609459200", "1e-300", ".", "a.w"));
         return f.table();
     },
     true,
     {"row 1 (PAR1 BHZ): malformed line: time \"1e300\" is not a time",
      "row 2 (PAR2 BHZ): malformed line: time \"-1e300\" is not a time",
      "row 3 (PAR3 BHZ): malformed line: samprate \"1e-300\" puts the last sample past"},
     false},
    {"escape codes in codes and names",
     [](TableFolder& f) {
         // These are terminal sequences that clear the screen and set the window title; in
         // messages they must show as visible text.
         f.addLine(looseLine("P\x1b[2J", "1609459200", "20", ".", "gone\x1b]0;x\x07.w"));
         // The literal is split because a hex escape takes every hex digit that follows: joined,
         // 31 would become part of the character's code.
         f.addLine(looseLine("Q\x9b"
                             "31m",
                             "1609459200", "20", "\x1b[1m", "a.w"));
         return f.table();
     },
     true,
     {"row 1 (P\\x1b[2J BHZ): cannot open data file ./gone\\x1b]0;x\\x07.w",
      "row 2 (Q\\x9b31m BHZ): cannot open data file \\x1b[1m/a.w"},
     false},
    {"data files outside the table's folder",
     [](TableFolder& f) {
         QDir(f.path(".")).mkdir("table");
         QDir(f.path(".")).mkdir("other");
         RowSpec row;
         row.nsamp = 100;
         row.foff = f.appendData("other/a.w", "s4", sine(100, 50, 100));
         // Relative to the folder of the table, not to the one above it that holds both folders.
         row.dir = "../other";
         row.dfile = "a.w";
         QFile table(f.path("table/t.wfdisc"));
         EXPECT_TRUE(table.open(QIODevice::WriteOnly));
         table.write(wfdiscLine(row));
         row.sta = "PAR2";
         row.dir = QFile::encodeName(f.path("other"));
         table.write(wfdiscLine(row));
         row.sta = "PAR3";
         // Leads back to the table's own folder, by way of a sub that is never created.
         row.dir = "./sub/../";
         row.foff = f.appendData("table/b.w", "s4", sine(100, 50, 100));
         row.dfile = "b.w";
         table.write(wfdiscLine(row));
         return table.fileName();
     },
     true,
     {"row 1 (PAR1 BHZ): reads data file /", "other/a.w outside the table's folder"},
     true},
};

class HostileTable : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTable, IsReadWithinBoundsAndSaysWhatIsWrong) {
    const HostileCase& c = GetParam();
    TableFolder folder;
    const QString table = c.make(folder);
    // A failed ASSERT inside a helper returns from that helper only, so the builder would carry on
    // with a broken file.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    LoadOptions options;
    options.sampleBudget = kBudget;
    // Reading runs on its own thread so that this one can stop waiting for it.
    auto loading = std::async(std::launch::async, [&] { return loadTraceSet(table, options); });
    // The future from std::async waits for its thread when destroyed, so failing alone would still
    // hang here; the reader must be let go first.
    if (loading.wait_for(kHangLimit) != std::future_status::ready) {
        // Releases a reader stuck on a FIFO before failing.
        for (const char* name : {"pipe.wfdisc", "pipe.w"}) {
            // With O_NONBLOCK, opening a FIFO that nobody reads fails at once instead of blocking.
            // Where a reader is waiting, the open succeeds and the close gives it end of file.
            const int fd =
                ::open(QFile::encodeName(folder.path(name)).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        FAIL() << "reading the table hangs";
    }
    const std::shared_ptr<TraceSet> set = loading.get();
    EXPECT_EQ(set->tableRead, c.tableRead);
    EXPECT_EQ(set->hasSamples(), c.samples);

    const QString all = set->messages.join(QLatin1Char('\n'));
    qsizetype from = 0;
    for (const char* part : c.messages) {
        const qsizetype at = all.indexOf(QString::fromLatin1(part), from);
        EXPECT_GE(at, from) << "no \"" << part << "\" in order in:\n" << qPrintable(all);
        // A missing part gives -1; keeping the larger value stops the next search from starting
        // over at the front.
        from = std::max(from, at);
    }
    // Each message is checked on its own, as the joined text holds line feeds. The ranges cover
    // the C0 controls, DEL and the C1 controls, so 0x9b counts as well as 0x1b.
    for (const QString& message : set->messages) {
        EXPECT_TRUE(std::none_of(message.begin(), message.end(),
                                 [](QChar ch) {
                                     return ch.unicode() < 0x20 ||
                                            (ch.unicode() >= 0x7f && ch.unicode() <= 0x9f);
                                 }))
            << "a raw control character in: " << qPrintable(message.left(200));
    }

    // The budget holds for the whole set, so the cost of every segment is added up at the level of
    // detail it was kept at.
    int64_t bytes = 0;
    for (const Trace& trace : set->traces)
        for (const Segment& s : trace.segments)
            bytes += MinMaxPyramid::bytesFor(s.samples.size(), s.samples.finestLevel());
    EXPECT_LE(bytes, kBudget);
}

// These names contain blanks, which gtest does not accept, so they go through caseName.
INSTANTIATE_TEST_SUITE_P(Cases, HostileTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.name); });

// A row summarised above its samples is still drawn where its data lies, from the summary.
TEST(SampleBudget, ACoarseSummaryKeepsTheExtremesOfEachBlock) {
    TableFolder folder;
    RowSpec row;
    row.nsamp = 100000;
    row.foff = folder.appendData("a.w", "s4", sine(100000, 1000, 500));
    folder.addRow(row);
    LoadOptions options;
    // The samples alone would take 400000 bytes at 4 bytes each.
    options.sampleBudget = 20000; // room for blocks of 256 samples, not for the samples
    const auto set = loadTraceSet(folder.table(), options);
    ASSERT_EQ(set->traces.size(), 1u);
    ASSERT_EQ(set->traces[0].segments.size(), 1u);
    const MinMaxPyramid& p = set->traces[0].segments[0].samples;
    // The size still counts the samples the row stands for, although none of them are kept.
    EXPECT_EQ(p.size(), 100000);
    EXPECT_GT(p.finestLevel(), 0);
    EXPECT_TRUE(p.samples().empty());
    const MinMax whole = p.range(0, p.size());
    EXPECT_FLOAT_EQ(whole.max, 500.0f);
    EXPECT_FLOAT_EQ(whole.min, -500.0f);
    // The first quarter period rises from 0 to the peak: no block there reaches below zero.
    EXPECT_GE(p.range(0, 250).min, 0.0f);
    EXPECT_TRUE(set->messages.join(' ').contains("do not fit the memory budget"));
}

} // namespace
