// The command line: parsing in process, and the real program run once per kind of outcome.
#include "VantlerTestSupport.h"

#include "config/CommandLineTexts.h"
#include "tests/support/EnglishLines.h"
#include "tests/support/InLanguage.h"
#include "tests/support/LangEnvironment.h"
#include "tests/support/ServerCases.h"
#include "tests/support/StreamCases.h"
#include "tests/support/TimeCases.h"
#include "vantler/CommandLine.h"
#include "vantler/ViewerTexts.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Two kinds of test share these tables and helpers. The parsing tests hand argument lists to
// parseCommandLine with a fixed current time and compare the fields of the result, partly from
// case tables shared with other programs. The program tests start the built binary through
// runVantler and judge its exit status, its two output streams and the files it leaves. For these
// a TableFolder supplies the trace table and also serves as the working directory where a
// Parvane.ini may choose the language, against the LANG given to the process.
struct ParseCase {
    QStringList args;
    CommandLine::Mode mode;
};

// The table checks the mode alone, and the fields are compared once below. No input is fine for a
// window but an error with --png, and a second input is an error too.
TEST(CommandLine, ReadsEachForm) {
    const ParseCase cases[] = {
        {{}, CommandLine::Window},
        {{"t.wfdisc"}, CommandLine::Window},
        {{"--png", "o.png", "t.wfdisc"}, CommandLine::Png},
        {{"t.wfdisc", "--png", "o.png", "--width", "640", "--height", "480"}, CommandLine::Png},
        {{"--help"}, CommandLine::Help},
        {{"--version"}, CommandLine::Version},
        {{"--png", "o.png"}, CommandLine::Error},
        {{"--png"}, CommandLine::Error},
        {{"--width", "wide", "t.wfdisc"}, CommandLine::Error},
        {{"--width", "100000", "t.wfdisc"}, CommandLine::Error},
        {{"--colour", "t.wfdisc"}, CommandLine::Error},
        {{"a.wfdisc", "b.wfdisc"}, CommandLine::Error},
    };
    for (const ParseCase& c : cases) {
        // The current time is passed in, so the result does not depend on the clock of the
        // machine.
        const CommandLine parsed = parseCommandLine(c.args, kCommandLineNow);
        EXPECT_EQ(parsed.mode, c.mode) << qPrintable(c.args.join(' '));
        if (c.mode == CommandLine::Error) {
            EXPECT_FALSE(parsed.error.isEmpty());
        }
    }
    // The input stands before the options here, so this also shows that the order of the arguments
    // is free.
    const CommandLine png = parseCommandLine(
        {"t.wfdisc", "--png", "o.png", "--width", "640", "--height", "480"}, kCommandLineNow);
    EXPECT_EQ(png.inputs, QStringList{"t.wfdisc"});
    EXPECT_EQ(png.png, "o.png");
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 480);
}

struct LiveCase {
    QStringList args;
    const char* host; // null: an error is expected
    int port;
    QStringList selectors;
    // Cases without --future-tolerance leave this out and so expect the default; the others give
    // seconds, as 3600 for "1h".
    double futureTolerance = kLiveFutureTolerance;
};

