// Every example command the programs' --help texts, the README and the man pages show is run as
// written against the simulated server: the host and port replaced by the simulator's, /srv/sds
// by a temporary folder, the commands run in that folder. What cannot run in a test is named in
// the table of exceptions below, with the reason; an example neither runnable nor named fails.
#include "tests/examples/CommandWords.h"
#include "tests/examples/ExampleSources.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimLive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <memory>

namespace {

// Bounds each wait for a program to end, in milliseconds. Reaching it counts as a failure of the
// example, not as a way to stop it.
constexpr int kHangGuardMs = 120000;
// The longest runShortly waits for a first output before it sends SIGTERM.
constexpr int kShortLifeMs = 1000;

// NotRun makes runExample return before it looks up a program, so such an example may name
// anything. ShortLife sends it to runShortly instead of runToEnd.
enum class Handling { NotRun, ShortLife };

// The prefix is compared with the raw example, before any splitting or substitution, so it carries
// quotes and parentheses as the documents show them. A space at its end keeps it from matching a
// longer program or subcommand name.
struct Exception {
    const char* prefix; // of the example as written
    Handling handling;
    const char* reason;
    // ShortLife: the exit status after SIGTERM besides 0 and 143; -1 killed by the signal.
    int stopStatus = 0;
};

// ShortLife: started, stopped with SIGTERM at its first output or after a second; exit 0 expected.
const Exception kExceptions[] = {
    {"bash scripts/", Handling::NotRun,
     "installs packages, builds the tree, runs the demo or every test"},
    {"cmake ", Handling::NotRun, "configures and builds the tree this test is part of"},
    {"(cd build/plain && cpack", Handling::NotRun, "builds the package; the packaging test does"},
    {"apt-get ", Handling::NotRun, "installs a package, as root"},
    {"install -d ", Handling::NotRun, "makes a folder owned by the user parvane, as root"},
    {"mkdir -p /etc/parvane", Handling::NotRun, "writes below /etc, as root"},
    {"echo 'ARGS=", Handling::NotRun, "writes a unit's configuration below /etc, as root"},
    {"echo 'nrts.example.org", Handling::NotRun,
     "writes serve's servers file below /etc, as root "
     "(the test writes its own, with the same line)"},
    {"systemctl ", Handling::NotRun, "enables a systemd unit, as root"},
    {"parvane-cli archive status --archive sds --channel GOLD.LHZ --since 2020-12-31T23:50:00",
     Handling::NotRun, "a session on an archive of station GOLD, shown with its output"},
    {"slinktool ", Handling::NotRun, "a SeedLink client of another project, not in this tree"},
    {"parvane-cli follow ", Handling::ShortLife, "follows the server until stopped"},
    {"parvane-cli serve ", Handling::ShortLife, "serves until stopped; exits 1 on SIGTERM today",
     1},
    {"build/plain/bin/parvane-cli serve ", Handling::ShortLife,
     "serves until stopped; exits 1 on SIGTERM today", 1},
    {"parvane-nrts-sim ", Handling::ShortLife,
     "the simulator serves until stopped; it takes no SIGTERM handler today", -1},
    {"build/plain/bin/nrts-sim ", Handling::ShortLife,
     "the simulator serves until stopped; it takes no SIGTERM handler today", -1},
    {"vantler --live ", Handling::ShortLife, "the viewer follows the server until closed"},
    {"vantler demo-output/demo.wfdisc", Handling::ShortLife,
     "the viewer's window stays open; SIGTERM kills it today", -1},
};

// The first matching row wins, so a narrower prefix has to stand before a wider one that covers
// it. Null means that the example gets no special treatment.
const Exception* exceptionFor(const QString& example) {
    for (const Exception& e : kExceptions)
        if (example.startsWith(QLatin1String(e.prefix)))
            return &e;
    return nullptr;
}

// A file that does not open is recorded as a failure and gives an empty text: googletest's ASSERT
// macros cannot be used in a function that returns a value.
QString readFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The words of a subcommand go before --help as separate arguments. Only standard output is
// returned, so a help text printed to standard error would yield no examples.
QString helpOf(const QString& program, const QStringList& command) {
    QProcess process;
    process.start(program, command + QStringList{QStringLiteral("--help")});
    EXPECT_TRUE(process.waitForFinished(kHangGuardMs)) << command.join(' ').toStdString();
    EXPECT_EQ(process.exitCode(), 0) << command.join(' ').toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each subcommand has a help text of its own, so each one has to be listed here to have its
// examples run. Names are split at the space: "archive index" becomes the two arguments archive
// and index.
QStringList allHelpExamples() {
    const char* const commands[] = {"config",         "catalogue",    "times", "fetch",
                                    "sync",           "follow",       "serve", "archive index",
                                    "archive status", "archive check"};
    QStringList examples;
    for (const char* command : commands)
        examples << examples::helpExamples(
            helpOf(QStringLiteral(PARVANE_CLI), QString::fromLatin1(command).split(' ')));
    examples << examples::helpExamples(helpOf(QStringLiteral(VANTLER), {}));
    examples << examples::helpExamples(helpOf(QStringLiteral(NRTS_SIM), {}));
    return examples;
}

// Reads the page templates in the source tree, not installed pages, so no install step is needed
// before the test.
QStringList allManPageExamples() {
    QStringList examples;
    for (const char* page :
         {"parvane.1.in", "parvane-cli.1.in", "vantler.1.in", "parvane-nrts-sim.1.in"})
        examples << examples::manPageExamples(
            readFile(QStringLiteral(PARVANE_SOURCE_DIR "/packaging/man/") + page));
    return examples;
}

QStringList allReadmeExamples() {
    return examples::readmeExamples(readFile(QStringLiteral(PARVANE_SOURCE_DIR "/README.md")));
}

// The program a command names, as this tree builds it; empty for any other.
QString programFor(const QString& name) {
    // The documents name a program either as installed or by its path in the build tree; both
    // spellings lead to the same binary.
    if (name == "parvane-cli" || name == "build/plain/bin/parvane-cli")
        return QStringLiteral(PARVANE_CLI);
    if (name == "vantler")
        return QStringLiteral(VANTLER);
    if (name == "parvane-nrts-sim" || name == "nrts-sim" || name == "build/plain/bin/nrts-sim")
        return QStringLiteral(NRTS_SIM);
    return {};
}

// Runs examples in a temporary folder against three simulated servers. googletest builds a new
// fixture for each test, so the servers, the folder and the prepared data are not shared between
// the help, README and man page tests, while the examples within one test do share them and run
// one after another.
class Examples : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        testsupport::SimBounds bounds;
        // Ten minutes, 600000 ms, for each of the three servers.
        bounds.lifetimeMs = 10 * 60 * 1000;
        isi_ = std::make_unique<testsupport::SimulatedServer>(bounds);
        xfer_ = std::make_unique<testsupport::SimulatedServer>(bounds);
        live_ = std::make_unique<testsupport::SimulatedServer>(bounds);
        isi_->startIsi();
        xfer_->startXfer();
        nrtssim::SimIsiOptions liveOptions;
        liveOptions.live = clock_;
        live_->startIsi(liveOptions);
        // The servers have to be started before these three steps: the first writes the live
        // server's port into a file, and the other two run the client against the ISI server.
        writeServersFile();
        prepareArchive();
        prepareDemoOutput();
    }

