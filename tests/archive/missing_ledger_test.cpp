// The ledger of missing spans: what is recorded over what, what erasing leaves, what a query
// and the recheck of the spans the server had none for give; kept in the database across opens.
// In an SQLite file and in PostgreSQL alike.
#include "archive/ArchiveDatabase.h"
#include "archive/MissingLedger.h"
#include "tests/archive/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <tuple>
#include <vector>

namespace {

using archivetest::Backend;
using archivetest::TestDatabase;

const MiniSeedCodes kStream{"XX", "LED1", "", "BHZ"};
const MiniSeedCodes kOther{"XX", "LED2", "", "BHZ"};

MissingCause notFetched() {
    return {MissingKind::NotFetched, 0, QString()};
}
MissingCause hadNone(int64_t askedUs) {
    return {MissingKind::ServerHadNone, askedUs, QString()};
}
MissingCause refused(const char* why) {
    return {MissingKind::Refused, 0, QString::fromLatin1(why)};
}
MissingCause older() {
    return {MissingKind::OlderThanServer, 0, QString()};
}

// One change of the ledger: spans recorded with a cause, or a range erased.
struct Step {
    std::vector<ArchiveTimeSpan> spans;
    MissingCause cause;
    bool erase = false;
    const MiniSeedCodes* codes = &kStream;
};

Step recordOf(std::vector<ArchiveTimeSpan> spans, MissingCause cause) {
    return {std::move(spans), std::move(cause)};
}
Step eraseOf(ArchiveTimeSpan range) {
    return {{range}, notFetched(), true};
}

struct Expected {
    int64_t first;
    int64_t last;
    MissingKind kind;
    int64_t askedUs = 0;
    const char* reason = "";
};

struct LedgerCase {
    const char* name;
    std::vector<Step> steps;
    ArchiveTimeSpan query;
    std::vector<Expected> spans;
};

const LedgerCase kLedgerCases[] = {
    {"Recorded",
     {recordOf({{0, 100}}, notFetched())},
     {0, 100},
     {{0, 100, MissingKind::NotFetched}}},
    {"SplitByANewerCause",
     {recordOf({{0, 100}}, notFetched()), recordOf({{40, 60}}, hadNone(7))},
     {0, 1000},
     {{0, 39, MissingKind::NotFetched},
      {40, 60, MissingKind::ServerHadNone, 7},
      {61, 100, MissingKind::NotFetched}}},
    {"ReplacedWhole",
     {recordOf({{0, 10}}, notFetched()), recordOf({{0, 10}}, older())},
     {0, 10},
     {{0, 10, MissingKind::OlderThanServer}}},
    {"OverSeveral",
     {recordOf({{0, 10}, {20, 30}}, notFetched()), recordOf({{5, 25}}, refused("bad time"))},
     {0, 100},
     {{0, 4, MissingKind::NotFetched},
      {5, 25, MissingKind::Refused, 0, "bad time"},
      {26, 30, MissingKind::NotFetched}}},
    {"ErasedWhole", {recordOf({{0, 100}}, notFetched()), eraseOf({0, 100})}, {0, 100}, {}},
    {"ErasedAcrossEnds",
     {recordOf({{10, 20}, {30, 40}}, refused("x")), eraseOf({15, 35})},
     {0, 100},
     {{10, 14, MissingKind::Refused, 0, "x"}, {36, 40, MissingKind::Refused, 0, "x"}}},
    {"ErasedInside",
     {recordOf({{INT64_MIN, INT64_MAX}}, notFetched()), eraseOf({0, 0})},
     {INT64_MIN, INT64_MAX},
     {{INT64_MIN, -1, MissingKind::NotFetched}, {1, INT64_MAX, MissingKind::NotFetched}}},
    {"QueryCutsToItsRange",
     {recordOf({{0, 100}}, hadNone(3))},
     {50, 60},
     {{50, 60, MissingKind::ServerHadNone, 3}}},
    {"LaterOfOneSetWins",
     {recordOf({{0, 10}, {5, 15}}, notFetched())},
     {0, 20},
     {{0, 4, MissingKind::NotFetched}, {5, 15, MissingKind::NotFetched}}},
    {"OtherStreamsApart",
     {recordOf({{0, 10}}, notFetched()), {{{0, 10}}, older(), false, &kOther}},
     {0, 10},
     {{0, 10, MissingKind::NotFetched}}},
    // Only the fields of its kind are kept.
    {"FieldsOfTheKind",
     {recordOf({{0, 10}}, {MissingKind::NotFetched, 99, QStringLiteral("no")})},
     {0, 10},
     {{0, 10, MissingKind::NotFetched}}},
};

void PrintTo(const LedgerCase& c, std::ostream* out) {
    *out << c.name;
}

class Ledger : public ::testing::TestWithParam<std::tuple<LedgerCase, Backend>> {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(dir_.isValid());
        database_ =
            std::make_unique<TestDatabase>(std::get<1>(GetParam()), dir_.path(), "archive.sqlite");
        SKIP_UNLESS_READY(*database_);
        ASSERT_TRUE(db_.open(database_->name(), &error)) << error.toStdString();
    }
    const LedgerCase& ledgerCase() const { return std::get<0>(GetParam()); }

    QTemporaryDir dir_;
    std::unique_ptr<TestDatabase> database_;
    ArchiveDatabase db_;
};

