// The lock of an SDS archive: one holder at a time, and a refusal that names the holder from
// what it wrote into the lock file.
#include "output/LockHolder.h"
#include "output/SdsArchiveLock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Each test works on real files in its own scratch folder: one SdsArchiveLock takes the lock, the
// lock file is read or overwritten behind it, and a second object in the same process is then
// refused. A lock lasts as long as its object, so the scopes in the tests decide when it is
// released.
class SdsArchiveLockTest : public ::testing::Test {
protected:
    // No test creates this folder, so the first acquire has to succeed on an archive that does not
    // exist yet.
    QString root() const { return dir_.filePath("archive"); }
    QString lockFile() const { return QDir(root()).filePath(".parvane-sync.lock"); }
    // A file that cannot be opened reads as empty, so a comparison with a real line fails.
    QByteArray lockFileBytes() const {
        QFile f(lockFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What acquire says while the lock is held and its file holds bytes.
    QString refusalWhileHolding(const QByteArray& bytes) {
        // Lives until the return, so the second acquire meets a held lock and the next case can
        // take it again.
        SdsArchiveLock holder;
        QString error;
        EXPECT_TRUE(holder.acquire(root(), "sync", &error)) << error.toStdString();
        QFile f(lockFile());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // The lock has to survive this close. A POSIX record lock would not: closing any
        // descriptor of the file drops the process's locks on it.
        f.close();
        SdsArchiveLock refused;
        EXPECT_FALSE(refused.acquire(root(), "sync", &error));
        return error;
    }

    QTemporaryDir dir_;
};

TEST_F(SdsArchiveLockTest, TheRefusalNamesTheHolderItsFileNames) {
    // A follow has no end of its own, so its refusal says to stop it, where the others say to try
    // again.
    const QString follow = "a follow (process 1234, started 2027-01-03T15:00:00Z) is writing "
                           "into the archive " +
                           root() + " and goes on until it is stopped; stop it first";
    const QString unknown = "another process is writing into the archive " + root() +
                            " (it holds the lock file " + lockFile() +
                            "); try again when it has finished";
    // A first line with one bad part gives the whole fallback text, never a half-filled one. The
    // line cut short differs from the first case only by its missing line end.
    const struct {
        const char* what;
        QByteArray bytes;
        QString said;
    } cases[] = {
        {"a follow", "follow 1234 2027-01-03T15:00:00Z\n", follow},
        {"a sync", "sync 99 2027-01-03T15:00:00Z\n",
         "a sync (process 99, started 2027-01-03T15:00:00Z) is writing into the archive " + root() +
             "; try again when it has finished"},
        {"only the first line counts", "follow 1234 2027-01-03T15:00:00Z\nsync 1 x\n", follow},
        {"an empty file", "", unknown},
        {"a line cut short", "follow 1234 2027-01-03T15:00:00Z", unknown},
        {"a command that takes no archive", "fetch 1234 2027-01-03T15:00:00Z\n", unknown},
        {"no process id", "follow 0 2027-01-03T15:00:00Z\n", unknown},
        {"a time in no UTC form", "follow 1234 2027-01-03 15:00:00\n", unknown},
        {"a command with a line end", "fol\nlow 1234 2027-01-03T15:00:00Z\n", unknown},
        {"a command of 17 letters", "followfollowfollo 1 2027-01-03T15:00:00Z\n", unknown},
        {"a long run of bytes", QByteArray(100000, 'f'), unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalWhileHolding(c.bytes), c.said);
    }
}

// The holder writes its command, its process id and when it took the lock (UTC), replacing
// what an earlier holder wrote; a second process is refused with those.
TEST_F(SdsArchiveLockTest, TheHolderWritesItselfIntoTheLockFile) {
    QString error;
    {
        // This holder's line is two bytes longer than the sync line that follows, so bytes left
        // over from it would break the match below.
        SdsArchiveLock follow;
        ASSERT_TRUE(follow.acquire(root(), "follow", &error)) << error.toStdString();
    }
    // The file holds whole seconds: a lock taken at 15:00:00.7 may read 15:00:00, which is before
    // the clock value taken just ahead of it. The second of slack on each side absorbs that.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    SdsArchiveLock sync;
    ASSERT_TRUE(sync.acquire(root(), "sync", &error)) << error.toStdString();
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    const QString line = QString::fromLatin1(lockFileBytes());
    const QRegularExpressionMatch m =
        QRegularExpression("^sync (\\d+) (\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)\\n$")
            .match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    EXPECT_EQ(m.captured(1).toLongLong(), qint64(::getpid()));
    const QDateTime started = QDateTime::fromString(m.captured(2), Qt::ISODate);
    EXPECT_TRUE(started >= before && started <= after) << line.toStdString();

    {
        // Its destruction after the refusal must not free the lock that sync holds, which the
        // third attempt checks.
        SdsArchiveLock second;
        EXPECT_FALSE(second.acquire(root(), "follow", &error));
        EXPECT_EQ(error, QStringLiteral("a sync (process %1, started %2) is writing into the "
                                        "archive %3; try again when it has finished")
                             .arg(::getpid())
                             .arg(m.captured(2), root()));
    }
    SdsArchiveLock third;
    EXPECT_FALSE(third.acquire(root(), "sync", &error)) << "a refusal left the holder's lock";
    EXPECT_EQ(lockFileBytes(), line.toLatin1()) << "a refusal wrote into the lock file";
}

// A holder whose line could not be read back is not written, and the earlier holder's line is
// gone all the same: a stale line never names a process that no longer holds the lock.
TEST(LockHolder, ALineItCannotReadBackIsNotWritten) {
    QTemporaryDir dir;
    QFile f(dir.filePath("lock"));
    // Unbuffered, because the functions under test use the raw descriptor. Nothing here rewinds it
    // between calls, so each must find the line wherever the last one left the position.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    const struct {
        const char* what;
        LockHolder holder;
    } cases[] = {{"a line end in the command", {"sync\nfollow", 1, "2027-01-03T15:00:00Z"}},
                 {"no command", {"", 1, "2027-01-03T15:00:00Z"}},
                 {"a time of no UTC form", {"sync", 1, "now"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts a good line in first, so that the empty file afterwards shows the failed write
        // erased it.
        ASSERT_TRUE(writeLockHolder(f.handle(), {"sync", 1, "2027-01-03T15:00:00Z"}));
        ASSERT_TRUE(readLockHolder(f.handle()).has_value());
        EXPECT_FALSE(writeLockHolder(f.handle(), c.holder));
        EXPECT_FALSE(readLockHolder(f.handle()).has_value());
        EXPECT_EQ(f.size(), 0);
    }
    // The refused writes must leave the descriptor usable for a good holder, whose three fields
    // come back unchanged.
    ASSERT_TRUE(writeLockHolder(f.handle(), {"follow", 42, "2027-01-03T15:00:00Z"}));
    const std::optional<LockHolder> holder = readLockHolder(f.handle());
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->command, "follow");
    EXPECT_EQ(holder->pid, 42);
    EXPECT_EQ(holder->started, "2027-01-03T15:00:00Z");
}

} // namespace