    // What serve's servers file of the README holds, on the live simulator.
    void writeServersFile() {
        QFile file(dir_.filePath(QStringLiteral("serve.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("127.0.0.1:%1 isi II PAR1.BH?\n").arg(live_->port()).toUtf8());
    }

    // The archive the archive commands' examples read: ./sds, the folder /srv/sds stands for.
    void prepareArchive() {
        // The relative folder sds resolves inside the temporary folder, because start() sets the
        // working directory. It is the same folder that substituted() puts in place of /srv/sds.
        // The text in parentheses only labels a failure message.
        runToEnd("(archive)", QStringLiteral(PARVANE_CLI),
                 {"sync", "--archive", "sds", "--host", "127.0.0.1", "--port",
                  QString::number(isi_->port()), "--channel", "PAR1.*,PAR3.SHZ", "--since",
                  "2021-01-01", "--until", "2021-01-01T00:20:00"});
    }

    // What scripts/demo-headless.sh writes, which the viewer's man page opens.
    void prepareDemoOutput() {
        // The path is the one the viewer's example names, relative to the folder the examples run
        // in, so that example needs no substitution.
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("demo-output")));
        runToEnd("(demo)", QStringLiteral(PARVANE_CLI),
                 {"fetch", "--host", "127.0.0.1", "--port", QString::number(isi_->port()),
                  "--channel", "PAR1.BHZ,PAR2.HNZ.00", "--begin", "2021-01-01T00:00:00", "--end",
                  "2021-01-01T00:05:00", "--out", "demo-output/demo.wfdisc"});
    }

    static QString hostOf(const testsupport::SimulatedServer& server) {
        return QStringLiteral("127.0.0.1:%1").arg(server.port());
    }

    // The simulator an example talks to: XFER when it asks for it, the live one for what
    // follows the present, else the ISI one with the catalogue's fixed data.
    const testsupport::SimulatedServer& serverFor(const QStringList& words) const {
        // Tested first, so an example that names xfer goes to the XFER server even if it also
        // gives a time relative to now. The comparison is with whole words.
        if (words.contains(QLatin1String("xfer")))
            return *xfer_;
        // Besides the following commands and --live, a word that merely begins with "now" is
        // enough, so a time such as now-1h also selects the live server.
        const bool present =
            words.contains(QLatin1String("follow")) || words.contains(QLatin1String("serve")) ||
            words.contains(QLatin1String("--live")) ||
            std::any_of(words.begin(), words.end(),
                        [](const QString& w) { return w.startsWith(QLatin1String("now")); });
        return present ? *live_ : *isi_;
    }

    // The words with the simulator's host and port, the test's folders and files.
    QStringList substituted(const QStringList& words) const {
        const QString host = hostOf(serverFor(words));
        const int hostAt = words.indexOf(QLatin1String("--host"));
        // A port can be given in two ways: as --port, or after a colon in the value of --host.
        // Either one means that none has to be appended below.
        const bool hasPort = words.contains(QLatin1String("--port")) ||
                             (hostAt >= 0 && hostAt + 1 < words.size() &&
                              words[hostAt + 1].contains(QLatin1Char(':')));
        QStringList out;
        for (int i = 0; i < words.size(); ++i) {
            // The word before this one decides how it is replaced. For the first argument it is
            // empty, so that argument is never taken for an option's value.
            const QString& option = i > 0 ? words[i - 1] : QString();
            QString word = words[i];
            if (option == "--host" && word.contains(QLatin1Char(':')))
                word = host;
            else if (option == "--host")
                word = QStringLiteral("127.0.0.1");
            else if (option == "--port")
                word = QString::number(serverFor(words).port());
            else if (option == "--live" && !word.startsWith(QLatin1String("--")))
                word = host;
            else if (option == "--isi-port" || option == "--xfer-port")
                word = QStringLiteral("0");
            else if (option == "--listen")
                word = QStringLiteral("127.0.0.1:0");
            // Unlike the option values above, these paths are replaced wherever they occur within
            // a word, so a path below /srv/sds keeps its remainder.
            word.replace(QLatin1String("/srv/sds"), dir_.filePath(QStringLiteral("sds")));
            word.replace(QLatin1String("/etc/parvane/serve.conf"),
                         dir_.filePath(QStringLiteral("serve.conf")));
            out << word;
        }
        if (hostAt >= 0 && !hasPort)
            out << QStringLiteral("--port") << QString::number(serverFor(words).port());
        // A SeedLink server on a free port: the default 18000 may be another test's.
        if (words.contains(QLatin1String("serve")) && !words.contains(QLatin1String("--listen")))
            out << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
        return out;
    }

    // Only launches the program; waiting for it and judging its end are left to the caller, which
    // owns the process object.
    void start(QProcess* process, const QString& program, const QStringList& arguments) {
        process->setWorkingDirectory(dir_.path());
        // State a program keeps (serve's ring) in the test's folder, never in the user's.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           dir_.filePath(QStringLiteral("state")));
        process->setProcessEnvironment(environment);
        process->start(program, arguments);
    }

    void runToEnd(const QString& example, const QString& program, const QStringList& arguments) {
        QProcess process;
        start(&process, program, arguments);
        const bool finished = process.waitForFinished(kHangGuardMs);
        // The check below fails on finished alone in this case; killing first lets the message
        // still show what the program had printed.
        if (!finished)
            process.kill();
        EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0)
            << example.toStdString() << "\n  ran as: " << arguments.join(' ').toStdString()
            << "\n  exit " << process.exitCode() << ":\n"
            << process.readAllStandardOutput().toStdString()
            << process.readAllStandardError().toStdString();
        // Collects a process that was just killed, so that the object is not destroyed with its
        // program still running. After an ordinary end it returns at once.
        process.waitForFinished();
    }

