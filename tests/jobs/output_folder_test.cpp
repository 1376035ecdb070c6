// The output folder shared with other runs: two jobs writing into one folder at once, a table
// replaced (whole or not at all, data files no table describes removed), local write failures
// said as what they are, and the leftovers of killed runs.
#include "JobFixture.h"

#include "jobs/OutputFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

namespace {

using Ending = RetrievalJob::Ending;

// A file that cannot be opened reads as empty, so a missing file and an empty one compare equal
// here.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Matches a part of a message's text, case included, so callers can leave out what varies, such as
// a process id. The tests use it both for what must be said and for what must not.
bool anyMessageContains(const std::vector<JobMessage>& shown, const QString& text) {
    for (const JobMessage& m : shown) {
        if (m.text.contains(text))
            return true;
    }
    return false;
}

// The id of a process that has ended.
qint64 deadProcessId() {
    QProcess p;
    p.start(QStringLiteral("true"), {});
    // QProcess gives an id only while the process runs, so it is read after the start and before
    // the wait for the end. That last wait also reaps the child: an ended child that is not reaped
    // still occupies its id and could pass for a live one.
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

class OutputFolderTest : public JobTest {};

// The two windows overlap from 10 to 20 s and the tables have different names, so neither table
// replaces the other while both jobs write samples of the same streams into the same data files.
TEST_F(OutputFolderTest, TwoJobsIntoOneFolderTakeTurnsAndKeepEverySample) {
    startIsi();
    auto [first, second] = startTakingTurns(
        [&] {
            return makeJob(Isi, {kBhz, kBhz10}, simTime(0), simTime(20), 0, 0,
                           QStringLiteral("a.wfdisc"));
        },
        [&] {
            return makeJob(Isi, {kBhz, kBhz10}, simTime(10), simTime(30), 0, 0,
                           QStringLiteral("b.wfdisc"));
        });
    // The second job is dereferenced next, so a null one has to end the test here.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(finish(*second), Ending::Done);
    EXPECT_EQ(finish(*first), Ending::Done);
    // The first wrote itself into the lock file, and the second says whom it waits for.
    const QRegularExpression waiting(
        QStringLiteral("^Waiting: Parvane \\(process %1, started "
                       "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\) is writing into %2$")
            .arg(::getpid())
            .arg(QRegularExpression::escape(dir_.path())));
    // Both jobs run in this process, so the holder's id is the test's own. The folder's path is
    // escaped because a dot in it would otherwise match any character.
    bool said = false;
    for (const JobMessage& m : messages())
        said = said || waiting.match(m.text).hasMatch();
    EXPECT_TRUE(said) << "no message matches " << waiting.pattern().toStdString();

    // Both tables describe the shared data files without overlap, every sample right.
    const auto a = checkedSamples(0, {QStringLiteral("a.wfdisc")}, false);
    const auto b = checkedSamples(0, {QStringLiteral("b.wfdisc")}, false);
    // The result is dropped: the call is made for the checks inside it. Either table alone leaves
    // bytes of the other undescribed, which is why the two calls above pass false; together the
    // tables must account for the data files.
    checkedSamples(0, {QStringLiteral("a.wfdisc"), QStringLiteral("b.wfdisc")});
    // The maps are const, so at() is used. A stream without samples throws, which fails the test
    // instead of comparing against an empty count.
    for (const Stream& s : {kBhz, kBhz10}) {
        expectExactlyOnce(a.at(s.key()), s, simTime(0), simTime(20));
        expectExactlyOnce(b.at(s.key()), s, simTime(10), simTime(30));
    }
}

// Told not to replace (the table was not there when it began), the job that gets the folder
// second keeps the table the other one wrote meanwhile, and says so.
TEST_F(OutputFolderTest, ATableWrittenMeanwhileIsKeptWhenNotToBeReplaced) {
    startIsi();
    // Both jobs are made under this setting and both write out.wfdisc. The first finds no table
    // and succeeds; only the second meets one that appeared after it began.
    replaceOutput_ = false;
    auto [first, second] = startTakingTurns(
        [&] {
            return makeJob(Isi, {kBhz, kBhz10}, simTime(0), simTime(20));
        },
        [&] {
            return makeJob(Isi, {kBhz, kBhz10}, simTime(10), simTime(30));
        });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(finish(*second), Ending::Failed);
    EXPECT_TRUE(second->localFailure());
    EXPECT_EQ(lastMessage(), dir_.filePath("out.wfdisc") +
                                 " was written by another retrieval while this one ran: it was "
                                 "kept, and nothing was written");
    EXPECT_EQ(finish(*first), Ending::Done);
    // The table must hold the first job's 0 to 20 s and nothing of the second's 20 to 30 s.
    const auto written = checkedSamples(0);
    for (const Stream& s : {kBhz, kBhz10})
        expectExactlyOnce(written.at(s.key()), s, simTime(0), simTime(20));
}

// The test holds the folder's lock itself for its whole length, so the job can never get the
// folder and only the stop can end it.
TEST_F(OutputFolderTest, AStopWhileWaitingForTheFolderEndsTheJobWithNothingWritten) {
    startIsi();
    OutputFolder folder(dir_.path());
    FolderLock held;
    QString error;
    ASSERT_EQ(held.acquire(folder.lockPath(), "parvane", nullptr, nullptr, &error),
              FolderLock::Locked);
    // The stop is set from the waiting notice itself, so it arrives when the job is known to be
    // waiting, with no timing to guess.
    onMessage_ = [&](const JobMessage& m) {
        if (m.text.startsWith(QStringLiteral("Waiting: ")))
            stop_ = 1;
    };
    EXPECT_EQ(run(Isi, {kBhz}, simTime(0), simTime(10)), Ending::Failed);
    EXPECT_EQ(lastMessage(), "Stopped while waiting for " + dir_.path() + ": nothing was written");
    // The lock file is in the folder at this point; files() does not list it.
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
}

// The notice of a job that waits for the folder names the holder its lock file names.
TEST_F(OutputFolderTest, AJobThatWaitsSaysForWhom) {
    startIsi();
    const OutputFolder folder(dir_.path());
    // Expected both for a name in the lock file that is not one of the known writers and for an
    // empty lock file: the job still says that it waits, but names nobody.
    const QString unknown = "Waiting: another retrieval is writing into " + dir_.path();
    const struct {
        const char* what;
        QByteArray line;
        QString said;
    } cases[] = {
        {"a fetch", "fetch 1234 2027-01-03T15:00:00Z\n",
         "Waiting: a fetch (process 1234, started 2027-01-03T15:00:00Z) is writing into " +
             dir_.path()},
        {"the desktop program", "parvane 77 2027-01-03T15:00:00Z\n",
         "Waiting: Parvane (process 77, started 2027-01-03T15:00:00Z) is writing into " +
             dir_.path()},
        {"a command that writes no folder", "sync 1234 2027-01-03T15:00:00Z\n", unknown},
        {"nothing", "", unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FolderLock held;
        QString error;
        // A real lock makes the job wait. Its file is then rewritten in place with the line of the
        // case, so the notice can only come from what the file says and not from who took the
        // lock.
        ASSERT_EQ(held.acquire(folder.lockPath(), "fetch", nullptr, nullptr, &error),
                  FolderLock::Locked);
        QFile lock(folder.lockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(c.line);
        lock.close();
        QString waitNotice;
        // The case before left this at 1, which would stop the next run before it had waited.
        stop_ = 0;
        onMessage_ = [&](const JobMessage& m) {
            if (m.text.startsWith(QStringLiteral("Waiting: "))) {
                waitNotice = m.text;
                stop_ = 1;
            }
        };
        EXPECT_EQ(run(Isi, {kBhz}, simTime(0), simTime(1)), Ending::Failed);
        // The callback refers to waitNotice, which ends with this pass of the loop, so it must not
        // outlive it.
        onMessage_ = nullptr;
        EXPECT_EQ(waitNotice, c.said);
    }
}

TEST_F(OutputFolderTest, ReplacingATableKeepsNoBytesNoTableDescribes) {
    startIsi();
    // keep.wfdisc shares PAR1's data file; PAR2's is the replaced table's alone.
    ASSERT_EQ(run(Isi, {kBhz}, simTime(0), simTime(5)), Ending::Done);
    // The renamed table still names PAR1's data file, and with out.wfdisc gone the next run starts
    // a table of its own instead of replacing this one.
    ASSERT_TRUE(QFile::rename(dir_.filePath("out.wfdisc"), dir_.filePath("keep.wfdisc")));
    ASSERT_EQ(run(Isi, {kBhz10}, simTime(0), simTime(5)), Ending::Done);
    // Three replacements in a row, with windows 0 to 5, 1 to 6 and 2 to 7 s. Only the last may
    // remain in out.wfdisc, so the checks below expect 2 to 7, while keep.wfdisc still has its 0
    // to 5.
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(run(Isi, {kBhz, kBhz10}, simTime(k), simTime(k + 5)), Ending::Done);
    const auto kept = checkedSamples(0, {QStringLiteral("keep.wfdisc")}, false);
    const auto out = checkedSamples(0, {QStringLiteral("out.wfdisc")}, false);
    expectExactlyOnce(kept.at(kBhz.key()), kBhz, simTime(0), simTime(5));
    expectExactlyOnce(out.at(kBhz.key()), kBhz, simTime(2), simTime(7));
    expectExactlyOnce(out.at(kBhz10.key()), kBhz10, simTime(2), simTime(7));
    // PAR2's data file holds what the last table describes and nothing of the replaced ones.
    long described = 0;
    // The second character of the datatype is the sample's width in bytes: 100 samples of a type
    // ending in 4 add 400. The sum is the size the data file must have if it holds no bytes left
    // over from replaced tables.
    for (const WfdiscRow& row : rows()) {
        if (row.dfile == "PAR2.BHZ.10.w")
            described += row.nsamp * (row.datatype[1] - '0');
    }
    // A missing file has size 0, so without this check a run that wrote nothing for PAR2 would
    // pass the comparison below.
    EXPECT_GT(described, 0);
    EXPECT_EQ(QFileInfo(dir_.filePath("PAR2.BHZ.10.w")).size(), described);

    // A replacing table without PAR2 takes its data file along; PAR1's, which keep.wfdisc
    // uses, stays.
    ASSERT_EQ(run(Isi, {kBhz}, simTime(1), simTime(2)), Ending::Done);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("PAR2.BHZ.10.w")));
    expectExactlyOnce(checkedSamples(0, {QStringLiteral("keep.wfdisc")}, false).at(kBhz.key()),
                      kBhz, simTime(0), simTime(5));
    EXPECT_EQ(files(), QStringList({"PAR1.BHZ.__.w", "keep.wfdisc", "out.wfdisc"}));
}

// A local fault, what must be said and not said, and what the folder holds afterwards.
struct LocalFault {
    const char* name;
    bool oldTable;        // a table is there before, to be replaced
    const char* fullDisk; // a file that is /dev/full ("%p": this process id), or null
    // A folder named out.wfdisc stands where the table would go.
    bool tableIsFolder;
    const char* said; // after the folder's path and "/"
    // Whether the job gets as far as the server before it fails; false where the fault is found
    // before any connection.
    bool connects;
};

// GoogleTest finds this by the argument's type and prints the case by name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const LocalFault& c, std::ostream* os) {
    *os << c.name;
}

class LocalFaults : public JobTest, public ::testing::WithParamInterface<LocalFault> {};

// Each case sets up one fault in the folder, runs a job that must fail on it, then checks the
// messages, whether the server was contacted, and that the folder lists the same files as before.
// Where there was an old table, it and its data file must be unchanged byte for byte.
TEST_P(LocalFaults, AreNamedWithPathAndReasonAndLeaveTheFolderAsItWas) {
    const LocalFault c = GetParam();
    startIsi();
    QByteArray oldTable;
    QByteArray oldData;
    if (c.oldTable) {
        ASSERT_EQ(run(Isi, {kBhz}, simTime(0), simTime(5)), Ending::Done);
        oldTable = contents(dir_.filePath("out.wfdisc"));
        oldData = contents(dir_.filePath("PAR1.BHZ.__.w"));
    }
    // Taken before the link or the folder of the case is made, so it lists only what the job
    // itself must leave behind.
    const QStringList before = files();
    if (c.fullDisk != nullptr) {
        // The job runs in this process, so its temporary table carries this id: with id 4321,
        // out.wfdisc.%p.part becomes out.wfdisc.4321.part.
        const QString name =
            QString::fromLatin1(c.fullDisk).replace("%p", QString::number(getpid()));
        // The link has the name the job will write to. /dev/full opens normally but fails each
        // write with "No space left on device", which gives a full disk without filling one.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), dir_.filePath(name)));
    }
    if (c.tableIsFolder) {
        ASSERT_TRUE(QDir(dir_.path()).mkdir("out.wfdisc"));
    }
    // The count already includes the run that made the old table, so only a rise from here on
    // shows that the failing job connected.
    const int connectionsBefore = sim_.server()->connections();
    EXPECT_EQ(run(Isi, {kBhz, kBhz10}, simTime(10), simTime(20)), Ending::Failed);

    const std::vector<JobMessage> shown = messages();
    EXPECT_TRUE(anyMessageContains(shown, QString::fromLatin1(c.said).arg(dir_.path())))
        << lastMessage().toStdString();
    // A local fault must not be reported as a lack of data or as trouble reading from the server.
    EXPECT_FALSE(anyMessageContains(shown, QStringLiteral("No data available")));
    EXPECT_FALSE(anyMessageContains(shown, QStringLiteral("read error")));
    EXPECT_EQ(sim_.server()->connections() > connectionsBefore, c.connects);
    // Checked both ways: the old table is mentioned when there was one and not mentioned when
    // there was none.
    EXPECT_EQ(anyMessageContains(shown, QStringLiteral("The old table")), c.oldTable);
    if (c.oldTable) {
        EXPECT_EQ(contents(dir_.filePath("out.wfdisc")), oldTable);
        EXPECT_EQ(contents(dir_.filePath("PAR1.BHZ.__.w")), oldData);
        expectExactlyOnce(checkedSamples(0)[kBhz.key()], kBhz, simTime(0), simTime(5));
    }
    // No staged table or data file, no temporary file, no empty data file.
    QStringList left = files();
    // The link is the test's own and is not counted. Where the case has none, the null name
    // becomes an empty string, which matches no file.
    left.removeAll(QString::fromLatin1(c.fullDisk).replace("%p", QString::number(getpid())));
    EXPECT_EQ(left, before) << left.join(' ').toStdString();
}

// The prefix is empty, so the case names tell the tests apart; they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , LocalFaults,
    ::testing::Values(LocalFault{"DataFileOnAFullDisk", false, "PAR2.BHZ.10.w", false,
                                 "Data file write error: %1/PAR2.BHZ.10.w: No space left on device",
                                 true},
                      LocalFault{"TableOnAFullDisk", false, "out.wfdisc.%p.part", false,
                                 "Wfdisc write error: %1/out.wfdisc.", true},
                      LocalFault{"ReplacedTableOnAFullDisk", true, "out.wfdisc.%p.part", false,
                                 "No space left on device", true},
                      LocalFault{"TableNameIsAFolder", false, nullptr, true,
                                 "%1/out.wfdisc is a folder, not a wfdisc table", false}),
    [](const ::testing::TestParamInfo<LocalFault>& info) { return std::string(info.param.name); });

