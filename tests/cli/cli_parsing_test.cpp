// parvane-cli's command line in process: times in every accepted form (with "now" fixed),
// stream selectors with and without wildcards, channel files, the expansion of wildcards
// against a catalogue, and the per-channel summary read back from a wfdisc table.
#include "catalogue/CNRTSINFO.h"
#include "cli/CliOptions.h"
#include "cli/CliSelectors.h"
#include "cli/CliSummary.h"
#include "cli/ServeSources.h"
#include "config/CommandLineTexts.h"
#include "output/CWfdisc.h"
#include "tests/support/ServerCases.h"
#include "tests/support/StreamCases.h"
#include "tests/support/TimeCases.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

// 2021-01-01 00:00:00 UTC.
constexpr double kJan1 = testsupport::kTimeCaseJan1;

// The shared table of time cases through every time option of the commands.
class CliTime : public ::testing::TestWithParam<testsupport::TimeCase> {};

// A refused text must fail under each of the four options, and a valid one must give the same time
// under each, so no option can have a grammar of its own.
TEST_P(CliTime, EachTimeOptionReadsEachFormOrRefusesIt) {
    const testsupport::TimeCase& c = GetParam();
    for (const char* option : {"--begin", "--end", "--since", "--until"}) {
        QMap<QString, QStringList> values;
        values[QLatin1String(option)] = QStringList{QString::fromUtf8(c.text)};
        double t = -1;
        QString error;
        // The verdict is asserted, not just expected: after a wrong one neither the time nor the
        // error below would mean anything. The time is streamed only on failure, where -1 shows
        // that none was stored.
        ASSERT_EQ(readCliTime(values, option, testsupport::kTimeCaseNow, &t, &error), c.valid)
            << option << " " << c.text << " read as " << t;
        // Near 1.6e9 seconds neighbouring doubles lie about 2.4e-7 apart, so a tolerance of 1e-6
        // allows only a few steps of rounding.
        if (c.valid) {
            EXPECT_NEAR(t, c.seconds, 1e-6) << option << " " << c.text;
        } else {
            // The expected error comes from the shared text function, so this checks that the
            // right option and text are named and leaves the wording to that function.
            EXPECT_EQ(error, badTimeText(QLatin1String(option), QString::fromUtf8(c.text)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, CliTime, ::testing::ValuesIn(testsupport::timeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// An option that is absent counts as success and must not touch the time, so a caller can store
// its default first. The 7 is an arbitrary mark that would show an overwrite.
TEST(CliTimeOption, NotGivenLeavesTheTime) {
    double t = 7;
    QString error;
    EXPECT_TRUE(readCliTime({}, "--since", testsupport::kTimeCaseNow, &t, &error));
    EXPECT_EQ(t, 7);
}

// The parts expected of one selector. A blank location is held as two blanks but shown as "--".
// This type is separate from testsupport::SelectorCase, whose table is used further down.
struct SelectorCase {
    const char* text;
    const char* sta; // null: refused
    const char* chn;
    const char* loc;
    bool wildcard;
    const char* shown; // text()
};

class CliSelector : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(CliSelector, ParsesOrNamesTheBadText) {
    const SelectorCase c = GetParam();
    std::vector<CliChannel> channels;
    QString error;
    const bool ok = parseCliChannels({QString::fromLatin1(c.text)}, &channels, &error);
    // For a refused text only the error matters; the case's other fields are fillers and are not
    // compared.
    if (c.sta == nullptr) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains(QStringLiteral("bad channel '%1'").arg(c.text)))
            << error.toStdString();
        return;
    }
    ASSERT_TRUE(ok) << error.toStdString();
    // One selector must give exactly one entry, wildcards included: parsing does not look at a
    // catalogue, expandCliChannels does that later.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].sta, QString::fromLatin1(c.sta));
    EXPECT_EQ(channels[0].chn, QString::fromLatin1(c.chn));
    EXPECT_EQ(channels[0].loc, QString::fromLatin1(c.loc));
    EXPECT_EQ(channels[0].wildcard, c.wildcard);
    EXPECT_EQ(channels[0].text(), QString::fromLatin1(c.shown));
}

// A location left out depends on the rest of the selector: "PAR1.BHZ" means the blank location,
// while "PAR1.BH?" means any location and is shown as "PAR1.BH?.*". Writing "--" asks for the
// blank one even beside wildcards. Among the refused texts are channels of two and four
// characters, a location of three, an unclosed set, a fourth part and a blank inside a code.
INSTANTIATE_TEST_SUITE_P(
    , CliSelector,
    ::testing::Values(SelectorCase{"PAR1.BHZ", "PAR1", "BHZ", "  ", false, "PAR1.BHZ.--"},
                      SelectorCase{"PAR1.BHZ.--", "PAR1", "BHZ", "  ", false, "PAR1.BHZ.--"},
                      SelectorCase{"PAR2.BHZ.10", "PAR2", "BHZ", "10", false, "PAR2.BHZ.10"},
                      SelectorCase{"PAR1.BH?", "PAR1", "BH?", "*", true, "PAR1.BH?.*"},
                      SelectorCase{"*.HHZ", "*", "HHZ", "*", true, "*.HHZ.*"},
                      SelectorCase{"PAR2.BHZ.*", "PAR2", "BHZ", "*", true, "PAR2.BHZ.*"},
                      SelectorCase{"PAR?.BH[NE].--", "PAR?", "BH[NE]", "  ", true,
                                   "PAR?.BH[NE].--"},
                      SelectorCase{"PAR1.[!B]HZ", "PAR1", "[!B]HZ", "*", true, "PAR1.[!B]HZ.*"},
                      SelectorCase{"PAR1", nullptr, "", "", false, ""},
                      SelectorCase{"PAR1.BH", nullptr, "", "", false, ""},
                      SelectorCase{"PAR1.BHZZ", nullptr, "", "", false, ""},
                      SelectorCase{"STATION8.BHZ", nullptr, "", "", false, ""},
                      SelectorCase{"PAR1.BHZ.100", nullptr, "", "", false, ""},
                      SelectorCase{"PAR1.BH[Z", nullptr, "", "", false, ""},
                      SelectorCase{"PAR1.BHZ.00.X", nullptr, "", "", false, ""},
                      SelectorCase{"../x.BHZ", nullptr, "", "", false, ""},
                      SelectorCase{"PAR1.B Z", nullptr, "", "", false, ""}));

// The text mixes what a hand-edited file may hold: a comment line, an empty line, blanks around a
// comma, a comment after selectors and a CRLF ending. None of it may leak into a selector.
TEST(CliChannelFile, TakesSelectorsLineByLineWithCommentsAndCommas) {
    const QString text = QStringLiteral("# streams of the array\n"
                                        "PAR1.BHZ\n"
                                        "\n"
                                        "  PAR2.BHZ.10 , PAR2.HNZ.00   # two on a line\n"
                                        "*.HHZ\r\n");
    // Selectors come out as plain text in the order of the file; parseCliChannels is what judges
    // them.
    EXPECT_EQ(cliSelectorLines(text),
              QStringList({"PAR1.BHZ", "PAR2.BHZ.10", "PAR2.HNZ.00", "*.HHZ"}));
}

TEST(CliChannelFile, ThatCannotBeReadIsNamed) {
    QStringList selectors;
    QString error;
    // The reason after the colon is not compared, as it comes from the system and may vary; the
    // file's name must be there.
    EXPECT_FALSE(readCliChannelFile(QStringLiteral("/no/such/streams.txt"), &selectors, &error));
    EXPECT_TRUE(error.startsWith("cannot read the channel file /no/such/streams.txt: "))
        << error.toStdString();
}

// Streams are compared in order. An unmatched selector is listed in its full form, so "PAR1.LH?"
// is expected back as "PAR1.LH?.*".
struct ExpandCase {
    QStringList selectors;
    QStringList streams;
    QStringList unmatched;
};

class CliExpand : public ::testing::TestWithParam<ExpandCase> {
protected:
    // PAR1's channels are added as BHZ, BHN, BHE, yet the cases expect BHE, BHN, BHZ: the order of
    // an expansion does not follow the order of adding. PAR2 has one channel code at two
    // locations, which tells a location wildcard from an exact location.
    static CNRTSINFO catalogue() {
        CNRTSINFO c;
        c.AddChannel("PAR1", "BHZ", "  ", 40, false, 0);
        c.AddChannel("PAR1", "BHN", "  ", 40, false, 0);
        c.AddChannel("PAR1", "BHE", "  ", 40, false, 0);
        c.AddChannel("PAR1", "HHZ", "00", 100, false, 0);
        c.AddChannel("PAR2", "BHZ", "00", 20, false, 0);
        c.AddChannel("PAR2", "BHZ", "10", 20, false, 0);
        c.AddChannel("PAR3", "SHZ", "  ", 80, false, 0);
        return c;
    }
};

TEST_P(CliExpand, SelectsTheCataloguesStreams) {
    std::vector<CliChannel> selectors;
    QString error;
    ASSERT_TRUE(parseCliChannels(GetParam().selectors, &selectors, &error));
    QStringList unmatched;
    QStringList streams;
    // The network is passed apart from the selectors, which name only station, channel and
    // location.
    for (const CliChannel& c : expandCliChannels(selectors, "XX", catalogue(), &unmatched)) {
        // Whatever comes out must be an exact stream, since a pattern left over would name nothing
        // that can be fetched.
        EXPECT_FALSE(c.wildcard);
        streams.append(c.text());
    }
    EXPECT_EQ(streams, GetParam().streams);
    EXPECT_EQ(unmatched, GetParam().unmatched);
}

// In "PAR?.[!B]?Z" the negated set drops every BHZ and leaves HHZ and SHZ. Lower-case
// "par1.bh[ne]" yields the catalogue's own spelling. "*.BHZ.--" takes PAR1 alone, because PAR2's
// BHZ streams have locations 00 and 10.
INSTANTIATE_TEST_SUITE_P(
    , CliExpand,
    ::testing::Values(ExpandCase{{"PAR1.BH?"}, {"PAR1.BHE.--", "PAR1.BHN.--", "PAR1.BHZ.--"}, {}},
                      ExpandCase{{"*.HHZ"}, {"PAR1.HHZ.00"}, {}},
                      ExpandCase{{"PAR2.BHZ.*"}, {"PAR2.BHZ.00", "PAR2.BHZ.10"}, {}},
                      ExpandCase{{"*.BHZ.--"}, {"PAR1.BHZ.--"}, {}},
                      ExpandCase{{"par1.bh[ne]"}, {"PAR1.BHE.--", "PAR1.BHN.--"}, {}},
                      ExpandCase{{"PAR?.[!B]?Z"}, {"PAR1.HHZ.00", "PAR3.SHZ.--"}, {}},
                      // exact selectors stay as given (a missing stream is named after the fetch);
                      // each stream once
                      ExpandCase{{"PAR9.BHZ", "PAR1.BHZ", "PAR1.BH?"},
                                 {"PAR9.BHZ.--", "PAR1.BHZ.--", "PAR1.BHE.--", "PAR1.BHN.--"},
                                 {}},
                      ExpandCase{{"PAR1.LH?", "PAR3.SHZ"}, {"PAR3.SHZ.--"}, {"PAR1.LH?.*"}}));

// The shared table of selector cases: read as --channel, and expanded against a catalogue of
// the shared streams under the command's network.
class CliSharedSelector : public ::testing::TestWithParam<testsupport::SelectorCase> {};

// Runs a selector through both stages, parsing and then expansion, and compares the result with
// what the shared table says it names.
TEST_P(CliSharedSelector, NamesTheStreamsOfTheCatalogue) {
    const testsupport::SelectorCase& c = GetParam();
    std::vector<CliChannel> selectors;
    QString error;
    ASSERT_EQ(parseCliChannels({QString::fromUtf8(c.text)}, &selectors, &error), c.valid)
        << error.toStdString();
    if (!c.valid) {
        EXPECT_EQ(error, badSelectorText(QString::fromUtf8(c.text)));
        return;
    }
    ASSERT_EQ(selectors.size(), 1u);
    EXPECT_EQ(selectors[0].wildcard, c.wildcard);
    CNRTSINFO catalogue;
    // The shared table writes a blank location as an empty string; the catalogue gets two blanks,
    // the form that parsing gives for "--". Without the change an exact blank location would not
    // be entered as in the catalogue above.
    for (const testsupport::SelectorStream& s : testsupport::selectorStreams())
        catalogue.AddChannel(s.sta, s.cha, *s.loc ? s.loc : "  ", 20, false, 0);
    QStringList unmatched;
    std::vector<std::string> streams;
    for (const CliChannel& stream :
         expandCliChannels(selectors, testsupport::kSelectorNetwork, catalogue, &unmatched))
        streams.push_back(stream.text().toStdString());
    // An exact selector is taken as it is (a stream the server lacks is named after the fetch).
    const std::vector<std::string> expected =
        c.wildcard ? testsupport::selectorNames(c.named)
                   : (c.own ? std::vector<std::string>{c.own} : std::vector<std::string>{});
    // Order counts here too. The expected list is empty when a wildcard names no stream, or when
    // an exact selector has a null own name in the table.
    EXPECT_EQ(streams, expected);
    // With a single selector the two results exclude each other: either it named at least one
    // stream, or it is reported as unmatched.
    EXPECT_EQ(unmatched.isEmpty(), !expected.empty());
}

INSTANTIATE_TEST_SUITE_P(, CliSharedSelector, ::testing::ValuesIn(testsupport::selectorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The shared table of server cases as --host, alone and with --port.
class CliHost : public ::testing::TestWithParam<testsupport::ServerCase> {};

// Each text is read twice, first alone for its host and port, then with --port added to see
// whether the two may be combined.
TEST_P(CliHost, NamesTheServerAndItsPort) {
    const testsupport::ServerCase& c = GetParam();
    QMap<QString, QStringList> values;
    values[QStringLiteral("--host")] = QStringList{QString::fromUtf8(c.text)};
    CliServer server;
    QString error;
    ASSERT_EQ(readCliServer(values, &server, &error), c.valid) << error.toStdString();
    if (!c.valid) {
        EXPECT_EQ(error, badServerText("--host", QString::fromUtf8(c.text)));
        return;
    }
    EXPECT_EQ(server.host, QString::fromUtf8(c.host));
    // A port of 0 in the table means that the text names none, and the default 39136 must then be
    // filled in.
    EXPECT_EQ(server.port, c.port != 0 ? c.port : 39136);
    // --port names the port of a --host without one, and only then.
    values[QStringLiteral("--port")] = QStringList{QStringLiteral("4000")};
    // A text that already has a port must be refused together with --port, so that two ports never
    // compete. The same server object is reused, so in the accepted case 4000 has to replace the
    // default left by the first read.
    const bool once = readCliServer(values, &server, &error);
    EXPECT_EQ(once, c.port == 0) << error.toStdString();
    if (once) {
        EXPECT_EQ(server.port, 4000);
    }
}

INSTANTIATE_TEST_SUITE_P(, CliHost, ::testing::ValuesIn(testsupport::serverCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The shared table of server cases as the first word of a line of serve's servers file.
class ServeFileServer : public ::testing::TestWithParam<testsupport::ServerCase> {};

// The rest of the line is valid and the same for each case, so the verdict depends on the server
// word alone. The table is the one used for --host, which keeps the two ways of naming a server in
// step.
TEST_P(ServeFileServer, NamesTheServerAndItsPort) {
    const testsupport::ServerCase& c = GetParam();
    std::vector<ServeSource> sources;
    QString error;
    ASSERT_EQ(parseServeSources(QString::fromUtf8(c.text) + " isi XX PAR1.BHZ", CliServer(),
                                &sources, &error),
              c.valid)
        << error.toStdString();
    if (!c.valid)
        return;
    // One line with one stream makes one source; the indexed reads below rely on it.
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].server.host, QString::fromUtf8(c.host));
    EXPECT_EQ(sources[0].server.port, c.port != 0 ? c.port : 39136);
}

INSTANTIATE_TEST_SUITE_P(, ServeFileServer, ::testing::ValuesIn(testsupport::serverCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes a small table through CWfdisc and reads it back, so the summary is tested on rows in the
// real file format. PAR2's row stands between those of PAR1 to show that gaps are counted within a
// stream, not between neighbouring rows.
TEST(CliSummary, CountsRowsSamplesAndGapsPerStream) {
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("t.wfdisc"));
    // The chan field holds the three-letter channel followed by two places for the location, so
    // "BHZ  " becomes PAR1.BHZ.-- and "BHZ10" becomes PAR2.BHZ.10.
    struct Row {
        const char* sta;
        const char* chan;
        double time;
        int nsamp;
        float rate;
    } rows[] = {
        {"PAR1", "BHZ  ", kJan1, 400, 40},       // 0 .. 9.975 s
        {"PAR2", "BHZ10", kJan1 + 5, 100, 20},   // a stream of its own
        {"PAR1", "BHZ  ", kJan1 + 12, 80, 40},   // 2 s missing before it
        {"PAR1", "BHZ  ", kJan1 + 20.5, 40, 40}, // 6.5 s missing
    };
    for (const Row& r : rows) {
        CWfdisc w;
        w.sta = r.sta;
        w.chan = r.chan;
        w.time = r.time;
        w.nsamp = r.nsamp;
        w.samprate = r.rate;
        // The end is the time of the last sample, not of the one due after it: 400 samples at 40
        // per second end 399/40 = 9.975 s after the start. Dividing in double avoids rounding the
        // fraction to float.
        w.endtime = r.time + (r.nsamp - 1) / double(r.rate);
        w.dfile = "x.w";
        ASSERT_EQ(w.writeRow(table), 0);
    }
    const std::vector<CliStreamSummary> s = summariseWfdisc(table);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].stream, "PAR1.BHZ.--");
    EXPECT_EQ(s[0].rows, 3);
    // 400 + 80 + 40 samples; PAR2's 100 are not among them.
    EXPECT_EQ(s[0].samples, 520);
    EXPECT_DOUBLE_EQ(s[0].first, kJan1);
    // The last row starts at 20.5 s and its 40 samples end 39/40 = 0.975 s later, at 21.475 s.
    EXPECT_NEAR(s[0].last, kJan1 + 21.475, 1e-6);
    EXPECT_EQ(s[0].gaps, 2);
    // A gap runs from the time the next sample was due. After the first row that is 10 s and the
    // next starts at 12, so 2 s; after the second it is 14 s and the next starts at 20.5, so 6.5
    // s. The one sample interval between adjoining rows does not count.
    EXPECT_NEAR(s[0].gapSeconds, 2.0 + 6.5, 1e-6);
    EXPECT_EQ(s[1].stream, "PAR2.BHZ.10");
    EXPECT_EQ(s[1].gaps, 0);
    // Times are shown as year and day of year, with milliseconds; the seconds in brackets are the
    // sum of both gaps.
    EXPECT_EQ(describeSummary(s[0]), "PAR1.BHZ.--: 3 rows, 520 samples, 2021:001-00:00:00.000 to "
                                     "2021:001-00:00:21.475, 2 gaps (8.500 s)");
    // A table that does not exist gives an empty summary and no failure, so a caller cannot tell
    // it from one without rows by this result.
    EXPECT_TRUE(summariseWfdisc(dir.filePath(QStringLiteral("none.wfdisc"))).empty());
}

// The last line says "done" only when no packet was skipped for a bad time.
TEST(CliSummary, DoneSaysHowManyPacketsWereSkipped) {
    // The counts 0, 1 and 3 cover the plain line, the singular "packet" and the plural "packets".
    const struct {
        int skipped;
        const char* line;
    } cases[] = {
        {0, "done: 9 samples written to t.wfdisc"},
        {1, "done with warnings: 9 samples written to t.wfdisc; 1 packet skipped for a bad time"},
        {3, "done with warnings: 9 samples written to t.wfdisc; 3 packets skipped for a bad time"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeDone(QStringLiteral("9 samples"), QStringLiteral("t.wfdisc"), c.skipped),
                  c.line);
}

// A stop says how far the window was written (the latest sample written, and the part of the
// window it reached), never "done".
TEST(CliSummary, StopSaysHowFarTheWindowWasWritten) {
    // Only the fields set here matter to the test. The two ends lie 9.975 s and 14.975 s after the
    // start of 2021, and the later one must be reported.
    CliStreamSummary early;
    early.samples = 400;
    early.last = 1609459209.975;
    CliStreamSummary late;
    late.samples = 600;
    late.last = 1609459214.975;
    EXPECT_EQ(latestSample({early, late}), 1609459214.975);
    // The 24 is handed in as a finished percentage; describeStop only words it and does not work
    // it out from the time.
    EXPECT_EQ(describeStop(QStringLiteral("SIGINT"), latestSample({early, late}), 24,
                           QStringLiteral("1000 samples")),
              "stopped by SIGINT at 2021:001-00:00:14.975: 24% of the window written; what had "
              "arrived was converted: 1000 samples");
    // No streams give 0, which describeStop takes as "nothing written": that line leaves out the
    // time, the percentage and the amount.
    EXPECT_EQ(latestSample({}), 0);
    EXPECT_EQ(describeStop(QStringLiteral("SIGTERM"), 0, 0, QStringLiteral("0 samples")),
              "stopped by SIGTERM: nothing of the window was written");
}

} // namespace