    // Runs a program that would not end by itself: waits for a sign of life, asks it to stop and
    // judges how it ended. stopStatus is the extra outcome that the exception table allows.
    void runShortly(const QString& example, const QString& program, const QStringList& arguments,
                    int stopStatus) {
        QProcess process;
        start(&process, program, arguments);
        ASSERT_TRUE(process.waitForStarted()) << example.toStdString();
        // Its first line of standard output (a Qt warning on standard error comes before a
        // program has set up its handling of SIGTERM), or a second.
        process.setReadChannel(QProcess::StandardOutput);
        // The result is ignored on purpose: a program that prints nothing within the second is
        // stopped all the same.
        process.waitForReadyRead(kShortLifeMs);
        process.terminate(); // SIGTERM, sent only while it runs: never to a group by pid 0
        // Also false when the program was already seen to end during the wait for output, so one
        // that exits at once instead of serving fails the example.
        const bool finished = process.waitForFinished(kHangGuardMs);
        if (!finished)
            process.kill();
        // 0, or 143: stopped by SIGTERM, as the exit statuses say.
        const bool killed = process.exitStatus() == QProcess::CrashExit;
        const int code = process.exitCode();
        // Death by a signal passes only with a stopStatus of -1. An ordinary exit passes with 0,
        // with 143 (128 + 15, the number of SIGTERM) or with stopStatus: a row holding 1 accepts
        // 0, 1 and 143, and the default 0 adds nothing.
        EXPECT_TRUE(finished && (killed ? stopStatus == -1
                                        : code == 0 || code == 128 + SIGTERM || code == stopStatus))
            << example.toStdString() << "\n  ran as: " << arguments.join(' ').toStdString()
            << "\n  after SIGTERM, exit " << process.exitCode() << ":\n"
            << process.readAllStandardOutput().toStdString()
            << process.readAllStandardError().toStdString();
        process.waitForFinished();
    }

