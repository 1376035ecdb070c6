// parvane-cli archive status over an archive of known content: two streams written with the
// project's writer, with gaps, and spans of every cause recorded in the ledger through
// MissingLedger, one stream only in the ledger. Every format's numbers are checked against
// values worked out by hand and against the availability the index's rows give, read here with
// SQLite alone and joined and summed as the tsindex page defines it; the help's examples run
// as written; numbers do not follow the locale; the captions speak Russian.
#include "archive/ArchiveDatabase.h"
#include "archive/MissingLedger.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/CliProcess.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace archive_status_test {

using namespace archivetest;

// Writes a fixture of waveform files and ledger spans, runs the status command over it as a
// process, and checks the CSV, JSON and text output against one table of expected lines. The CSV
// lines in that table are the common source: the JSON test splits them into fields and compares
// value by value. A second, independent path reads the index rows that the run itself left in the
// database, joins them and compares held time and gaps. Further tests cover locale, help examples,
// a gap filled later and refused arguments. Changing the fixture means reworking the table by
// hand.
constexpr int64_t kSecondUs = 1000000;
constexpr double kJan1 = 1609459200.0; // 2021-01-01T00:00:00
constexpr int64_t kJan1Us = 1609459200LL * kSecondUs;
// Base of the BHZ ledger spans, whose offsets below are seconds after noon, in step with the BHZ
// runs written from kJan1 + 43200.
constexpr int64_t kNoonUs = kJan1Us + 43200 * kSecondUs;
constexpr int64_t kAskedUs = 1614556800LL * kSecondUs; // 2021-03-01T00:00:00
const char* const kReason = "stamped 2 h ahead of the clock, refused";

// Converts tenths of a second to microseconds, so that 10 sps sample times are written without
// fractions. Multiplying first keeps it exact: tenths(3999) is 399900000, or 399.9 s.
int64_t tenths(int64_t t) {
    return t * kSecondUs / 10;
}

// LHZ (1 sps): 00:00:00 to 00:59:59 and 01:10:00 to 01:39:59; the server had none of the gap;
// the ten minutes before the first sample were lost to the server's loop.
// BHZ (10 sps): 12:00:00 to 12:01:51.9, 12:03:20 to 12:05:11.9, 12:06:40 to 12:07:35.9; the
// packets from 12:01:52 to 12:02:30 were refused, the rest of that gap the ledger says nothing
// of; the second gap was asked for and not completed.
// HHZ: only in the ledger, not fetched from 00:00:00 to 00:01:39.
void writeFixture(const QString& root, const QString& database) {
    // The waveform files come before the database, which lies inside the archive's folder:
    // ArchiveDatabase::open() fails where the folder does not exist. No index is made here; the
    // status command does that when it runs.
    writeRun(root, gold("", "LHZ"), kJan1, 1.0, 3600);
    writeRun(root, gold("", "LHZ"), kJan1 + 4200, 1.0, 1800);
    writeRun(root, gold("00", "BHZ"), kJan1 + 43200, 0.1, 1120);
    writeRun(root, gold("00", "BHZ"), kJan1 + 43400, 0.1, 1120);
    writeRun(root, gold("00", "BHZ"), kJan1 + 43600, 0.1, 560);
    ArchiveDatabase db;
    QString error;
    ASSERT_TRUE(db.open(database, &error)) << error.toStdString();
    MissingLedger ledger(&db);
    // Each span runs from the first missing sample to the last, both included: the LHZ gap is 3600
    // s to 4199 s. The output measures from held sample to held sample instead, 00:59:59 to
    // 01:10:00, so the same gap is 601 s there. The third field's number is when the server was
    // asked; 0 leaves the asked column empty.
    const struct {
        MiniSeedCodes codes;
        ArchiveTimeSpan span;
        MissingCause cause;
    } spans[] = {
        {gold("", "LHZ"),
         {kJan1Us + 3600 * kSecondUs, kJan1Us + 4199 * kSecondUs},
         {MissingKind::ServerHadNone, kAskedUs, {}}},
        {gold("", "LHZ"),
         {kJan1Us - 600 * kSecondUs, kJan1Us - kSecondUs},
         {MissingKind::OlderThanServer, 0, {}}},
        {gold("00", "BHZ"),
         {kNoonUs + 112 * kSecondUs, kNoonUs + 150 * kSecondUs},
         {MissingKind::Refused, 0, kReason}},
        {gold("00", "BHZ"),
         {kNoonUs + 312 * kSecondUs, kNoonUs + tenths(3999)},
         {MissingKind::NotFetched, 0, {}}},
        {gold("10", "HHZ"), {kJan1Us, kJan1Us + 99 * kSecondUs}, {MissingKind::NotFetched, 0, {}}},
    };
    for (const auto& s : spans)
        ASSERT_TRUE(ledger.record(s.codes, {s.span}, s.cause, &error)) << error.toStdString();
}

