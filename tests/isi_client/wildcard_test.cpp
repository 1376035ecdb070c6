// Requests by wildcard: a field holding a pattern covers the streams the pattern matches, by the
// rules every program uses (the shared table of code patterns), and the packets of the streams
// the server takes in by it are handed out, every sample once.
#include "isi/isi_client_private.h"
#include "isi_client_fixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/StreamCases.h"

#include <cstring>

namespace {

using testsupport::CodePatternCase;

IsiStreamName streamName(const char* sta, const char* chn, const char* loc) {
    IsiStreamName name{};
    std::strcpy(name.sta, sta);
    std::strcpy(name.chn, chn);
    std::strcpy(name.loc, loc);
    return name;
}

// The cases of the shared table that fit a station field as patterns (an exact field is the
// server's own name and compares as it is).
std::vector<CodePatternCase> stationPatternCases() {
    std::vector<CodePatternCase> cases;
    for (const CodePatternCase& c : testsupport::codePatternCases()) {
        if (utilGlobHasWildcard(c.pattern) && std::strlen(c.pattern) <= ISI_STALEN &&
            std::strlen(c.code) <= ISI_STALEN)
            cases.push_back(c);
    }
    return cases;
}

class IsiPatternField : public ::testing::TestWithParam<CodePatternCase> {};

TEST_P(IsiPatternField, CoversTheStationsThePatternMatches) {
    const CodePatternCase& c = GetParam();
    const IsiStreamName requested = streamName(c.pattern, "BHZ", "");
    const IsiStreamName stream = streamName(c.code, "BHZ", "");
    EXPECT_EQ(isi::nameCovers(&requested, &stream), c.matches) << c.pattern << " " << c.code;
}

INSTANTIATE_TEST_SUITE_P(, IsiPatternField, ::testing::ValuesIn(stationPatternCases()),
                         [](const ::testing::TestParamInfo<CodePatternCase>& info) {
                             return testsupport::caseName(std::string(info.param.pattern) + "_" +
                                                          info.param.code) +
                                    "_" + std::to_string(info.index);
                         });

struct WildcardRequest {
    const char* name;
    const char* sta; // patterns; the location is none
    const char* chn;
    std::vector<std::pair<std::string, std::string>> streams; // station and channel covered
};

const WildcardRequest kWildcardRequests[] = {
    {"AnyChannelLetter", "PAR1", "BH?", {{"PAR1", "BHZ"}, {"PAR1", "BHN"}, {"PAR1", "BHE"}}},
    {"OneLetterInTheMiddle", "PAR1", "B?Z", {{"PAR1", "BHZ"}}},
    {"AnyStationDigit", "PAR?", "BHZ", {{"PAR1", "BHZ"}, {"PAR4", "BHZ"}}},
    {"Runs", "P*", "*Z", {{"PAR1", "BHZ"}, {"PAR1", "LHZ"}, {"PAR3", "SHZ"}, {"PAR4", "BHZ"}}},
};

class IsiWildcardRequest : public IsiClientTest,
                           public ::testing::WithParamInterface<WildcardRequest> {};

TEST_P(IsiWildcardRequest, HandsOutEverySampleOfTheStreamsItCovers) {
    startSim();
    const WildcardRequest& r = GetParam();
    const double beg = simTime(600);
    const double end = simTime(604);
    IsiConnection* conn = initiate({{r.sta, r.chn, "", beg, end}});
    ASSERT_NE(conn, nullptr);
    SampleTally tally;
    EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
    isiCloseConnection(conn);
    std::vector<Window> covered;
    for (const auto& [sta, chn] : r.streams)
        covered.push_back({sta, chn, "", beg, end});
    tally.expectExactlyOnce(covered);
}

INSTANTIATE_TEST_SUITE_P(, IsiWildcardRequest, ::testing::ValuesIn(kWildcardRequests),
                         [](const ::testing::TestParamInfo<WildcardRequest>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