    // Takes one example from its text to a finished run: split, look up the exception, find the
    // program, substitute, run. Splitting comes first, so even an example that is not run has to
    // have its quotes closed.
    void runExample(const QString& example) {
        const examples::CommandWords command = examples::splitCommand(example);
        ASSERT_TRUE(command.complete && !command.words.isEmpty()) << example.toStdString();
        const Exception* exception = exceptionFor(example);
        if (exception && exception->handling == Handling::NotRun)
            return;
        const QString program = programFor(command.words.front());
        ASSERT_FALSE(program.isEmpty())
            << "an example that neither runs nor is among the exceptions: "
            << example.toStdString();
        const QStringList arguments = substituted(command.words.mid(1));
        // NotRun has returned above, so an exception here means ShortLife. An example ending in &
        // is stopped the same way without needing a row, but then has to exit with 0 or 143.
        if (exception || command.background)
            runShortly(example, program, arguments, exception ? exception->stopStatus : 0);
        else
            runToEnd(example, program, arguments);
    }

    void runAll(const QStringList& examples) {
        // Without this, a heading or layout change that hides every example from the readers would
        // let the test pass with nothing run.
        ASSERT_FALSE(examples.isEmpty());
        // A fatal failure inside runExample leaves only that call, so the remaining examples still
        // run and one pass reports all that fail.
        for (const QString& example : examples) {
            SCOPED_TRACE(example.toStdString());
            runExample(example);
        }
    }