// --- The availability the index's rows give, worked out from the tsindex page alone.

struct Piece {
    // A run of samples from the first to the last sample time, with rate in samples per second.
    double first = 0; // epoch seconds
    double last = 0;
    double rate = 0;
};

// The timespans of the stream's rows ("[S:E],[S:E]"), each with its row's samplerate.
std::vector<Piece> indexPieces(const QString& database, const QStringList& codes) {
    // Takes the codes in the order network, station, location, channel, which is the order of CSV
    // fields 1 to 4. A stream without rows, such as HHZ, gives an empty list. Call it after a
    // status run, since that run writes the rows.
    std::vector<Piece> pieces;
    sqlite3* db = nullptr;
    // Opened read-only, so the check cannot alter or create the database it is reading.
    EXPECT_EQ(sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT timespans, samplerate FROM tsindex WHERE network = ?1 "
                                 "AND station = ?2 AND location = ?3 AND channel = ?4",
                                 -1, &select, nullptr),
              SQLITE_OK);
    std::vector<QByteArray> texts;
    for (int i = 0; i < 4; ++i) {
        // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it copy the text
        // at once, so a later growth of texts cannot upset a binding.
        texts.push_back(codes[i].toUtf8());
        sqlite3_bind_text(select, i + 1, texts.back().constData(), -1, SQLITE_TRANSIENT);
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        const QString spans =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        const double rate = sqlite3_column_double(select, 1);
        // Taken by value because remove() edits it. "[10:20],[30:40]" becomes two pieces, 10 to 20
        // and 30 to 40, both with the rate of their row.
        for (QString span : spans.split(',')) {
            span.remove('[').remove(']');
            pieces.push_back(
                {span.section(':', 0, 0).toDouble(), span.section(':', 1, 1).toDouble(), rate});
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return pieces;
}

// Held time in seconds within the asked span, and the number of breaks between the joined pieces
// that touch it.
struct Availability {
    double held = 0;
    int gaps = 0;
};

// In time order, a piece joins the one before when it starts within half a sample interval of
// the sample expected after that one's last (or overlaps it); the joined pieces are cut to the
// span and their lengths summed.
Availability availability(std::vector<Piece> pieces, double from, double to) {
    // The query sets no order, and joining compares a piece just with the one before it, so
    // sorting by start has to come first.
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.first < b.first; });
    std::vector<Piece> joined;
    for (const Piece& p : pieces) {
        // The next sample is expected 1 / rate after the last, and half an interval more is
        // allowed, hence 1.5 / rate. At 1 sps a piece ending at 3599 takes in one that starts up
        // to 3600.5, so the LHZ run starting at 4200 stays separate.
        if (!joined.empty() && p.first <= joined.back().last + 1.5 / joined.back().rate) {
            // The later end is kept, so a piece lying wholly inside the one before does not
            // shorten it.
            joined.back().last = std::max(joined.back().last, p.last);
            continue;
        }
        joined.push_back(p);
    }
    Availability a;
    int within = 0;
    for (const Piece& p : joined) {
        if (p.last < from || p.first > to)
            continue;
        // A piece is as long as the time from its first to its last sample, so 3600 samples at 1
        // sps are 3599 s. Over the whole LHZ extent this gives 3599 + 1799 = 5398.
        a.held += std::min(p.last, to) - std::max(p.first, from);
        ++within;
    }
    // Gaps lie between pieces inside the span; time missing before the first or after the last is
    // not one. A span touching a single piece has 0 gaps, and the clamp keeps a span with no data
    // from giving -1.
    a.gaps = std::max(0, within - 1);
    return a;
}