// Bare words become selectors once --live is present, wherever they stand: the second case has one
// before it and one after, and both must come out in that order. A server without a port gets
// 39136.
TEST(CommandLine, ReadsALiveServerAndItsStreams) {
    const LiveCase cases[] = {
        {{"--live", "nrts.example", "PAR1.BHZ"}, "nrts.example", 39136, {"PAR1.BHZ"}},
        {{"PAR1.BH?", "--live", "127.0.0.1:4000", "PAR2.BHZ.00"},
         "127.0.0.1",
         4000,
         {"PAR1.BH?", "PAR2.BHZ.00"}},
        {{"--live", "h", "*.*"}, "h", 39136, {"*.*"}},
        {{"--live", "h"}, nullptr, 0, {}},                   // no stream
        {{"--live"}, nullptr, 0, {}},                        // no server
        {{"--live", ":39136", "PAR1.BHZ"}, nullptr, 0, {}},  // no host
        {{"--live", "h:0", "PAR1.BHZ"}, nullptr, 0, {}},     // port out of range
        {{"--live", "h:70000", "PAR1.BHZ"}, nullptr, 0, {}}, // port out of range
        {{"--live", "h:port", "PAR1.BHZ"}, nullptr, 0, {}},  // port not a number
        {{"--live", "h", "PAR1"}, nullptr, 0, {}},           // no channel
        {{"--live", "h", "PAR1.BHZ.00.X"}, nullptr, 0, {}},  // too many parts
        {{"--live", "h", "PAR1.BHZ;rm"}, nullptr, 0, {}},    // not a code
        {{"--live", "h", "../x.BHZ"}, nullptr, 0, {}},       // not a code
        {{"--live", "h", "--png", "o.png", "PAR1.BHZ"}, nullptr, 0, {}},
        {{"--live", "h", "--live", "g", "PAR1.BHZ"}, nullptr, 0, {}},
        {{"--live", "h", "--future-tolerance", "1h", "PAR1.BHZ"}, "h", 39136, {"PAR1.BHZ"}, 3600},
        {{"--future-tolerance", "90", "--live", "h", "PAR1.BHZ"}, "h", 39136, {"PAR1.BHZ"}, 90},
        {{"--live", "h", "--future-tolerance", "soon", "PAR1.BHZ"}, nullptr, 0, {}},
        {{"--live", "h", "--future-tolerance", "-1m", "PAR1.BHZ"}, nullptr, 0, {}},
        {{"--live", "h", "PAR1.BHZ", "--future-tolerance"}, nullptr, 0, {}},
        {{"--future-tolerance", "1h", "t.wfdisc"}, nullptr, 0, {}}, // not without --live
    };
    for (const LiveCase& c : cases) {
        const CommandLine parsed = parseCommandLine(c.args, kCommandLineNow);
        const QString args = c.args.join(' ');
        // For an expected error the other fields of the case are fillers, so they are not
        // compared.
        if (!c.host) {
            EXPECT_EQ(parsed.mode, CommandLine::Error) << qPrintable(args);
            EXPECT_FALSE(parsed.error.isEmpty()) << qPrintable(args);
            continue;
        }
        EXPECT_EQ(parsed.mode, CommandLine::Live) << qPrintable(args);
        EXPECT_EQ(parsed.liveHost, QString::fromLatin1(c.host)) << qPrintable(args);
        EXPECT_EQ(parsed.livePort, c.port) << qPrintable(args);
        EXPECT_EQ(parsed.liveSelectors, c.selectors) << qPrintable(args);
        EXPECT_EQ(parsed.liveFutureTolerance, c.futureTolerance) << qPrintable(args);
        // A selector must not be taken for a table file as well.
        EXPECT_TRUE(parsed.inputs.isEmpty()) << qPrintable(args);
    }
}

// The shared table of selector cases: vantler --live takes the selectors every program takes
// (the live session then names the streams, tests/live).
class LiveSelectorArgument : public ::testing::TestWithParam<testsupport::SelectorCase> {};

TEST_P(LiveSelectorArgument, IsTakenWhenItIsASelector) {
    const testsupport::SelectorCase& c = GetParam();
    const CommandLine parsed =
        parseCommandLine({"--live", "h", QString::fromUtf8(c.text)}, kCommandLineNow);
    // A refused selector must be quoted in the message, so that the user sees which of several
    // arguments is wrong.
    if (!c.valid) {
        EXPECT_EQ(parsed.mode, CommandLine::Error);
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.text))) << qPrintable(parsed.error);
        return;
    }
    ASSERT_EQ(parsed.mode, CommandLine::Live) << qPrintable(parsed.error);
    EXPECT_EQ(parsed.liveSelectors, QStringList{QString::fromUtf8(c.text)});
}

// The empty first argument leaves the test names without a prefix. The case names complete them,
// so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, LiveSelectorArgument, ::testing::ValuesIn(testsupport::selectorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The shared table of time cases: vantler's --begin and --end read times as parvane-cli does.
class SpanTime : public ::testing::TestWithParam<testsupport::TimeCase> {};

