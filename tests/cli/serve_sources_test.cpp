// The servers file of parvane-cli serve in process: each line a server, its protocol, network
// and selectors, comments and blank lines skipped, every bad line named with what is wrong.
#include "cli/ServeSources.h"

#include <gtest/gtest.h>

namespace {

// Hands text to parseServeSources() and checks both outcomes. Good text gives one source per
// server line, in the order of the lines and built on the defaults passed in; bad text makes it
// return false with a message that starts with the line's number.
TEST(ServeSources, ReadsEachServerLine) {
    const QString text = "# servers\n"
                         "\n"
                         "nrts.example.org:4000  isi  iu  PAR1.BH?,PAR1.HHZ.00   # two\n"
                         "\t127.0.0.1 ISI XX PAR2.*\n";
    CliServer defaults;
    defaults.connectAttempts = 7;
    std::vector<ServeSource> sources;
    QString error;
    ASSERT_TRUE(parseServeSources(text, defaults, &sources, &error)) << error.toStdString();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].server.host, "nrts.example.org");
    EXPECT_EQ(sources[0].server.port, 4000);
    // The 7 can only come from the defaults, as a line has no field for it.
    EXPECT_EQ(sources[0].server.connectAttempts, 7);
    EXPECT_EQ(sources[0].network, "IU");
    ASSERT_EQ(sources[0].selectors.size(), 2u);
    EXPECT_EQ(sources[0].selectors[1].text(), "PAR1.HHZ.00");
    // The key keeps the line as written, "iu" in lower case although network is "IU", but with
    // each run of blanks made one and the comment cut.
    EXPECT_EQ(sources[0].key, "nrts.example.org:4000 isi iu PAR1.BH?,PAR1.HHZ.00");
    // The second line names no port and gets 39136.
    EXPECT_EQ(sources[1].server.port, 39136);
    EXPECT_EQ(sources[1].network, "XX");
}

TEST(ServeSources, NamesTheBadLine) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"127.0.0.1 isi XX\n", "line 1: expected 'host[:port] protocol network selectors...'"},
        {"# one\n127.0.0.1 xfer XX PAR1.BHZ\n",
         "line 2: protocol 'xfer': only isi is offered live"},
        {"127.0.0.1:0 isi XX PAR1.BHZ\n", "line 1: bad server '127.0.0.1:0'"},
        {"127.0.0.1:x isi XX PAR1.BHZ\n", "line 1: bad server"},
        {"127.0.0.1 isi XYZ PAR1.BHZ\n", "line 1: bad network code 'XYZ'"},
        {"127.0.0.1 isi XX PAR1\n", "line 1: "},
    };
    for (const auto& c : cases) {
        std::vector<ServeSource> sources;
        QString error;
        EXPECT_FALSE(parseServeSources(c.text, CliServer(), &sources, &error)) << c.text;
        EXPECT_TRUE(error.startsWith(c.says)) << error.toStdString() << " for " << c.text;
    }
}

} // namespace