// Goes through whole milliseconds, which is enough here because the times in the fixture and in
// the options are multiples of a tenth of a second.
double epochOf(const QString& utc) {
    return double(QDateTime::fromString(utc, Qt::ISODateWithMs).toMSecsSinceEpoch()) / 1000.0;
}

// --- The cases, worked out by hand.

struct ExpectedStream {
    // Kept as complete CSV lines, so that the CSV test compares them as they stand and the JSON
    // test takes its expected values from the same text through csvFields().
    const char* csv;                // its "stream" line
    std::vector<const char*> parts; // its "missing" lines
};

// One command line and the output it must give. The order of the streams and of the lines in parts
// is the order of the output, and the tests depend on it.
struct StatusCase {
    const char* name;
    QStringList options;
    std::vector<ExpectedStream> streams;
    const char* total;
    std::vector<const char*> totalMissing;
};

// Sixteen columns, which the tests address by number: 1 to 4 the codes, 7 and 8 start and end, 9
// seconds, 10 held seconds, 11 percentage, 12 gaps, 13 cause, 14 asked, 15 reason. Moving a column
// means changing those numbers.
const char* const kHeader = "record,network,station,location,channel,first_sample,last_sample,"
                            "start,end,seconds,held_seconds,percentage,gaps,cause,asked,reason";

// The extent 00:00:00 to 01:39:59 is 5999 s, of which 3599 + 1799 = 5398 are held, or 89.981664 %.
// The other 601 s are the gap. The loss before the first sample lies outside this extent and so
// does not appear.
const ExpectedStream kLhz = {
    "stream,XX,GOLD,,LHZ,2021-01-01T00:00:00.000000Z,2021-01-01T01:39:59.000000Z,"
    "2021-01-01T00:00:00.000000Z,2021-01-01T01:39:59.000000Z,5999.000000,5398.000000,"
    "89.981664,1,,,",
    {"missing,XX,GOLD,,LHZ,,,2021-01-01T00:59:59.000000Z,2021-01-01T01:10:00.000000Z,"
     "601.000000,,,,ServerHadNone,2021-03-01T00:00:00.000000Z,"}};

// Held are 111.9 + 111.9 + 55.9 = 279.7 of 455.9 s. The first gap falls into two parts at
// 12:02:30, where the refused span ends: the rest has no ledger entry and counts as NotFetched.
// The parts make up the remainder: 38.1 + 50 + 88.1 = 176.2. The reason contains a comma and is
// therefore quoted.
const ExpectedStream kBhz = {
    "stream,XX,GOLD,00,BHZ,2021-01-01T12:00:00.000000Z,2021-01-01T12:07:35.900000Z,"
    "2021-01-01T12:00:00.000000Z,2021-01-01T12:07:35.900000Z,455.900000,279.700000,"
    "61.351174,2,,,",
    {"missing,XX,GOLD,00,BHZ,,,2021-01-01T12:01:51.900000Z,2021-01-01T12:02:30.000000Z,"
     "38.100000,,,,Refused,,\"stamped 2 h ahead of the clock, refused\"",
     "missing,XX,GOLD,00,BHZ,,,2021-01-01T12:02:30.000000Z,2021-01-01T12:03:20.000000Z,"
     "50.000000,,,,NotFetched,,",
     "missing,XX,GOLD,00,BHZ,,,2021-01-01T12:05:11.900000Z,2021-01-01T12:06:40.000000Z,"
     "88.100000,,,,NotFetched,,"}};