    // Declared first and therefore destroyed last: the servers below are gone before the folder is
    // removed.
    QTemporaryDir dir_;
    // Starts from the system time, in microseconds since the epoch, and exists before SetUp hands
    // it to the live server.
    std::shared_ptr<nrtssim::SimLive> clock_ =
        std::make_shared<nrtssim::SimLive>(std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count(),
                                           1.0, 10LL * 60 * 1000000);
    // Pointers, because the servers are constructed in SetUp, once their bounds are set.
    std::unique_ptr<testsupport::SimulatedServer> isi_;
    std::unique_ptr<testsupport::SimulatedServer> xfer_;
    std::unique_ptr<testsupport::SimulatedServer> live_;
};

TEST_F(Examples, OfTheHelpTextsRun) {
    runAll(allHelpExamples());
}

TEST_F(Examples, OfTheReadmeRun) {
    runAll(allReadmeExamples());
}

TEST_F(Examples, OfTheManPagesRun) {
    runAll(allManPageExamples());
}

// An exception no example uses any more would let a new example of its kind pass unrun.
TEST(ExampleExceptions, EachNamesAnExampleShownToday) {
    // Needs no server, only the texts, so it does not use the fixture. Together with runExample it
    // checks the table both ways: an example that cannot run needs a row, and a row needs an
    // example.
    const QStringList examples = allHelpExamples() + allReadmeExamples() + allManPageExamples();
    for (const Exception& e : kExceptions)
        EXPECT_TRUE(std::any_of(examples.begin(), examples.end(), [&](const QString& x) {
            return x.startsWith(e.prefix);
        })) << e.prefix;
}

struct SplitCase {
    const char* line;
    QStringList words;
    bool background;
};

class CommandSplitting : public ::testing::TestWithParam<SplitCase> {};

// Passes the line through splitCommand alone; no program is started.
TEST_P(CommandSplitting, HonoursQuotesCommentsAndBackground) {
    const examples::CommandWords got = examples::splitCommand(QString::fromUtf8(GetParam().line));
    EXPECT_EQ(got.words, GetParam().words);
    EXPECT_EQ(got.background, GetParam().background);
}

// The last two lines pin down the comment rule: the quote after # opens nothing because splitting
// has stopped there, whereas the # in b#c stands inside a word and stays. The final '' has to come
// out as an empty third word.
INSTANTIATE_TEST_SUITE_P(Lines, CommandSplitting,
                         ::testing::Values(SplitCase{"a --channel 'PAR1.BH?' b",
                                                     {"a", "--channel", "PAR1.BH?", "b"},
                                                     false},
                                           SplitCase{
                                               "a \"x y\" it\\'s", {"a", "x y", "it's"}, false},
                                           SplitCase{"sim --live &", {"sim", "--live"}, true},
                                           SplitCase{"run x   # a comment 'q", {"run", "x"}, false},
                                           SplitCase{"a b#c ''", {"a", "b#c", ""}, false}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             // googletest allows only letters, digits and underscores in these
                             // names, which the lines themselves would break, so the index is
                             // used: Case0, Case1 and so on.
                             return "Case" + std::to_string(info.index);
                         });

} // namespace
