// What the index says the archive holds of a stream is what reading the records of its files
// gives: the same spans, whatever file or order the records are in, joined across midnight; in
// an SQLite file and in PostgreSQL alike.
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveIndexer.h"
#include "archive/TsIndex.h"
#include "output/MiniSeedScan.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace archivetest;

constexpr int64_t kJan1Us = 1609459200LL * 1000000LL;
constexpr int64_t kHourUs = 3600LL * 1000000LL;

// The spans of the stream's records in every file under root, read with libmseed: sorted by
// start, a record joined to the span before when it starts at most one and a half intervals
// after its last sample.
std::vector<ArchiveTimeSpan> spansFromFiles(const QString& root, const MiniSeedCodes& codes) {
    std::vector<MiniSeedRecordInfo> records;
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        for (const MiniSeedRecordInfo& r : scanMiniSeedFile(files.next()).records) {
            if (r.codes.station == codes.station && r.codes.channel == codes.channel &&
                r.codes.recordLocation() == codes.recordLocation())
                records.push_back(r);
        }
    }
    std::sort(records.begin(), records.end(),
              [](const MiniSeedRecordInfo& a, const MiniSeedRecordInfo& b) {
                  return a.startUs < b.startUs;
              });
    std::vector<ArchiveTimeSpan> spans;
    double rate = 0;
    for (const MiniSeedRecordInfo& r : records) {
        if (!spans.empty() && double(r.startUs - spans.back().lastUs) <= 1.5e6 / rate) {
            if (r.endUs > spans.back().lastUs) {
                spans.back().lastUs = r.endUs;
                rate = r.rate;
            }
            continue;
        }
        spans.push_back({r.startUs, r.endUs});
        rate = r.rate;
    }
    return spans;
}

std::vector<ArchiveTimeSpan> within(const std::vector<ArchiveTimeSpan>& spans,
                                    const ArchiveTimeSpan& range) {
    std::vector<ArchiveTimeSpan> out;
    for (const ArchiveTimeSpan& s : spans) {
        if (s.lastUs >= range.firstUs && s.firstUs <= range.lastUs)
            out.push_back({std::max(s.firstUs, range.firstUs), std::min(s.lastUs, range.lastUs)});
    }
    return out;
}

class HeldSpans : public ::testing::TestWithParam<Backend> {};

TEST_P(HeldSpans, AreThoseTheFilesHold) {
    QTemporaryDir dir;
    const TestDatabase database(GetParam(), dir.path(), "index.sqlite");
    SKIP_UNLESS_READY(database);
    const QString root = dir.filePath("sds");
    writeGoldenArchive(root);
    // Across midnight into the next day's file, then on after a gap.
    writeRun(root, gold("", "LHZ"), 1609459200.0 + 86400 - 500, 1.0, 1000);
    writeRun(root, gold("", "LHZ"), 1609459200.0 + 86400 + 700, 1.0, 100);
    ArchiveDatabase db;
    QString error;
    ASSERT_TRUE(db.open(database.name(), &error)) << error.toStdString();
    TsIndex index(&db);
    ArchiveIndexSummary summary;
    ASSERT_TRUE(indexSdsArchive(root, &index, {}, &summary, &error)) << error.toStdString();
    const ArchiveTimeSpan ranges[] = {
        {INT64_MIN, INT64_MAX},
        {kJan1Us + 12 * kHourUs + 5000000, kJan1Us + 12 * kHourUs + 65000000}, // cuts two
        {kJan1Us + 4 * kHourUs, kJan1Us + 5 * kHourUs},                        // in a gap
        {kJan1Us + 24 * kHourUs - 1, kJan1Us + 24 * kHourUs},                  // at midnight
    };
    for (const MiniSeedCodes& codes :
         {gold("", "LHZ"), gold("00", "BHZ"), gold("10", "HHZ"), gold("10", "HHN")}) {
        const std::vector<ArchiveTimeSpan> files = spansFromFiles(root, codes);
        ASSERT_FALSE(files.empty());
        for (const ArchiveTimeSpan& range : ranges) {
            std::vector<ArchiveTimeSpan> held;
            ASSERT_TRUE(index.heldSpans(codes, range, &held, &error)) << error.toStdString();
            EXPECT_EQ(held, within(files, range)) << codes.text().toStdString() << " over "
                                                  << range.firstUs << " to " << range.lastUs;
        }
    }
    // The day the run crosses into is one span with the day before; the golden HHZ's two
    // sections are one span.
    std::vector<ArchiveTimeSpan> held;
    ASSERT_TRUE(
        index.heldSpans(gold("", "LHZ"), {kJan1Us + 20 * kHourUs, INT64_MAX}, &held, &error));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0], (ArchiveTimeSpan{kJan1Us + 86400000000LL - 500000000,
                                        kJan1Us + 86400000000LL + 499000000}));
    ASSERT_TRUE(index.heldSpans(gold("10", "HHZ"), {INT64_MIN, INT64_MAX}, &held, &error));
    EXPECT_EQ(held.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, HeldSpans, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendParamName);

} // namespace