// With no samples, the first and last sample columns are empty and the extent is that of the
// ledger span, 99 s, with nothing held and no gap.
const ExpectedStream kHhz = {
    "stream,XX,GOLD,10,HHZ,,,2021-01-01T00:00:00.000000Z,2021-01-01T00:01:39.000000Z,"
    "99.000000,0.000000,0.000000,0,,,",
    {"missing,XX,GOLD,10,HHZ,,,2021-01-01T00:00:00.000000Z,2021-01-01T00:01:39.000000Z,"
     "99.000000,,,,NotFetched,,"}};

// Tests pick entries by position: kCases[1] for the text and the Russian captions, kCases[2] for
// the locale comparison. In the first case the total has no start or end, as each stream is
// measured over its own extent: 5999 + 455.9 + 99 = 6553.9. The total lists four causes even at
// zero seconds. In the third, the sample columns keep the stream's full extent while held time is
// cut to the span asked.
const StatusCase kCases[] = {
    {"every stream over its own extent",
     {},
     {kLhz, kBhz, kHhz},
     "total,,,,,,,,,6553.900000,5677.700000,86.630861,3,,,",
     {"total_missing,,,,,,,,,237.100000,,,,NotFetched,,",
      "total_missing,,,,,,,,,601.000000,,,,ServerHadNone,,",
      "total_missing,,,,,,,,,38.100000,,,,Refused,,",
      "total_missing,,,,,,,,,0.000000,,,,OlderThanServer,,"}},
    {"a span wider than the data: the loop's loss before, nothing fetched after",
     {"--channel", "GOLD.LHZ", "--since", "2020-12-31T23:50:00", "--until", "2021-01-01T01:49:59"},
     {{"stream,XX,GOLD,,LHZ,2021-01-01T00:00:00.000000Z,2021-01-01T01:39:59.000000Z,"
       "2020-12-31T23:50:00.000000Z,2021-01-01T01:49:59.000000Z,7199.000000,5398.000000,"
       "74.982636,1,,,",
       {"missing,XX,GOLD,,LHZ,,,2020-12-31T23:50:00.000000Z,2021-01-01T00:00:00.000000Z,"
        "600.000000,,,,OlderThanServer,,",
        "missing,XX,GOLD,,LHZ,,,2021-01-01T00:59:59.000000Z,2021-01-01T01:10:00.000000Z,"
        "601.000000,,,,ServerHadNone,2021-03-01T00:00:00.000000Z,",
        "missing,XX,GOLD,,LHZ,,,2021-01-01T01:39:59.000000Z,2021-01-01T01:49:59.000000Z,"
        "600.000000,,,,NotFetched,,"}}},
     "total,,,,,,,2020-12-31T23:50:00.000000Z,2021-01-01T01:49:59.000000Z,7199.000000,"
     "5398.000000,74.982636,1,,,",
     {"total_missing,,,,,,,2020-12-31T23:50:00.000000Z,2021-01-01T01:49:59.000000Z,600.000000,"
      ",,,NotFetched,,",
      "total_missing,,,,,,,2020-12-31T23:50:00.000000Z,2021-01-01T01:49:59.000000Z,601.000000,"
      ",,,ServerHadNone,,",
      "total_missing,,,,,,,2020-12-31T23:50:00.000000Z,2021-01-01T01:49:59.000000Z,0.000000,,,"
      ",Refused,,",
      "total_missing,,,,,,,2020-12-31T23:50:00.000000Z,2021-01-01T01:49:59.000000Z,600.000000,"
      ",,,OlderThanServer,,"}},
    {"a span that cuts pieces and ledger spans",
     {"--channel", "GOLD.BH?.00", "--since", "2021-01-01T12:02:00", "--until",
      "2021-01-01T12:06:00"},
     {{"stream,XX,GOLD,00,BHZ,2021-01-01T12:00:00.000000Z,2021-01-01T12:07:35.900000Z,"
       "2021-01-01T12:02:00.000000Z,2021-01-01T12:06:00.000000Z,240.000000,111.900000,"
       "46.625000,0,,,",
       {"missing,XX,GOLD,00,BHZ,,,2021-01-01T12:02:00.000000Z,2021-01-01T12:02:30.000000Z,"
        "30.000000,,,,Refused,,\"stamped 2 h ahead of the clock, refused\"",
        "missing,XX,GOLD,00,BHZ,,,2021-01-01T12:02:30.000000Z,2021-01-01T12:03:20.000000Z,"
        "50.000000,,,,NotFetched,,",
        "missing,XX,GOLD,00,BHZ,,,2021-01-01T12:05:11.900000Z,2021-01-01T12:06:00.000000Z,"
        "48.100000,,,,NotFetched,,"}}},
     "total,,,,,,,2021-01-01T12:02:00.000000Z,2021-01-01T12:06:00.000000Z,240.000000,"
     "111.900000,46.625000,0,,,",
     {"total_missing,,,,,,,2021-01-01T12:02:00.000000Z,2021-01-01T12:06:00.000000Z,98.100000,"
      ",,,NotFetched,,",
      "total_missing,,,,,,,2021-01-01T12:02:00.000000Z,2021-01-01T12:06:00.000000Z,0.000000,,,"
      ",ServerHadNone,,",
      "total_missing,,,,,,,2021-01-01T12:02:00.000000Z,2021-01-01T12:06:00.000000Z,30.000000,"
      ",,,Refused,,",
      "total_missing,,,,,,,2021-01-01T12:02:00.000000Z,2021-01-01T12:06:00.000000Z,0.000000,,,"
      ",OlderThanServer,,"}},
};