TEST_F(OutputFolderTest, LeftoversOfEndedRunsAreRemovedAndThoseOfLiveOnesKept) {
    startIsi();
    const QString dead = QString::number(deadProcessId());
    const QString live = QString::number(getpid());
    // The process id stands first in a .tmp name and just before the suffix in the others. No
    // PAR9.BHZ.__.w lies beside the staged .new file, and it is expected to be removed; the next
    // test has such a file and expects the staged one to take its place.
    const QStringList deadFiles = {dead + "_1609459200000.tmp", "old.wfdisc." + dead + ".part",
                                   "PAR9.BHZ.__.w." + dead + ".new",
                                   ".XX.PAR9..BHZ.mseed." + dead + ".part"};
    const QStringList liveFiles = {live + "_1609459200000.tmp", "x.wfdisc." + live + ".part"};
    for (const QString& name : deadFiles + liveFiles) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left");
    }
    EXPECT_EQ(run(Isi, {kBhz}, simTime(0), simTime(5)), Ending::Done);
    const std::vector<JobMessage> shown = messages();
    for (const QString& name : deadFiles) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(QFileInfo::exists(dir_.filePath(name)));
        EXPECT_TRUE(anyMessageContains(shown, "Removed " + dir_.filePath(name) +
                                                  ", left by process " + dead +
                                                  ", which no longer runs"));
    }
    // These carry the id of the test process, which is running, so they might still be in use.
    for (const QString& name : liveFiles)
        EXPECT_TRUE(QFileInfo::exists(dir_.filePath(name))) << name.toStdString();
    expectExactlyOnce(checkedSamples(0)[kBhz.key()], kBhz, simTime(0), simTime(5));
}

// Calls removeLeftovers directly, with no server and no job. The two files differ in content, so
// the bytes found at the end show which one survived.
TEST_F(OutputFolderTest, AStagedDataFileOfARunKilledAfterItsTableIsPutInPlace) {
    const QString dead = QString::number(deadProcessId());
    QFile staged(dir_.filePath("PAR1.BHZ.__.w." + dead + ".new"));
    ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
    staged.write("new bytes");
    staged.close();
    QFile old(dir_.filePath("PAR1.BHZ.__.w"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    OutputFolder folder(dir_.path());
    const QList<OutputFolder::Leftover> done = folder.removeLeftovers();
    // A staged file put in place is reported in the list too, under the id of the run that left
    // it. The size is asserted first because the entry is read next.
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].pid, dead.toLongLong());
    EXPECT_EQ(contents(dir_.filePath("PAR1.BHZ.__.w")), QByteArray("new bytes"));
    EXPECT_EQ(files(), QStringList{"PAR1.BHZ.__.w"});
}

} // namespace
