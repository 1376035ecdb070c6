/*
 * Fills catalogues through AddChannel and compares them, as short text lines, with the expected
 * order and contents. The cases cover how stations and channels are sorted, what a repeated
 * channel changes, how lookups match, and what a copy carries over. Most of them go through
 * describeModel, which shows flags, rates and times together, so an unexpected change in one of
 * these fails the test as well. Times that are not known appear as -1, both after AddChannel and
 * after a copy.
 */
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// "STA" per station in list order.
QStringList stationNames(const CNRTSINFO& cat) {
    QStringList out;
    for (const CNRTSSTAINFO* s : cat.stations)
        out << s->name;
    return out;
}

// "STA CHN/LOC sps sel tbeg tend" per channel, station by station, in list order.
std::vector<std::string> describeModel(const CNRTSINFO& cat) {
    std::vector<std::string> out;
    for (const CNRTSSTAINFO* s : cat.stations) {
        for (const CNRTSCHANINFO* c : s->channels) {
            // An asterisk after the station name marks a selected station. The location is not
            // quoted, so two blanks show up as "BHE/   20": the two of the code and the one before
            // the rate.
            out.push_back(
                QStringLiteral("%1%2 %3/%4 %5 %6 %7 %8")
                    .arg(s->name, s->selected ? QStringLiteral("*") : QString(), c->name, c->lcode)
                    .arg(c->sps)
                    .arg(c->selected)
                    .arg(c->tbeg)
                    .arg(c->tend)
                    .toStdString());
        }
    }
    return out;
}

struct OrderCase {
    // Shown when a case fails. It is not used in the test's name, so it may hold blanks and
    // commas.
    const char* what;
    QStringList added;
    QStringList expected;
};

class StationOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(StationOrder, SortsByUtf16CodeUnits) {
    CNRTSINFO cat;
    // Only the station code varies, so the order of the resulting list depends on that code and
    // not on the order of adding.
    for (const QString& sta : GetParam().added)
        cat.AddChannel(sta, "BHZ", "  ", 20, false, 0);
    EXPECT_EQ(stationNames(cat), GetParam().expected) << GetParam().what;
}

const QString kEmoji = QString::fromUcs4(U"\U0001F600"); // surrogates D83D DE00
const QString kFullwidthA = QString(QChar(0xFF21));

// In the digits case "K1V" precedes "KIV" because "1" is 0x31 and "I" is 0x49. Upper case comes
// before lower case for the same reason, "A" being 0x41 and "a" 0x61.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, StationOrder,
    ::testing::Values(
        OrderCase{"plain", {"TUC", "ANMO", "COLA"}, {"ANMO", "COLA", "TUC"}},
        OrderCase{"upper before lower", {"anmo", "ANMO"}, {"ANMO", "anmo"}},
        OrderCase{"digits before letters", {"KIV", "1KIV", "K1V"}, {"1KIV", "K1V", "KIV"}},
        OrderCase{"prefix first", {"ANMOX", "ANMO"}, {"ANMO", "ANMOX"}},
        // By code points U+1F600 would sort after U+FF21; by UTF-16 code units
        // its leading surrogate 0xD83D sorts before 0xFF21.
        OrderCase{"code units, not code points", {kFullwidthA, kEmoji}, {kEmoji, kFullwidthA}}));

TEST(CatalogueModel, ChannelsSortByCodeAndKeepInsertionOrderWithinOneCode) {
    CNRTSINFO cat;
    // Location is no sort key: BHZ 10 is added before BHZ 00 and has to stay ahead of it, although
    // "00" is the smaller text.
    cat.AddChannel("ANMO", "BHZ", "10", 20, false, 0);
    cat.AddChannel("ANMO", "LHZ", "00", 1, false, 0);
    cat.AddChannel("ANMO", "BHZ", "00", 20, false, 0);
    cat.AddChannel("ANMO", "BHE", "00", 20, false, 0);
    EXPECT_THAT(describeModel(cat), ElementsAre("ANMO BHE/00 20 0 -1 -1", "ANMO BHZ/10 20 0 -1 -1",
                                                "ANMO BHZ/00 20 0 -1 -1", "ANMO LHZ/00 1 0 -1 -1"));
}

TEST(CatalogueModel, FirstOccurrenceWinsAndStationFlagStays) {
    CNRTSINFO cat;
    // The station flag counts only in the call that creates the station. ANMO starts marked and
    // stays so despite two later calls with false, and COLA starts unmarked and stays so despite a
    // later true.
    cat.AddChannel("ANMO", "BHZ", "00", 20, true, 0);
    cat.AddChannel("ANMO", "BHZ", "00", 40, false, 1); // same stream again: ignored
    cat.AddChannel("ANMO", "BHN", "00", 40, false, 1); // new channel, station flag untouched
    cat.AddChannel("COLA", "BHZ", "  ", 20, false, 1);
    cat.AddChannel("COLA", "BHE", "  ", 20, true, 0);
    EXPECT_THAT(describeModel(cat),
                ElementsAre("ANMO* BHN/00 40 1 -1 -1", "ANMO* BHZ/00 20 0 -1 -1",
                            "COLA BHE/   20 0 -1 -1", "COLA BHZ/   20 1 -1 -1"));
}