// The fields of a CSV line (quoted fields with doubled quotes).
QStringList csvFields(const QString& line) {
    // Begins with one empty field, so back() is valid from the first character on, and an empty
    // line gives one empty field. Callers rely on this when they look at f[0] of the empty piece
    // after the last newline.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Has to be tested before the single quote: inside quotes, two in a row stand for one
        // literal quote, and the extra ++i skips the second. Tested the other way round, they
        // would close and reopen the field and the quote would be lost.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += c;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.append(QString());
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Every test gets its own archive and ledger, with the index not yet made, and runs the command
// from the temporary folder with the relative path sds.
class CliArchiveStatus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        writeFixture(root(), database());
    }

    QString root() const { return dir_.filePath("sds"); }
    // Inside the archive's folder, where the command finds it without being told: status() passes
    // no option for the index, and the JSON test expects this path to be reported.
    QString database() const { return dir_.filePath("sds/archive.sqlite"); }

    // The options follow the fixed arguments; lang is the locale of the program that is started,
    // with C as the default so that captions are English.
    CliRun status(const QStringList& options, const char* lang = "C") const {
        return runCli(dir_.path(), QStringList{"archive", "status", "--archive", "sds"} + options,
                      lang);
    }

    QTemporaryDir dir_;
};

TEST_F(CliArchiveStatus, CsvGivesTheNumbersWorkedOutByHand) {
    for (const StatusCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const CliRun r = status(c.options + QStringList{"--format", "csv"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QStringList expected = {kHeader};
        for (const ExpectedStream& s : c.streams) {
            expected.append(s.csv);
            for (const char* part : s.parts)
                expected.append(part);
        }
        expected.append(c.total);
        for (const char* line : c.totalMissing)
            expected.append(line);
        // Compares the whole output, so an extra line, a different order or a missing final
        // newline fails too.
        EXPECT_EQ(r.out, expected.join('\n') + '\n');
    }
}

// Guards against a mistake shared by the program and the hand-made table: the pieces are read with
// plain SQL and joined by the code above, without the project's index classes.
TEST_F(CliArchiveStatus, HeldTimeAndGapsAreThoseTheIndexRowsGive) {
    for (const StatusCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const CliRun r = status(c.options + QStringList{"--format", "csv"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        int streams = 0;
        for (const QString& line : r.out.split('\n')) {
            const QStringList f = csvFields(line);
            // Skips the header, the missing and total lines and the empty piece behind the last
            // newline.
            if (f[0] != "stream")
                continue;
            ++streams;
            const double from = epochOf(f[7]);
            const double to = epochOf(f[8]);
            // The span is the one printed on the line itself, so streams reported over their own
            // extent and streams cut to an asked span go through the same check. The rows are
            // there because the command above has just run.
            const Availability a = availability(indexPieces(database(), f.mid(1, 4)), from, to);
            EXPECT_NEAR(f[10].toDouble(), a.held, 1e-6) << line.toStdString();
            EXPECT_EQ(f[12].toInt(), a.gaps) << line.toStdString();
            // A span of no length has percentage 0 here, which avoids dividing by zero. The
            // tolerance matches the six decimals printed.
            EXPECT_NEAR(f[11].toDouble(), to > from ? 100.0 * a.held / (to - from) : 0.0, 1e-6);
            // What is missing and what is held make the span.
            double missing = 0;
            for (const QString& other : r.out.split('\n')) {
                const QStringList g = csvFields(other);
                if (g[0] == "missing" && g.mid(1, 4) == f.mid(1, 4))
                    missing += g[9].toDouble();
            }
            // The missing parts begin and end at held samples or at the ends of the span, so
            // nothing is left between them: for LHZ 601 + 5398 = 5999.
            EXPECT_NEAR(missing + a.held, to - from, 1e-6) << line.toStdString();
        }
        // Without this count the test would pass on output that holds no stream line.
        EXPECT_EQ(streams, int(c.streams.size()));
    }
}

TEST_F(CliArchiveStatus, JsonGivesTheSameNumbersAsCsv) {
    for (const StatusCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const CliRun r = status(c.options + QStringList{"--format", "json"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        // The archive was given as the relative sds, yet its full path is expected.
        EXPECT_EQ(root["archive"].toString(), dir_.filePath("sds"));
        EXPECT_EQ(root["index"].toString(), database());
        const QJsonArray streams = root["streams"].toArray();
        ASSERT_EQ(streams.size(), qsizetype(c.streams.size()));
        for (qsizetype i = 0; i < streams.size(); ++i) {
            const QJsonObject s = streams[i].toObject();
            // Expected values come from the stream's CSV line. The size check before the loop is
            // fatal, so this index stays within c.streams.
            const QStringList f = csvFields(c.streams[size_t(i)].csv);
            EXPECT_EQ(s["network"].toString(), f[1]);
            EXPECT_EQ(s["station"].toString(), f[2]);
            EXPECT_EQ(s["location"].toString(), f[3]);
            EXPECT_EQ(s["channel"].toString(), f[4]);
            // Null and an empty text both read as empty through toString(), so whether the value
            // is null is checked on its own: HHZ must have null sample times, not empty strings.
            EXPECT_EQ(s["first_sample"].isNull(), f[5].isEmpty());
            EXPECT_EQ(s["first_sample"].toString(), f[5]);
            EXPECT_EQ(s["last_sample"].toString(), f[6]);
            EXPECT_EQ(s["start"].toString(), f[7]);
            EXPECT_EQ(s["end"].toString(), f[8]);
            EXPECT_NEAR(s["seconds"].toDouble(), f[9].toDouble(), 1e-9);
            EXPECT_NEAR(s["held_seconds"].toDouble(), f[10].toDouble(), 1e-9);
            // Wider than the tolerance for seconds, since the expected percentage is rounded to
            // six decimals in the CSV line.
            EXPECT_NEAR(s["percentage"].toDouble(), f[11].toDouble(), 1e-6);
            EXPECT_EQ(s["gaps"].toInt(), f[12].toInt());
            const QJsonArray missing = s["missing"].toArray();
            ASSERT_EQ(missing.size(), qsizetype(c.streams[size_t(i)].parts.size()));
            for (qsizetype k = 0; k < missing.size(); ++k) {
                const QJsonObject m = missing[k].toObject();
                const QStringList g = csvFields(c.streams[size_t(i)].parts[size_t(k)]);
                EXPECT_EQ(m["start"].toString(), g[7]);
                EXPECT_EQ(m["end"].toString(), g[8]);
                EXPECT_NEAR(m["seconds"].toDouble(), g[9].toDouble(), 1e-9);
                EXPECT_EQ(m["cause"].toString(), g[13]);
                EXPECT_EQ(m["asked"].isNull(), g[14].isEmpty());
                EXPECT_EQ(m["asked"].toString(), g[14]);
                EXPECT_EQ(m["reason"].isNull(), g[15].isEmpty());
                EXPECT_EQ(m["reason"].toString(), g[15]);
            }
        }
        const QJsonObject total = root["total"].toObject();
        const QStringList t = csvFields(c.total);
        EXPECT_EQ(total["streams"].toInt(), int(c.streams.size()));
        EXPECT_NEAR(total["seconds"].toDouble(), t[9].toDouble(), 1e-9);
        EXPECT_NEAR(total["held_seconds"].toDouble(), t[10].toDouble(), 1e-9);
        EXPECT_NEAR(total["percentage"].toDouble(), t[11].toDouble(), 1e-6);
        EXPECT_EQ(total["gaps"].toInt(), t[12].toInt());
        const QJsonObject missing = total["missing_seconds"].toObject();
        for (const char* line : c.totalMissing) {
            // Field 13 is the cause, which is also the key in missing_seconds, and field 9 its
            // seconds.
            const QStringList m = csvFields(line);
            EXPECT_NEAR(missing[m[13]].toDouble(), m[9].toDouble(), 1e-9) << line;
        }
        // Without a span asked both CSV fields are empty, and toString() of a null or absent value
        // is empty as well, so the first case passes here too.
        EXPECT_EQ(root["since"].toString(), t[7]);
        EXPECT_EQ(root["until"].toString(), t[8]);
    }
}

TEST_F(CliArchiveStatus, TextLinesUpForPeople) {
    // Uses the case with three causes: the Missing column is their sum, 600 + 601 + 600 = 1801 s.
    // The closing line leaves out the refused cause, which has no time here, although CSV prints
    // it with a zero. Percentages have three decimals, and whole seconds none.
    const CliRun r = status(kCases[1].options);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString expected =
        "Span asked: 2020-12-31T23:50:00.000000Z to 2021-01-01T01:49:59.000000Z\n"
        "Stream        First sample                 Last sample                      Held  Gaps"
        "  Missing\n"
        "XX.GOLD..LHZ  2021-01-01T00:00:00.000000Z  2021-01-01T01:39:59.000000Z  74.983 %     1"
        "   1801 s\n"
        "  missing 2020-12-31T23:50:00.000000Z to 2021-01-01T00:00:00.000000Z (600 s): lost to "
        "the server's loop (older than its oldest data)\n"
        "  missing 2021-01-01T00:59:59.000000Z to 2021-01-01T01:10:00.000000Z (601 s): the "
        "server had none (asked 2021-03-01T00:00:00.000000Z)\n"
        "  missing 2021-01-01T01:39:59.000000Z to 2021-01-01T01:49:59.000000Z (600 s): not yet "
        "fetched\n"
        "Total: streams 1, held 5398 s of 7199 s (74.983 %), gaps 1\n"
        "Missing: not yet fetched 600 s, the server had none 601 s, lost to the server's loop "
        "600 s\n";
    EXPECT_EQ(r.out, expected);
    // Every stream: a line each under the captions, fractions of seconds as they are.
    const QStringList all = status({}).out.split('\n');
    // Fatal, because lines up to index 9 are read below: the captions, LHZ with one part, BHZ with
    // three, HHZ with one, then the total. No span was asked for, so the captions are the first
    // line.
    ASSERT_GE(all.size(), 10);
    EXPECT_TRUE(all[0].startsWith("Stream          First sample")) << all[0].toStdString();
    EXPECT_TRUE(all[3].startsWith("XX.GOLD.00.BHZ  2021-01-01T12:00:00.000000Z  "
                                  "2021-01-01T12:07:35.900000Z  61.351 %     2  176.2 s"))
        << all[3].toStdString();
    EXPECT_EQ(all[4], "  missing 2021-01-01T12:01:51.900000Z to 2021-01-01T12:02:30.000000Z "
                      "(38.1 s): refused: stamped 2 h ahead of the clock, refused");
    EXPECT_TRUE(all[7].startsWith("XX.GOLD.10.HHZ  -  ")) << all[7].toStdString();
    EXPECT_TRUE(all[9].startsWith("Total: streams 3, held 5677.7 s of 6553.9 s (86.631 %), "
                                  "gaps 3"))
        << all[9].toStdString();
}

TEST_F(CliArchiveStatus, NumbersDoNotFollowTheLocaleAndCaptionsSpeakRussian) {
    for (const char* format : {"csv", "json"}) {
        const QStringList options = kCases[2].options + QStringList{"--format", format};
        // Russian writes a comma as the decimal mark, which would break both formats. The whole
        // output is compared, so translated cause names or keys would fail as well.
        EXPECT_EQ(status(options, "ru_RU.UTF-8").out, status(options).out) << format;
    }
    // Here the captions are translated, but the percentage keeps its decimal point and the times
    // their form.
    const CliRun r = status(kCases[1].options, "ru_RU.UTF-8");
    ASSERT_EQ(r.status, 0);
    for (const char* text :
         {"Поток", "Первый отсчёт", "Последний отсчёт", "74.983 %", "1801 с",
          "сервер не имел данных (запрошено 2021-03-01T00:00:00.000000Z)", "Итого: потоков 1"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(text))) << text << "\n" << r.out.toStdString();
}

TEST_F(CliArchiveStatus, EveryExampleOfTheHelpWorksAsWritten) {
    const CliRun help = status({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: parvane-cli archive status --archive ROOT"));
    const std::vector<QStringList> examples = helpExamples(help.out);
    EXPECT_EQ(examples.size(), 3u);
    for (const QStringList& example : examples) {
        SCOPED_TRACE(example.join(' ').toStdString());
        // The examples name the simulator's station; this archive holds the same streams of GOLD.
        QStringList words = example;
        // Replacing the station is enough, as the streams named exist here under GOLD. The
        // examples bring their own options and go straight to runCli(), since status() would put
        // --archive sds in front of them.
        words.replaceInStrings(QStringLiteral("PAR1."), QStringLiteral("GOLD."));
        const CliRun r = runCli(dir_.path(), words);
        // The examples may ask for different formats, so the output is just required to mention
        // the network or the station.
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("XX") || r.out.contains("GOLD")) << r.out.toStdString();
    }
}

TEST_F(CliArchiveStatus, BringsTheIndexUpToDateFirst) {
    const QStringList options = {"--channel", "GOLD.LHZ", "--format", "csv"};
    // This first run also makes the index, without which the second would show nothing about
    // bringing an existing one up to date.
    ASSERT_TRUE(status(options).out.contains(",5999.000000,5398.000000,89.981664,1,,,"));
    // The gap filled after the index was made: the next status counts it.
    writeRun(root(), gold("", "LHZ"), kJan1 + 3600, 1.0, 600);
    const CliRun r = status(options);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(",5999.000000,5999.000000,100.000000,0,,,")) << r.out.toStdString();
    // The ledger still holds its ServerHadNone span for this time, but samples now held take
    // precedence, so no missing line may appear.
    EXPECT_FALSE(r.out.contains("\nmissing,")) << r.out.toStdString();
}

// Status 2 is for arguments that cannot be used, 1 for a well-formed channel that matches no
// stream. Standard output must stay empty in each case, so that a script reading it gets no
// partial table.
TEST_F(CliArchiveStatus, RefusesWhatItCannotDo) {
    const struct {
        QStringList args;
        int status;
        const char* says;
    } cases[] = {
        {{"--format", "xml"}, 2, "bad format 'xml' for --format"},
        {{"--since", "yesterday"}, 2, "bad time 'yesterday' for --since"},
        {{"--since", "2021-01-02", "--until", "2021-01-01"}, 2, "--until must not be before"},
        {{"--channel", "GOLD"}, 2, "bad channel 'GOLD'"},
        {{"--channel", "NONE.BHZ"}, 1, "no stream of "},
    };
    for (const auto& c : cases) {
        const CliRun r = status(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // Calls runCli() directly, because status() would pass the existing archive.
    const CliRun none = runCli(dir_.path(), {"archive", "status", "--archive", "nowhere"});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.err.contains("no archive folder ")) << none.err.toStdString();
}

} // namespace archive_status_test