// Both options are parsed in separate runs against the table's own current time. That way a bad
// text must be reported under the option it was given to, and cases relative to now have a fixed
// answer.
TEST_P(SpanTime, IsReadOrNamedAsBad) {
    const testsupport::TimeCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const CommandLine begin =
        parseCommandLine({"--begin", text, "t.wfdisc"}, testsupport::kTimeCaseNow);
    const CommandLine end =
        parseCommandLine({"--end", text, "t.wfdisc"}, testsupport::kTimeCaseNow);
    if (!c.valid) {
        EXPECT_EQ(begin.mode, CommandLine::Error);
        EXPECT_EQ(begin.error, badTimeText("--begin", text));
        EXPECT_EQ(end.error, badTimeText("--end", text));
        return;
    }
    ASSERT_EQ(begin.mode, CommandLine::Window) << qPrintable(begin.error);
    EXPECT_TRUE(begin.hasBegin);
    // A double near 1.6e9 seconds has steps of about 2.4e-7, so a microsecond is about as tight as
    // the comparison can sensibly be.
    EXPECT_NEAR(begin.begin, c.seconds, 1e-6);
    ASSERT_EQ(end.mode, CommandLine::Window) << qPrintable(end.error);
    EXPECT_TRUE(end.hasEnd);
    EXPECT_NEAR(end.end, c.seconds, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(, SpanTime, ::testing::ValuesIn(testsupport::timeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The shared table of server cases as the server of --live.
class LiveServerArgument : public ::testing::TestWithParam<testsupport::ServerCase> {};

TEST_P(LiveServerArgument, NamesTheServerAndItsPort) {
    const testsupport::ServerCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const CommandLine parsed = parseCommandLine({"--live", text, "PAR1.BHZ"}, kCommandLineNow);
    if (!c.valid) {
        EXPECT_EQ(parsed.mode, CommandLine::Error);
        // The whole message is compared with the shared text function, so the wording may change
        // there without touching this test.
        EXPECT_EQ(parsed.error, badServerText("--live", text));
        return;
    }
    ASSERT_EQ(parsed.mode, CommandLine::Live) << qPrintable(parsed.error);
    EXPECT_EQ(parsed.liveHost, QString::fromUtf8(c.host));
    // Port 0 in the shared table marks a server text that names no port, for which the default is
    // expected.
    EXPECT_EQ(parsed.livePort, c.port != 0 ? c.port : 39136);
}

INSTANTIATE_TEST_SUITE_P(, LiveServerArgument, ::testing::ValuesIn(testsupport::serverCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A status of -1 means that the program did not exit normally, which keeps a crash apart from the
// program's own exit codes.
struct ProgramRun {
    int status;
    QString out;
    QString err;
};

// Runs the program in `folder` (the test's own when empty); `lang` sets LANG, with LANGUAGE,
// LC_ALL and LC_MESSAGES removed, when given.
ProgramRun runVantler(const QStringList& args, const QString& folder = QString(),
                      const char* lang = nullptr) {
    QProcess process;
    process.setWorkingDirectory(folder);
    // Without lang the program inherits the environment of the test, so a test that compares
    // messages in one language should pass lang.
    if (lang)
        process.setProcessEnvironment(environmentWithLang(lang));
    // The arguments go to the program as a list with no shell between, so spaces and wildcards in
    // them arrive unchanged.
    process.start(QStringLiteral(VANTLER_BINARY), args);
    // Gives the program an end of file on standard input, so it cannot wait for input that never
    // comes.
    process.closeWriteChannel();
    // Two minutes at most, which only matters when the program hangs.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// One good row is enough for a picture and for the OK status; the bad one is only reported.
TEST(VantlerProgram, DrawsAPngAndReportsBadRowsOnStandardError) {
    TableFolder folder;
    RowSpec row;
    row.nsamp = 400;
    row.foff = folder.appendData("a.w", "s4", sine(400, 50, 100));
    folder.addRow(row);
    // The second row reuses the data file and offset of the first, so its datatype is the only
    // thing wrong with it. Rows are counted from one in the message, hence "row 2".
    row.sta = "PAR2";
    row.datatype = "q7";
    folder.addRow(row);
    const QString png = folder.path("out.png");
    const ProgramRun run =
        runVantler({"--png", png, "--width", "500", "--height", "250", folder.table()});
    EXPECT_EQ(run.status, VANTLER_EXIT_OK) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("row 2 (PAR2 BHZ): unknown datatype \"q7\""))
        << qPrintable(run.err);
    const QImage image(png);
    EXPECT_EQ(image.size(), QSize(500, 250));
}

TEST(VantlerProgram, ExitStatusesSayWhatHappened) {
    TableFolder folder;
    RowSpec row;
    row.nsamp = 10;
    // This data file is never written: the table itself can be read, but its only row has nothing
    // to draw.
    row.dfile = "nowhere.w";
    folder.addRow(row);
    const QString png = folder.path("out.png");
    EXPECT_EQ(runVantler({"--png", png, folder.table()}).status, VANTLER_EXIT_NOTHING);
    // A missing table ends with the same status as a table without data, so the message has to
    // name the file.
    const ProgramRun missing = runVantler({"--png", png, folder.path("none.wfdisc")});
    EXPECT_EQ(missing.status, VANTLER_EXIT_NOTHING);
    EXPECT_TRUE(missing.err.contains("none.wfdisc")) << qPrintable(missing.err);
    // A height of 0 is refused as a usage error, although the table given with it exists.
    const ProgramRun bad = runVantler({"--png", png, "--height", "0", folder.table()});
    EXPECT_EQ(bad.status, VANTLER_EXIT_USAGE);
    EXPECT_TRUE(bad.err.contains("--height")) << qPrintable(bad.err);
    // One line, as parvane-cli names bad arguments, not the whole help.
    EXPECT_EQ(bad.err.count('\n'), 1) << qPrintable(bad.err);
    EXPECT_TRUE(bad.err.startsWith("vantler: ") && bad.err.endsWith(" (see --help)\n"))
        << qPrintable(bad.err);
    // The table still has nothing to draw, yet the status expected is the failed write: an output
    // path that cannot be written takes precedence over NOTHING.
    EXPECT_EQ(runVantler({"--png", folder.path("no/such/dir.png"), folder.table()}).status,
              VANTLER_EXIT_WRITE_FAILED);
    const ProgramRun help = runVantler({"--help"});
    EXPECT_EQ(help.status, VANTLER_EXIT_OK);
    EXPECT_TRUE(help.out.contains("--png OUT.png"));
    const ProgramRun version = runVantler({"--version"});
    EXPECT_EQ(version.status, VANTLER_EXIT_OK);
    // versionText() here is the copy linked into the test, so this also shows that the binary
    // reports the same version.
    EXPECT_EQ(version.out.trimmed(), versionText());
    EXPECT_TRUE(versionText().startsWith("vantler 1."));
}

// Under a Russian locale (and no Parvane.ini) every line vantler prints of its command line
// is Russian: its help and what is wrong with the arguments, that in one line.
TEST(VantlerProgram, AnswersItsCommandLineInTheLocalesLanguage) {
    TableFolder folder;
    const struct {
        QStringList args;
        int status;
    } runs[] = {{{"--help"}, VANTLER_EXIT_OK},
                {{"--colour", "t.wfdisc"}, VANTLER_EXIT_USAGE},
                {{"--begin", "yesterday", "t.wfdisc"}, VANTLER_EXIT_USAGE},
                {{"--filter", "bp:5:1", "t.wfdisc"}, VANTLER_EXIT_USAGE},
                {{"--live", "h:0", "PAR1.BHZ"}, VANTLER_EXIT_USAGE},
                {{"--live", "h", "PAR1"}, VANTLER_EXIT_USAGE},
                {{"--png", "o.png"}, VANTLER_EXIT_USAGE}};
    for (const auto& r : runs) {
        // Running in the new, empty folder keeps a Parvane.ini in the test's own directory from
        // choosing the language.
        const ProgramRun run = runVantler(r.args, folder.path(""), "ru_RU.UTF-8");
        SCOPED_TRACE(qPrintable(r.args.join(' ')));
        EXPECT_EQ(run.status, r.status);
        // Help goes to standard output and errors to standard error; joined, one check covers both
        // kinds of run.
        const QString said = run.out + run.err;
        // Needed before the next check, since a run that printed nothing would have no English
        // line either.
        EXPECT_FALSE(said.trimmed().isEmpty());
        EXPECT_TRUE(testsupport::englishLines(said.toStdString()).empty()) << qPrintable(said);
        if (r.status != VANTLER_EXIT_OK) {
            EXPECT_EQ(run.err.count('\n'), 1) << qPrintable(run.err);
        }
    }
}

// The Russian help names every option the English one names (and no other).
TEST(VantlerProgram, HelpNamesTheSameOptionsInRussian) {
    TableFolder folder;
    // Takes the option name alone: "--png OUT.png" gives "--png". Being static, it can be used in
    // the lambda without a capture.
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    auto options = [](const QString& help) {
        QStringList names;
        for (const QRegularExpressionMatch& m : option.globalMatch(help))
            names.append(m.captured());
        // The two texts may repeat options or name them in another order, so both lists are
        // reduced to sorted sets before they are compared.
        names.removeDuplicates();
        names.sort();
        return names;
    };
    const QString english = runVantler({"--help"}, folder.path(""), "C").out;
    const QString russian = runVantler({"--help"}, folder.path(""), "ru_RU.UTF-8").out;
    // Without this the test would pass if both runs printed the same English text, or nothing at
    // all.
    EXPECT_NE(english, russian);
    EXPECT_EQ(options(russian), options(english));
}

// Goes from no file to a file with LANG=1, so the fall back to the system's locale has to be
// checked before the file is written.
TEST(ViewerLanguage, FollowsTheLangKeyOfParvaneIni) {
    TableFolder folder;
    EXPECT_FALSE(readLanguage(folder.path("Parvane.ini")).has_value());
    EXPECT_EQ(viewerLocale(folder.path("Parvane.ini")), QLocale::system());
    QFile ini(folder.path("Parvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[-CONFIG-]\r\nSERVER=example\r\nLANG=1\r\n");
    // Closing writes out the buffered text; readLanguage opens the file by its path and could
    // otherwise find it empty.
    ini.close();
    EXPECT_EQ(readLanguage(folder.path("Parvane.ini")), 1);
    EXPECT_EQ(viewerLocale(folder.path("Parvane.ini")).language(), QLocale::Russian);
    EXPECT_EQ(inLanguage(1, [] { return viewerTexts().channels; }), QString::fromUtf8("Каналы"));
    // inLanguage must put the former language back when it returns, so the same text is English
    // again here.
    EXPECT_EQ(viewerTexts().channels, QLatin1String("Channels"));
    EXPECT_EQ(viewerTexts().appName, QLatin1String("Vantler"));
}

// Both sources of the language are given together with the outcome, so a case can set them against
// each other.
struct LanguageCase {
    const char* ini; // the Parvane.ini beside the table, none when null
    const char* lang;
    bool russian;
};

// The program reports a row it cannot read in Parvane's language when Parvane.ini names one,
// in the system's otherwise.
TEST(VantlerProgram, ReportsInTheLanguageOfParvaneOrOfTheSystem) {
    // The first two cases let Parvane.ini contradict LANG, and the file must win each time. The
    // last two have no file, so LANG decides.
    const LanguageCase cases[] = {
        {"[-CONFIG-]\r\nLANG=1\r\n", "C", true},
        {"[-CONFIG-]\r\nLANG=0\r\n", "ru_RU.UTF-8", false},
        {nullptr, "ru_RU.UTF-8", true},
        {nullptr, "C", false},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(std::string(c.ini ? c.ini : "no Parvane.ini") + " LANG=" + c.lang);
        // A new folder for each case, or the Parvane.ini of an earlier case would still decide the
        // language of a later one.
        TableFolder folder;
        RowSpec row;
        row.nsamp = 400;
        row.foff = folder.appendData("a.w", "s4", sine(400, 50, 100));
        // Changed only after the samples were stored as s4, so the data is there and the unknown
        // type is the only reason for a message.
        row.datatype = "q7";
        folder.addRow(row);
        if (c.ini) {
            // The QFile lives only in this block; its destructor closes the file and writes the
            // text out before the program starts.
            QFile ini(folder.path("Parvane.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.ini);
        }
        const ProgramRun run =
            runVantler({"--png", folder.path("out.png"), folder.table()}, folder.path(""), c.lang);
        const char* expected = c.russian ? "строка 1 (PAR1 BHZ): неизвестный тип данных \"q7\""
                                         : "row 1 (PAR1 BHZ): unknown datatype \"q7\"";
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(expected))) << qPrintable(run.err);
    }
}

} // namespace
