// A process indexing a large archive killed with SIGKILL (inside a file's transaction, or
// between files at whatever point it has reached), then a run after it: the index has the rows
// an uninterrupted run gives, row for row; in an SQLite file and in PostgreSQL (whose server rolls
// back the transaction of the connection lost) alike.
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveIndexer.h"
#include "archive/TsIndex.h"
#include "output/SdsArchive.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

using namespace archivetest;

constexpr int kStations = 10;
constexpr int kDays = 30;

enum class KillAt {
    InsideTransaction, // file n's rows written, not committed
    AfterFile,         // as soon as file n is done: wherever the process is then
};

struct KillCase {
    const char* name;
    KillAt at;
    int file;
    bool indexedBefore; // an earlier run indexed the archive
    bool grownBefore;   // then every day file grew
    TsIndex::Mode mode; // of the killed run
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

const KillCase kKillCases[] = {
    {"FirstRunInATransaction", KillAt::InsideTransaction, 7, false, false, TsIndex::Mode::Changed},
    {"FirstRunAnywhere", KillAt::AfterFile, 20, false, false, TsIndex::Mode::Changed},
    {"GrownFilesInATransaction", KillAt::InsideTransaction, 5, true, true, TsIndex::Mode::Changed},
    {"GrownFilesAnywhere", KillAt::AfterFile, 40, true, true, TsIndex::Mode::Changed},
    {"RebuildInATransaction", KillAt::InsideTransaction, 9, true, false, TsIndex::Mode::Whole},
};

class TsIndexKill : public ::testing::TestWithParam<std::tuple<KillCase, Backend>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        database_ = std::make_unique<TestDatabase>(backend(), dir_.path(), "index.sqlite");
        uninterrupted_ =
            std::make_unique<TestDatabase>(backend(), dir_.path(), "uninterrupted.sqlite");
        SKIP_UNLESS_READY(*database_);
        root_ = dir_.filePath("sds");
        writeLargeArchive(root_, kStations, kDays);
    }

    Backend backend() const { return std::get<1>(GetParam()); }
    QString database() const { return database_->name(); }

    void index(const QString& path, TsIndex::Mode mode) {
        ArchiveDatabase db;
        QString error;
        ASSERT_TRUE(db.open(path, &error)) << error.toStdString();
        TsIndex index(&db, fixedParams());
        ArchiveIndexSummary summary;
        ASSERT_TRUE(indexSdsArchive(root_, &index, {mode, nullptr, {}}, &summary, &error))
            << error.toStdString();
        EXPECT_EQ(summary.files, kStations * kDays);
    }

    // Every day file goes on for ten more minutes.
    void growAll() {
        for (int s = 0; s < kStations; ++s) {
            for (int d = 0; d < kDays; ++d)
                writeRun(root_, {"XX", "L" + QByteArray::number(s), "", "LHZ"},
                         1609459200.0 + d * 86400.0 + 43200 + 3600, 1.0, 600);
        }
    }

    // Runs the index in a child process and kills it with SIGKILL where c says.
    void indexAndKill(const KillCase& c) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            childIndex(c, pipeFds[1]);
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        char byte = 0;
        const ssize_t got = ::read(pipeFds[0], &byte, 1);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(pipeFds[0]);
        ASSERT_EQ(got, 1) << "the child ended before the point to kill it";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    // In the child: indexes, telling the parent (a byte on fd) when it reaches the point.
    void childIndex(const KillCase& c, int fd) {
        ArchiveDatabase db;
        QString error;
        if (!db.open(database(), &error))
            ::_exit(3);
        TsIndex::Params params = fixedParams();
        int commits = 0;
        if (c.at == KillAt::InsideTransaction)
            params.beforeCommit = [&](const QString&) {
                if (++commits == c.file && ::write(fd, "k", 1) == 1)
                    ::pause(); // until killed
            };
        TsIndex index(&db, params);
        ArchiveIndexOptions options;
        options.mode = c.mode;
        if (c.at == KillAt::AfterFile)
            options.progress = [&](const QString&, const TsIndexFileResult&, int64_t done,
                                   int64_t) {
                if (done == c.file && ::write(fd, "k", 1) != 1)
                    ::_exit(4);
            };
        ArchiveIndexSummary summary;
        indexSdsArchive(root_, &index, options, &summary, &error);
    }

    QTemporaryDir dir_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<TestDatabase> uninterrupted_;
    QString root_;
};

TEST_P(TsIndexKill, ARunAfterAKillHasTheRowsOfAnUninterruptedRun) {
    const KillCase& c = std::get<0>(GetParam());
    if (c.indexedBefore)
        index(database(), TsIndex::Mode::Changed);
    if (c.grownBefore)
        growAll();
    indexAndKill(c);
    if (HasFatalFailure())
        return;
    index(database(), TsIndex::Mode::Changed);
    const QString uninterrupted = uninterrupted_->name();
    index(uninterrupted, TsIndex::Mode::Changed);
    const QStringList rows = indexRows(database());
    EXPECT_EQ(rows.size(), 2 * kStations * kDays + kStations); // a row and a file each
    EXPECT_EQ(rows, indexRows(uninterrupted));
}

std::string killCaseName(const ::testing::TestParamInfo<std::tuple<KillCase, Backend>>& info) {
    return std::get<0>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TsIndexKill,
                         ::testing::Combine(::testing::ValuesIn(kKillCases),
                                            ::testing::Values(Backend::Sqlite)),
                         killCaseName);
INSTANTIATE_TEST_SUITE_P(PostgreSQL, TsIndexKill,
                         ::testing::Combine(::testing::ValuesIn(kKillCases),
                                            ::testing::Values(Backend::Postgres)),
                         killCaseName);

} // namespace