TEST(CatalogueModel, EmptyLocationIsStoredAsTwoBlanks) {
    CNRTSINFO cat;
    cat.AddChannel("KIV", "BHZ", "", 20, false, 0);
    // The empty code above was stored as two blanks, so this call finds the same stream and is
    // ignored, and the rate stays 20 instead of becoming 40.
    cat.AddChannel("KIV", "BHZ", "  ", 40, false, 0); // the same stream
    ASSERT_EQ(cat.stations.size(), 1);
    ASSERT_EQ(cat.stations[0]->channels.size(), 1);
    EXPECT_EQ(cat.stations[0]->channels[0]->lcode, "  ");
    EXPECT_EQ(cat.stations[0]->channels[0]->sps, 20);
}

TEST(CatalogueModel, LookupsAreExactAndCaseSensitive) {
    CNRTSINFO cat;
    cat.AddChannel("ANMO", "BHZ", "00", 20, false, 0);
    cat.AddChannel("anmo", "BHZ", "00", 40, false, 0);
    // Stops the test before the indexing below if the two spellings were merged. "ANMO" sorts
    // first, so it is station 0 and "anmo" station 1.
    ASSERT_EQ(cat.stations.size(), 2);
    EXPECT_EQ(cat.FindStation("ANMO"), cat.stations[0]);
    EXPECT_EQ(cat.FindStation("anmo"), cat.stations[1]);
    EXPECT_EQ(cat.FindStation("Anmo"), nullptr);
    EXPECT_EQ(cat.FindStation("anmo")->channels[0]->sps, 40);

    const CNRTSSTAINFO* sta = cat.stations[0];
    EXPECT_EQ(sta->FindChannel("BHZ", "00"), sta->channels[0]);
    EXPECT_EQ(sta->FindChannel("BHZ", "10"), nullptr);
    EXPECT_EQ(sta->FindChannel("bhz", "00"), nullptr);
    // A blank location is compared like any other code. It does not act as a wildcard that would
    // find the stream at 00.
    EXPECT_EQ(sta->FindChannel("BHZ", "  "), nullptr);
}

CNRTSINFO sampleWithTimes() {
    CNRTSINFO cat;
    cat.AddChannel("TUC", "LHZ", "  ", 1, true, 1);
    cat.AddChannel("ANMO", "BHZ", "10", 20, false, 0);
    cat.AddChannel("ANMO", "BHZ", "00", 40, false, 1);
    // Known times are set on every channel, so that a copy which kept them would show 1000 and
    // 2000 where -1 is expected.
    for (CNRTSSTAINFO* s : cat.stations) {
        for (CNRTSCHANINFO* c : s->channels) {
            c->tbeg = 1000;
            c->tend = 2000;
        }
    }
    return cat;
}

// The sample in sorted order, with TUC last although it was added first, and with the times reset.
// Both copy tests expect exactly this.
const std::vector<std::string> kSampleCopied = {"ANMO BHZ/10 20 0 -1 -1", "ANMO BHZ/00 40 1 -1 -1",
                                                "TUC* LHZ/   1 1 -1 -1"};

TEST(CatalogueModel, CopyConstructionKeepsEverythingButTimes) {
    CNRTSINFO source = sampleWithTimes();
    CNRTSINFO copy(source);
    EXPECT_THAT(describeModel(copy), ElementsAreArray(kSampleCopied));
    // A deep copy: changing or clearing the source leaves the copy alone.
    source.stations[0]->channels[0]->sps = 99;
    // Clearing the source would leave the copy with dangling pointers if the two shared their
    // station objects.
    source.Clear();
    EXPECT_TRUE(source.stations.isEmpty());
    EXPECT_THAT(describeModel(copy), ElementsAreArray(kSampleCopied));
}

TEST(CatalogueModel, AssignmentReplacesTheTarget) {
    const CNRTSINFO source = sampleWithTimes();
    CNRTSINFO target;
    // This station is not in the source, so it must be gone after the assignment, which replaces
    // and does not merge.
    target.AddChannel("ZZZ", "BHZ", "  ", 5, true, 1);
    target = source;
    EXPECT_THAT(describeModel(target), ElementsAreArray(kSampleCopied));

    // Assigning an object to itself must keep its contents. An operator that emptied the target
    // before reading the source would leave nothing to copy.
    CNRTSINFO& self = target;
    target = self;
    EXPECT_THAT(describeModel(target), ElementsAreArray(kSampleCopied));
}

} // namespace
