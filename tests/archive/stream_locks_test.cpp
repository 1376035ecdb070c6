// The write locks of an archive's streams in PostgreSQL, on connections of their own: a second
// holder is refused and told who has the stream; a holder killed with SIGKILL, or whose
// connection is lost, lets go; archives apart (schemas) do not meet. And the lock a writer
// takes: the streams' with a PostgreSQL database, the archive's lock file with an SQLite one.
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveStreamLocks.h"
#include "archive/ArchiveWriteLock.h"
#include "tests/archive/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSysInfo>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace archivetest;

const MiniSeedCodes kS1{"XX", "L1", "", "LHZ"};
const MiniSeedCodes kS2{"XX", "L2", "00", "BHZ"};
const MiniSeedCodes kS3{"XX", "L3", "  ", "BHZ"};

class StreamLocks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        db_ = std::make_unique<TestDatabase>(Backend::Postgres, dir_.path(), "");
        SKIP_UNLESS_READY(*db_);
    }

    QString held(qint64 pid) const {
        return QStringLiteral("(process %1 on %2, started ")
            .arg(pid)
            .arg(QSysInfo::machineHostName());
    }

    QTemporaryDir dir_;
    std::unique_ptr<TestDatabase> db_;
};

TEST_F(StreamLocks, ASecondHolderIsRefusedAndToldWhoHasTheStream) {
    const struct {
        const char* command;
        QString says;
    } cases[] = {
        {"sync", "a sync " + held(::getpid()) +
                     "%1Z) is writing the stream XX.L2.00.BHZ; try "
                     "again when it has finished"},
        {"follow", "a follow " + held(::getpid()) +
                       "%1Z) is writing the stream XX.L2.00.BHZ and goes on until it is "
                       "stopped; stop it first"},
        {"fetch", "fetch " + held(::getpid()) + "%1Z) is writing the stream XX.L2.00.BHZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ArchiveStreamLocks first;
        QString error;
        ASSERT_TRUE(first.acquire(db_->name(), {kS1, kS2, kS1}, c.command, &error))
            << error.toStdString();
        ArchiveStreamLocks second;
        EXPECT_FALSE(second.acquire(db_->name(), {kS3, kS2}, "follow", &error));
        const QString started = error.section(QStringLiteral("started "), 1).left(19);
        EXPECT_TRUE(error.startsWith(c.says.arg(started))) << error.toStdString();
        EXPECT_FALSE(second.held(&error));
        // All or none: the stream that was free is free.
        ArchiveStreamLocks third;
        EXPECT_TRUE(third.acquire(db_->name(), {kS3}, "sync", &error)) << error.toStdString();
        third.release();
        first.release();
        EXPECT_TRUE(second.acquire(db_->name(), {kS3, kS2}, "follow", &error))
            << error.toStdString();
        EXPECT_TRUE(second.held(&error)) << error.toStdString();
    }
}

// Released with the holder's connection: a holder killed with SIGKILL, a connection the server
// ends. A row of who held it that is no longer true names no one.
TEST_F(StreamLocks, AHolderKilledOrCutOffLetsGo) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ArchiveStreamLocks locks;
        QString error;
        if (locks.acquire(db_->name(), {kS1}, "sync", &error) && ::write(ready[1], "k", 1) == 1)
            ::pause(); // until killed
        ::_exit(3);
    }
    ::close(ready[1]);
    char byte = 0;
    const ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ArchiveStreamLocks locks;
    QString error;
    const bool refused = !locks.acquire(db_->name(), {kS1}, "sync", &error);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, 1) << "the child did not take the lock";
    EXPECT_TRUE(refused);
    EXPECT_TRUE(error.contains("a sync " + held(child))) << error.toStdString();
    // The server lets go once it sees the connection gone: waited for, within a bound.
    ArchiveStreamLocks::Params wait;
    wait.waitMs = 20000;
    ASSERT_TRUE(locks.acquire(db_->name(), {kS1}, "follow", &error, wait)) << error.toStdString();
    EXPECT_TRUE(locks.held(&error)) << error.toStdString();

    // The server ends the holder's connection: the holder learns it has lost the lock.
    ASSERT_TRUE(
        pgExecute(db_->name(), "SELECT pg_terminate_backend(backend) FROM parvane_locks", &error))
        << error.toStdString();
    EXPECT_FALSE(locks.held(&error));
    ArchiveStreamLocks next;
    ASSERT_TRUE(next.acquire(db_->name(), {kS1}, "sync", &error, wait)) << error.toStdString();
    // Its row is made untrue: the next one refused is told no one's name.
    ASSERT_TRUE(pgExecute(db_->name(), "UPDATE parvane_locks SET backend = 1", &error));
    ArchiveStreamLocks refusedToo;
    EXPECT_FALSE(refusedToo.acquire(db_->name(), {kS1}, "sync", &error));
    EXPECT_TRUE(error.startsWith("another process is writing the stream XX.L1..LHZ of the "
                                 "archive whose database is " +
                                 db_->name() + " (it left no word of who it is)"))
        << error.toStdString();
}

TEST_F(StreamLocks, ArchivesApartDoNotMeet) {
    const TestDatabase other(Backend::Postgres, dir_.path(), "");
    ArchiveStreamLocks here;
    ArchiveStreamLocks there;
    QString error;
    ASSERT_TRUE(here.acquire(db_->name(), {kS1}, "sync", &error)) << error.toStdString();
    EXPECT_TRUE(there.acquire(other.name(), {kS1}, "sync", &error)) << error.toStdString();
}

TEST(StreamLocksInAFile, AreRefused) {
    ArchiveStreamLocks locks;
    QString error;
    EXPECT_FALSE(locks.acquire("/sds/archive.sqlite", {kS1}, "sync", &error));
    EXPECT_EQ(error, "the locks of streams are kept in a PostgreSQL database (postgresql://...); "
                     "/sds/archive.sqlite is none");
}

class WriteLock : public ::testing::TestWithParam<Backend> {};

// With an SQLite database the whole archive is one writer's; with PostgreSQL each stream is.
TEST_P(WriteLock, IsTheArchivesOrTheStreams) {
    QTemporaryDir dir;
    const TestDatabase db(GetParam(), dir.path(), "archive.sqlite");
    SKIP_UNLESS_READY(db);
    const QString root = dir.filePath("sds");
    ArchiveWriteLock first;
    ArchiveWriteLock otherStream;
    ArchiveWriteLock sameStream;
    QString error;
    ASSERT_TRUE(first.acquire(root, db.name(), {kS1}, "sync", &error)) << error.toStdString();
    EXPECT_TRUE(first.held(&error)) << error.toStdString();
    EXPECT_EQ(otherStream.acquire(root, db.name(), {kS2}, "sync", &error),
              GetParam() == Backend::Postgres)
        << error.toStdString();
    EXPECT_FALSE(sameStream.acquire(root, db.name(), {kS1}, "sync", &error));
    EXPECT_TRUE(error.startsWith(GetParam() == Backend::Postgres
                                     ? "a sync (process"
                                     : "a sync (process " + QString::number(::getpid())))
        << error.toStdString();
    EXPECT_TRUE(error.contains(GetParam() == Backend::Postgres ? "the stream XX.L1..LHZ"
                                                               : "into the archive " + root))
        << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, WriteLock, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendParamName);

} // namespace
