// The locations an XFER fetch asks for: each channel by its code and location code (a stream
// without a location by its code alone), and what it makes of packets of locations it did not
// ask for, which a server that ignores location codes sends.
#include "JobFixture.h"

#include "tools/nrtssim/SimCatalogue.h"

#include <algorithm>
#include <atomic>

namespace {

const Stream kBhz00{"PAR2", "BHZ", "00"}; // beside BHZ location 10 of the same station

// Indices of a stream in the server's configuration (the catalogue's order).
std::pair<int, int> configIndex(const std::string& sta, const std::string& name) {
    const auto& stations = nrtssim::simCatalogue();
    for (size_t s = 0; s < stations.size(); ++s)
        for (size_t c = 0; c < stations[s].channels.size(); ++c)
            if (stations[s].name == sta && stations[s].channels[c].name() == name)
                return {int(s), int(c)};
    return {-1, -1};
}

struct LocationCase {
    const char* name;
    bool serverIgnoresLocations;
};

void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

class XferLocations : public JobTest, public ::testing::WithParamInterface<LocationCase> {};

} // namespace

TEST_P(XferLocations, AsksForEachLocationAndCountsTheBytesOfOthers) {
    testsupport::LibraryLogCapture log;
    // The bytes of every waveform message of BHZ location 10, which nobody asks for.
    const std::pair<int, int> bhz10 = configIndex("PAR2", "BHZ10");
    ASSERT_GE(bhz10.first, 0);
    auto unwantedBytes = std::make_shared<std::atomic<long long>>(0);
    auto unwantedPackets = std::make_shared<std::atomic<long>>(0);
    nrtssim::SimXferOptions options;
    options.channelCodeOnly = GetParam().serverIgnoresLocations;
    options.mutate = [=](int, nrtssim::XferBytes& body) {
        const int sta = body[2] << 8 | body[3], chn = body[4] << 8 | body[5];
        if (std::make_pair(sta, chn) == bhz10) {
            *unwantedBytes += static_cast<long long>(body.size()) + 4;
            ++*unwantedPackets;
        }
    };
    startXfer(options);
    const double beg = simTime(0), end = simTime(600);
    ASSERT_EQ(run(Xfer, {kBhz, kBhz00}, beg, end), RetrievalJob::Ending::Done);

    const std::vector<nrtssim::SimXferRequest> requests = sim_.xfer()->requests();
    ASSERT_EQ(requests.size(), 1u);
    std::vector<std::string> named;
    for (const auto& station : requests[0].stations)
        for (const auto& channel : station.channels)
            named.push_back(station.name + "." + channel.name);
    EXPECT_EQ(named, (std::vector<std::string>{"PAR1.BHZ", "PAR2.BHZ00"}));

    auto samples = checkedSamples(0);
    EXPECT_EQ(samples.size(), 2u) << "a stream not asked for was stored";
    expectExactlyOnce(samples[kBhz.key()], kBhz, beg, end);
    expectExactlyOnce(samples[kBhz00.key()], kBhz00, beg, end);

    const std::string wasted = "get_data_thread_xfer: " + std::to_string(unwantedBytes->load()) +
                               " bytes in " + std::to_string(unwantedPackets->load()) +
                               " packets of streams not asked for received and dropped";
    EXPECT_EQ(unwantedPackets->load() > 0, GetParam().serverIgnoresLocations);
    EXPECT_EQ(log.count("not asked for"), GetParam().serverIgnoresLocations ? 1 : 0);
    if (GetParam().serverIgnoresLocations) {
        EXPECT_TRUE(log.has(wasted)) << wasted;
    }
}

INSTANTIATE_TEST_SUITE_P(, XferLocations,
                         ::testing::Values(LocationCase{"ServerHonoursLocations", false},
                                           LocationCase{"ServerIgnoresLocations", true}),
                         [](const auto& info) { return std::string(info.param.name); });
