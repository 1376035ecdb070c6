// The networks the simulator serves in place of its catalogue: the sizes asked for within the
// bounds, nothing outside them, and every stream named once in a form both protocols carry.
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>

namespace network {
namespace {

// One network size to ask for. With served false the catalogue must come back empty; otherwise it
// must have exactly these counts.
struct SizeCase {
    const char* name;
    int stations;
    int channelsPerStation;
    bool served;
};

// GoogleTest calls this by argument-dependent lookup, so a failure shows the case's name and not
// its raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class NetworkSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(NetworkSize, IsServedWithinTheBoundsOnly) {
    const SizeCase& c = GetParam();
    const std::vector<nrtssim::SimStation> network =
        nrtssim::simNetworkCatalogue(c.stations, c.channelsPerStation);
    // A refused size is reported as an empty vector. The return is needed because front() and
    // back() below are undefined on one.
    if (!c.served) {
        EXPECT_TRUE(network.empty());
        return;
    }
    ASSERT_EQ(network.size(), size_t(c.stations));
    // Station, channel and location are joined into one key. A repeated stream collapses in the
    // set, so its size falls below the product checked at the end.
    std::set<std::string> streams;
    for (const nrtssim::SimStation& station : network) {
        EXPECT_LE(station.name.size(), 7u);
        ASSERT_EQ(station.channels.size(), size_t(c.channelsPerStation));
        for (const nrtssim::SimChannel& channel : station.channels) {
            EXPECT_EQ(channel.chn.size(), 3u);
            EXPECT_LE(channel.name().size(), 7u) << "an XFER channel name";
            EXPECT_EQ(channel.wordSize, 4);
            EXPECT_TRUE(channel.gaps.empty());
            EXPECT_EQ(channel.beginUs, nrtssim::kSimEpochUs);
            streams.insert(station.name + "." + channel.chn + "." + channel.loc);
        }
    }
    EXPECT_EQ(streams.size(), size_t(c.stations) * size_t(c.channelsPerStation))
        << "a stream named twice";
    // The largest count served, 9999, gives S9999: six bytes with the terminator. Fifty stations
    // end at S0050; with one station, first and last are both S0001.
    char last[8];
    std::snprintf(last, sizeof(last), "S%04d", c.stations);
    EXPECT_EQ(network.front().name, "S0001");
    EXPECT_EQ(network.back().name, last);
}

// The total is bounded as well as each count. 9999 x 10 = 99990 and 83 x 1200 = 99600 streams are
// served, while 100 x 1001 = 100100 is refused although each count alone is within its own bound.
INSTANTIATE_TEST_SUITE_P(Sizes, NetworkSize,
                         ::testing::Values(SizeCase{"OneChannel", 1, 1, true},
                                           SizeCase{"AThousand", 50, 20, true},
                                           SizeCase{"MostStations", 9999, 10, true},
                                           SizeCase{"MostChannelsPerStation", 83, 1200, true},
                                           SizeCase{"NoStation", 0, 20, false},
                                           SizeCase{"NoChannel", 50, 0, false},
                                           SizeCase{"StationsPastTheBound", 10000, 1, false},
                                           SizeCase{"ChannelsPastTheBound", 1, 1201, false},
                                           SizeCase{"MoreThanAllInAll", 100, 1001, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The channels of a station in their order: the twelve of every band and component, then again
// with the next location code.
TEST(NetworkStation, NamesItsChannelsByBandComponentAndLocation) {
    // Twenty-five channels are two full rounds of twelve plus one, so the location code is seen to
    // advance twice: none, 01, 02. The station is copied out because the returned vector dies with
    // this statement.
    const nrtssim::SimStation station = nrtssim::simNetworkCatalogue(1, 25).front();
    std::vector<std::string> names;
    std::vector<double> rates;
    for (const nrtssim::SimChannel& channel : station.channels) {
        names.push_back(channel.chn + channel.loc);
        rates.push_back(channel.rate());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BHZ",   "BHN",   "BHE",   "HHZ",   "HHN",
                                               "HHE",   "LHZ",   "LHN",   "LHE",   "SHZ",
                                               "SHN",   "SHE",   "BHZ01", "BHN01", "BHE01",
                                               "HHZ01", "HHN01", "HHE01", "LHZ01", "LHN01",
                                               "LHE01", "SHZ01", "SHN01", "SHE01", "BHZ02"}));
    // The rate follows the band and not the location: 40 for BH, 100 for HH, 1 for LH, 50 for SH,
    // repeated in the second round. The doubles are compared exactly.
    EXPECT_EQ(rates, (std::vector<double>{40, 40, 40,  100, 100, 100, 1, 1, 1,  50, 50, 50, 40,
                                          40, 40, 100, 100, 100, 1,   1, 1, 50, 50, 50, 40}));
}

} // namespace
} // namespace network