TEST_P(Ledger, KeepsOneCausePerInstant) {
    MissingLedger ledger(&db_);
    QString error;
    for (const Step& s : ledgerCase().steps) {
        if (s.erase)
            ASSERT_TRUE(ledger.erase(*s.codes, s.spans[0], &error)) << error.toStdString();
        else
            ASSERT_TRUE(ledger.record(*s.codes, s.spans, s.cause, &error)) << error.toStdString();
    }
    std::vector<MissingSpan> got;
    ASSERT_TRUE(ledger.spans(kStream, ledgerCase().query, &got, &error)) << error.toStdString();
    ASSERT_EQ(got.size(), ledgerCase().spans.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const Expected& want = ledgerCase().spans[i];
        EXPECT_EQ(got[i].span.firstUs, want.first) << i;
        EXPECT_EQ(got[i].span.lastUs, want.last) << i;
        EXPECT_EQ(got[i].cause.kind, want.kind) << i;
        EXPECT_EQ(got[i].cause.askedUs, want.askedUs) << i;
        EXPECT_EQ(got[i].cause.reason.toStdString(), want.reason) << i;
    }
}

std::string ledgerCaseName(const ::testing::TestParamInfo<std::tuple<LedgerCase, Backend>>& info) {
    return std::get<0>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Ledger,
                         ::testing::Combine(::testing::ValuesIn(kLedgerCases),
                                            ::testing::Values(Backend::Sqlite)),
                         ledgerCaseName);
INSTANTIATE_TEST_SUITE_P(PostgreSQL, Ledger,
                         ::testing::Combine(::testing::ValuesIn(kLedgerCases),
                                            ::testing::Values(Backend::Postgres)),
                         ledgerCaseName);

class LedgerFile : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        database_ = std::make_unique<TestDatabase>(GetParam(), dir_.path(), "archive.sqlite");
        SKIP_UNLESS_READY(*database_);
    }
    QString path() const { return database_->name(); }
    QTemporaryDir dir_;
    std::unique_ptr<TestDatabase> database_;
};

// The spans the server had none for that a sync need not ask again: those asked less than the
// recheck age ago; the other causes never.
TEST_P(LedgerFile, ServerHadNoneSpansYoungerThanTheRecheckAge) {
    constexpr int64_t kNow = 1614556800LL * 1000000LL;
    constexpr int64_t kSecond = 1000000;
    ArchiveDatabase db;
    QString error;
    ASSERT_TRUE(db.open(path(), &error)) << error.toStdString();
    MissingLedger ledger(&db);
    ASSERT_TRUE(ledger.record(kStream, {{0, 10}}, hadNone(kNow - 10 * kSecond), &error));
    ASSERT_TRUE(ledger.record(kStream, {{20, 30}}, hadNone(kNow - 100 * kSecond), &error));
    ASSERT_TRUE(ledger.record(kStream, {{40, 50}}, hadNone(kNow - 1000 * kSecond), &error));
    ASSERT_TRUE(ledger.record(kStream, {{60, 70}}, notFetched(), &error));
    ASSERT_TRUE(ledger.record(kStream, {{80, 90}}, refused("r"), &error));
    const struct {
        int64_t ageUs;
        std::vector<int64_t> firsts;
    } cases[] = {
        {MissingLedger::kNeverRecheck, {0, 20, 40}},
        {0, {}},
        {50 * kSecond, {0}},
        {1000 * kSecond, {0, 20}}, // asked exactly that long ago: due again
        {1001 * kSecond, {0, 20, 40}},
    };
    for (const auto& c : cases) {
        std::vector<MissingSpan> spans;
        ASSERT_TRUE(ledger.serverHadNoneSpans(kStream, {0, 100}, kNow, c.ageUs, &spans, &error));
        std::vector<int64_t> firsts;
        for (const MissingSpan& s : spans)
            firsts.push_back(s.span.firstUs);
        EXPECT_EQ(firsts, c.firsts) << "age " << c.ageUs;
    }
}

// A set with a span that ends before it begins records nothing, not even its good spans.
TEST_P(LedgerFile, RefusesABackwardSpanAndRecordsNoneOfItsSet) {
    ArchiveDatabase db;
    QString error;
    ASSERT_TRUE(db.open(path(), &error));
    MissingLedger ledger(&db);
    EXPECT_FALSE(ledger.record(kStream, {{0, 10}, {30, 20}}, notFetched(), &error));
    EXPECT_TRUE(error.contains("ends before it begins")) << error.toStdString();
    std::vector<MissingSpan> spans;
    ASSERT_TRUE(ledger.spans(kStream, {INT64_MIN, INT64_MAX}, &spans, &error));
    EXPECT_TRUE(spans.empty());
}

// What is recorded is in the database: another connection, opened after, reads it; a location of
// two blanks is the stream without one.
TEST_P(LedgerFile, IsKeptInTheDatabase) {
    QString error;
    {
        ArchiveDatabase db;
        ASSERT_TRUE(db.open(path(), &error));
        MissingLedger ledger(&db);
        ASSERT_TRUE(ledger.record({"XX", "LED1", "  ", "BHZ"}, {{5, 9}}, refused("gap"), &error));
    }
    ArchiveDatabase db;
    ASSERT_TRUE(db.open(path(), &error));
    MissingLedger ledger(&db);
    std::vector<MissingSpan> spans;
    ASSERT_TRUE(ledger.spans(kStream, {0, 100}, &spans, &error));
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].span, (ArchiveTimeSpan{5, 9}));
    EXPECT_EQ(spans[0].cause.reason, QStringLiteral("gap"));
}

INSTANTIATE_TEST_SUITE_P(Backends, LedgerFile,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         archivetest::backendParamName);

} // namespace
