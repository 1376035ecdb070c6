// Sections of records as the index describes them (timeindex, timespans, timerates), for
// records given as their headers would; and a section read back from its row and continued
// with the rest of its records is the section of all of them read at once, wherever it is cut.
#include "archive/TsIndexSection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kT0 = 1609459200LL * 1000000LL; // 2021-01-01T00:00:00
constexpr int64_t kS = 1000000;

// A record of XX.SEC..BHZ from start to last sample (microseconds after kT0) at rate.
struct Rec {
    int64_t startUs;
    int64_t lastUs;
    double rate = 10;
    char quality = 'D';
    const char* channel = "BHZ";
};

std::vector<MiniSeedRecordInfo> records(const std::vector<Rec>& recs) {
    std::vector<MiniSeedRecordInfo> out;
    int64_t offset = 0;
    for (const Rec& r : recs) {
        MiniSeedRecordInfo info;
        info.offset = offset;
        info.length = 512;
        info.codes = {"XX", "SEC", "", r.channel};
        info.startUs = kT0 + r.startUs;
        info.endUs = kT0 + r.lastUs;
        info.rate = r.rate;
        info.nominalRate = r.rate;
        info.quality = r.quality;
        out.push_back(info);
        offset += 512;
    }
    return out;
}

std::vector<TsIndexSection> sectionsOf(const std::vector<MiniSeedRecordInfo>& recs) {
    std::vector<TsIndexSection> sections;
    tsIndexAddRecords(recs, 3600 * kS, &sections);
    for (TsIndexSection& s : sections)
        tsIndexFinish(&s);
    return sections;
}

struct Texts {
    QByteArray timeIndex;
    QByteArray timeSpans;
    QByteArray timeRates;
    bool operator==(const Texts& o) const {
        return timeIndex == o.timeIndex && timeIndex.isNull() == o.timeIndex.isNull() &&
               timeSpans == o.timeSpans && timeRates == o.timeRates &&
               timeRates.isNull() == o.timeRates.isNull();
    }
};

std::ostream& operator<<(std::ostream& out, const Texts& t) {
    return out << (t.timeIndex.isNull() ? "NULL" : t.timeIndex.constData()) << " | "
               << t.timeSpans.constData() << " | "
               << (t.timeRates.isNull() ? "NULL" : t.timeRates.constData());
}

Texts textsOf(const TsIndexSection& s) {
    return {tsIndexTimeIndexText(s), tsIndexTimeSpansText(s), tsIndexTimeRatesText(s)};
}

struct SectionCase {
    const char* name;
    std::vector<Rec> recs;
    Texts texts; // a null array for NULL
};

const SectionCase kSections[] = {
    {"InOrder",
     {{0, 9900000}, {10 * kS, 19900000}, {20 * kS, 29900000}},
     {"1609459200.000000=>0,latest=>1", "[1609459200.000000:1609459229.900000]", QByteArray()}},
    // Ends passing 3600 s (the third record), 7200 and 10800 s at once (the fourth: one pair),
    // 14400 s (the fifth); the third overlaps the second, so they are one piece.
    {"SubIndexAndGaps",
     {{0, 1000 * kS, 1},
      {3000 * kS, 3599 * kS, 1},
      {3500 * kS, 3700 * kS, 1},
      {9000 * kS, 12000 * kS, 1},
      {12500 * kS, 14500 * kS, 1}},
     {"1609459200.000000=>0,1609462700.000000=>1024,1609468200.000000=>1536,"
      "1609471700.000000=>2048,latest=>0",
      "[1609459200.000000:1609460200.000000],[1609462200.000000:1609462900.000000],"
      "[1609468200.000000:1609471200.000000],[1609471700.000000:1609473700.000000]",
      QByteArray()}},
    // The second starts half an interval late (joins); the third a little more (does not).
    {"HalfAnInterval",
     {{0, 9900000}, {10050000, 19950000}, {20110000, 29910000}},
     {"1609459200.000000=>0,latest=>1",
      "[1609459200.000000:1609459219.950000],[1609459220.110000:1609459229.910000]", QByteArray()}},
    {"RatesDiffer",
     {{0, 9900000, 10}, {10 * kS, 19950000, 20}},
     {"1609459200.000000=>0,latest=>1",
      "[1609459200.000000:1609459209.900000],[1609459210.000000:1609459219.950000]", "10,20"}},
    {"FirstNotEarliest",
     {{100 * kS, 109900000}, {0, 9900000}, {10 * kS, 19900000}},
     {QByteArray(), "[1609459200.000000:1609459219.900000],[1609459300.000000:1609459309.900000]",
      QByteArray()}},
    {"Duplicate",
     {{0, 9900000}, {0, 9900000}},
     {"1609459200.000000=>0,latest=>0", "[1609459200.000000:1609459209.900000]", QByteArray()}},
};

void PrintTo(const SectionCase& c, std::ostream* out) {
    *out << c.name;
}

class TsIndexSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(TsIndexSections, DescribeTheirRecords) {
    const std::vector<TsIndexSection> sections = sectionsOf(records(GetParam().recs));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(textsOf(sections[0]), GetParam().texts);
    EXPECT_EQ(sections[0].bytes, int64_t(512 * GetParam().recs.size()));
}

// Cut after each record: the section of the records before, written as a row and read back,
// then continued with the records after, is the section of all.
TEST_P(TsIndexSections, ReadBackAndContinuedAreTheSameAsReadAtOnce) {
    const std::vector<MiniSeedRecordInfo> all = records(GetParam().recs);
    const Texts whole = textsOf(sectionsOf(all)[0]);
    for (size_t cut = 1; cut < all.size(); ++cut) {
        const TsIndexSection head =
            sectionsOf(std::vector<MiniSeedRecordInfo>(all.begin(), all.begin() + long(cut)))[0];
        TsIndexRowText row;
        row.codes = head.codes;
        row.version = head.version;
        row.byteOffset = head.byteOffset;
        row.bytes = head.bytes;
        row.samplerate = head.rate;
        row.timeIndex = tsIndexTimeIndexText(head);
        row.timeSpans = tsIndexTimeSpansText(head);
        row.timeRates = tsIndexTimeRatesText(head);
        std::vector<TsIndexSection> sections(1);
        QString error;
        ASSERT_TRUE(tsIndexSectionFromRow(row, &sections[0], &error)) << error.toStdString();
        tsIndexAddRecords(std::vector<MiniSeedRecordInfo>(all.begin() + long(cut), all.end()),
                          3600 * kS, &sections);
        ASSERT_EQ(sections.size(), 1u) << "cut after " << cut;
        tsIndexFinish(&sections[0]);
        EXPECT_EQ(textsOf(sections[0]), whole) << "cut after " << cut;
        EXPECT_EQ(sections[0].firstUs, sectionsOf(all)[0].firstUs);
        EXPECT_EQ(sections[0].lastUs, sectionsOf(all)[0].lastUs);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TsIndexSections, ::testing::ValuesIn(kSections),
                         [](const ::testing::TestParamInfo<SectionCase>& info) {
                             return std::string(info.param.name);
                         });

// A change of stream or of quality (version) starts a section; a record that does not begin
// where the section ends does too.
TEST(TsIndexSplit, ByStreamVersionAndAdjacency) {
    std::vector<MiniSeedRecordInfo> recs = records({{0, 9900000},
                                                    {10 * kS, 19900000},
                                                    {20 * kS, 29900000, 10, 'D', "BHN"},
                                                    {30 * kS, 39900000},
                                                    {40 * kS, 49900000, 10, 'R'},
                                                    {50 * kS, 59900000, 10, 'R'},
                                                    {60 * kS, 69900000, 10, 'R'}});
    recs[6].offset += 512; // bytes between
    const std::vector<TsIndexSection> sections = sectionsOf(recs);
    ASSERT_EQ(sections.size(), 5u);
    const struct {
        const char* channel;
        int version;
        int64_t offset;
        int64_t bytes;
    } want[] = {{"BHZ", 2, 0, 1024},
                {"BHN", 2, 1024, 512},
                {"BHZ", 2, 1536, 512},
                {"BHZ", 1, 2048, 1024},
                {"BHZ", 1, 3584, 512}};
    for (size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].codes.channel, want[i].channel) << i;
        EXPECT_EQ(sections[i].version, want[i].version) << i;
        EXPECT_EQ(sections[i].byteOffset, want[i].offset) << i;
        EXPECT_EQ(sections[i].bytes, want[i].bytes) << i;
    }
}

TEST(TsIndexRow, MalformedTextsAreRefused) {
    const struct {
        const char* spans;
        const char* rates;
        const char* index;
    } cases[] = {
        {"", nullptr, nullptr},
        {"[1:2", nullptr, nullptr},
        {"[2.000000:1.000000]", nullptr, nullptr},
        {"[1:2],[x:3]", nullptr, nullptr},
        {"[1:2],[3:4]", "10", nullptr},
        {"[1:2]", "ten", nullptr},
        {"[1:2]", nullptr, "1.000000=>0"},
        {"[1:2]", nullptr, "1.000000=>zero,latest=>1"},
        {"[1:2]", nullptr, "latest=>1"},
        {"[1:2]", nullptr, "1.000000=>0,latest=>2"},
    };
    for (const auto& c : cases) {
        TsIndexRowText row;
        row.samplerate = 10;
        row.timeSpans = c.spans;
        row.timeRates = c.rates == nullptr ? QByteArray() : QByteArray(c.rates);
        row.timeIndex = c.index == nullptr ? QByteArray() : QByteArray(c.index);
        TsIndexSection section;
        QString error;
        EXPECT_FALSE(tsIndexSectionFromRow(row, &section, &error)) << c.spans;
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
