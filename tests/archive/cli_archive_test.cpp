// parvane-cli archive index run as a program: every example of its help works as written, a
// second run reads nothing, what it cannot do is refused with exit status 2, a damaged
// database is named and, with --rebuild, set aside and made anew; a PostgreSQL database is
// named by its URI (never its password); in English and in Russian.
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/CliProcess.h"
#include "tests/archive/TestDatabase.h"
#include "tests/output/MiniSeedTestSupport.h"
#include "tests/support/ClosedPort.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace archivetest;

class CliArchive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        writeGoldenArchive(dir_.filePath("sds"));
    }

    CliRun run(const QStringList& args, const char* lang = "C") const {
        return runCli(dir_.path(), args, lang);
    }

    QString summary(int read, int unchanged, const char* database = "sds/archive.sqlite") const {
        return summaryIn(read, unchanged, dir_.filePath(QLatin1String(database)));
    }
    QString summaryIn(int read, int unchanged, const QString& database) const {
        return QStringLiteral("%1: day files 4 (read %2, unchanged %3, gone 0); rows of the "
                              "archive 6 in %4")
            .arg(dir_.filePath("sds"), QString::number(read), QString::number(unchanged), database);
    }

    QTemporaryDir dir_;
};

TEST_F(CliArchive, EveryExampleOfTheHelpWorksAsWritten) {
    const CliRun help = run({"archive", "index", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: parvane-cli archive index --archive ROOT"));
    // archive --help: the help of index, then those of status and check.
    const QString all = run({"archive", "--help"}).out;
    EXPECT_TRUE(all.startsWith(help.out + "\nUsage: parvane-cli archive status"));
    EXPECT_TRUE(all.contains("\nUsage: parvane-cli archive check"));
    int ran = 0;
    for (const QStringList& example : helpExamples(help.out)) {
        SCOPED_TRACE(example.join(' ').toStdString());
        const CliRun r = run(example);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("day files 4 (read 4")) << r.err.toStdString();
        ++ran;
    }
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(QFile::exists(dir_.filePath("sds/archive.sqlite")));
    EXPECT_TRUE(QFile::exists(dir_.filePath("sds-index.sqlite")));
}

TEST_F(CliArchive, ASecondRunReadsNothing) {
    CliRun r = run({"archive", "index", "--archive", "sds"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "parvane-cli archive index: " + summary(4, 0) + "\n");
    EXPECT_TRUE(r.out.isEmpty());
    r = run({"archive", "index", "--archive", "sds", "--verbose"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "parvane-cli archive index: " + summary(0, 4) + "\n");
    r = run({"archive", "index", "--archive", "sds", "--rebuild", "--quiet"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST_F(CliArchive, SaysWhatItReadAndWhatIsNoMiniSeed) {
    ASSERT_TRUE(writeBytes(dir_.filePath("sds/2021/XX/GOLD/LHZ.D/XX.GOLD..LHZ.D.2021.002"),
                           QByteArray("text, not records\n").repeated(30)));
    const CliRun r = run({"archive", "index", "--archive", "sds", "--verbose"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.contains("read " + dir_.filePath("sds/2021/XX/GOLD/HHZ.D/"
                                                       "XX.GOLD.10.HHZ.D.2021.001: 3 rows")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        "warning: " + dir_.filePath("sds/2021/XX/GOLD/LHZ.D/XX.GOLD..LHZ.D.2021.002") +
        ": not miniSEED"))
        << r.err.toStdString();
}

TEST_F(CliArchive, RefusesWhatItCannotDo) {
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"archive"}, "parvane-cli archive: a command is needed: index, status or check"},
        {{"archive", "list"}, "parvane-cli archive: unknown command 'list'"},
        {{"archive", "index"}, "--archive is required (see --help)"},
        {{"archive", "index", "--archive", "nowhere"}, "no archive folder "},
        {{"archive", "index", "--archive", "sds", "--index"}, "--index"},
        {{"archive", "index", "--archive", "sds", "--quiet", "--verbose"}, "--quiet"},
        {{"archive", "index", "--archive", "sds", "--index", "no/such/dir/x.sqlite"},
         "no/such/dir/x.sqlite"},
        {{"archive", "index", "--archive", "sds", "--index",
          QStringLiteral("postgresql://u:secret@127.0.0.1:%1/db?connect_timeout=5")
              .arg(testsupport::closedPort())},
         "cannot connect to the database"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("secret")) << r.err.toStdString();
    }
}

TEST_F(CliArchive, ADamagedDatabaseIsNamedAndRebuiltOnlyWhenAsked) {
    const QByteArray garbage = QByteArray("not a database ").repeated(300);
    ASSERT_TRUE(writeBytes(dir_.filePath("sds/archive.sqlite"), garbage));
    CliRun r = run({"archive", "index", "--archive", "sds"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(dir_.filePath("sds/archive.sqlite") +
                               ": the database is damaged or is no SQLite database"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("run again with --rebuild")) << r.err.toStdString();
    r = run({"archive", "index", "--archive", "sds", "--rebuild"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("set aside as " + dir_.filePath("sds/archive.sqlite.damaged")));
    EXPECT_TRUE(r.err.contains(summary(4, 0))) << r.err.toStdString();
    QFile kept(dir_.filePath("sds/archive.sqlite.damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
}

// The index of an archive that several machines write into, in PostgreSQL: the same rows, named
// by the URI without its password.
TEST_F(CliArchive, IndexesIntoPostgreSQL) {
    const TestDatabase db(Backend::Postgres, dir_.path(), "");
    SKIP_UNLESS_READY(db);
    const QString withPassword =
        QString(db.name()).replace("postgresql://parvane@", "postgresql://parvane:secret@");
    CliRun r = run({"archive", "index", "--archive", "sds", "--index", withPassword});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "parvane-cli archive index: " + summaryIn(4, 0, db.name()) + "\n");
    r = run({"archive", "index", "--archive", "sds", "--index", db.name()});
    EXPECT_EQ(r.err, "parvane-cli archive index: " + summaryIn(0, 4, db.name()) + "\n");
    EXPECT_EQ(pgTableRows(db.name(), "tsindex").size(), 6);
    EXPECT_FALSE(QFile::exists(dir_.filePath("sds/archive.sqlite")));
}

TEST_F(CliArchive, SpeaksRussian) {
    const CliRun r = run({"archive", "index", "--archive", "sds"}, "ru_RU.UTF-8");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("суточных файлов 4 (прочитано 4, без изменений 0, "
                                                 "исчезло 0); строк архива 6")))
        << r.err.toStdString();
}

} // namespace
