// The simulated NRTS server's synthetic catalogue, shared by its ISI and XFER sides.
//
// A fixed set of stations and channels, each holding a few hours of data from a fixed epoch,
// with sample values that a deterministic function computes from the stream's names and the
// sample index. Tests recompute every expected sample with simSampleValue(); nothing here is
// random or depends on the clock.
//
// Sample i of a channel lies at beginUs + i * intervalUs (microseconds since 1970, exact
// integers). Indices run from 0 to count - 1; the indices inside a gap hold no data (the server
// sends nothing for them), but every other index keeps its value, so a gap shifts nothing.
//
// Contents (all begin on 2021-01-01 00:00:00 UTC unless noted, three hours long):
//   PAR1  BHZ, BHN, BHE (no location) 40 sps; LHZ 1 sps; HHZ location 00, 100 sps
//   PAR2  BHZ location 00, 20 sps; BHZ location 10, 20 sps, 16-bit values;
//         HNZ location 00, 80 sps (12500 us), one gap
//   PAR3  SHZ (no location) 80 sps, 16-bit values, two gaps;
//         EHZ location 01, 100 sps, begins 30 min later at .125 s, one gap
//   PAR4  BHZ (no location) 20 sps, begins at .250 s
// A location code "" and one of blanks ("  ") both mean "no location code".
//
// A server may serve a network of any size in its place (simNetworkCatalogue), built the same
// way: its values come from the same function.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMCATALOGUE_H
#define PARVANE_TOOLS_NRTSSIM_SIMCATALOGUE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nrtssim {

// 2021-01-01 00:00:00 UTC in microseconds since 1970: where the data of the catalogue begins.
constexpr int64_t kSimEpochUs = 1609459200LL * 1000000LL;

// Sample indices [first, first + count) of a channel hold no data.
struct SimGap {
    int64_t first;
    int64_t count;
};

struct SimChannel {
    std::string chn;    // channel code, three characters
    std::string loc;    // location code, "" when the stream has none
    int64_t intervalUs; // sample interval in microseconds
    int wordSize;       // 4: values use the 32-bit range; 2: values fit in 16 bits
    int64_t beginUs;    // time of sample 0, microseconds since 1970
    int64_t count;      // number of sample indices, gaps included
    std::vector<SimGap> gaps;
    std::string instype; // instrument type text (at most 7 characters)
    double calib;        // nm/count
    double calper;       // seconds
    double vang;         // degrees from vertical
    double hang;         // degrees from north

    // Channel code followed by the location code ("BHZ", "BHZ00"): the XFER channel name.
    std::string name() const { return chn + loc; }
    // Samples per second (80.0 for 12500 us).
    double rate() const { return 1.0e6 / static_cast<double>(intervalUs); }
    // Time of sample i in microseconds / seconds since 1970.
    int64_t timeUs(int64_t i) const { return beginUs + i * intervalUs; }
    double time(int64_t i) const { return static_cast<double>(timeUs(i)) / 1.0e6; }
    // Time of the last sample index (count - 1), in microseconds.
    int64_t endUs() const { return timeUs(count - 1); }
    // True when index i is inside [0, count) and not in a gap.
    bool present(int64_t i) const;
    // The first index whose time is at or after tUs, and the last at or before tUs; either may
    // lie outside [0, count) when tUs lies outside the data.
    int64_t firstIndexAtOrAfter(int64_t tUs) const;
    int64_t lastIndexAtOrBefore(int64_t tUs) const;
};

struct SimStation {
    std::string name; // station code (at most 7 characters)
    double lat;       // degrees
    double lon;       // degrees
    double elev;      // metres
    double depth;     // metres
    std::vector<SimChannel> channels;
};

// Floor division for possibly negative numerators and a positive divisor.
int64_t simFloorDiv(int64_t a, int64_t b);

// The whole catalogue, built once; stations and channels in a fixed order.
const std::vector<SimStation>& simCatalogue();

// For benchmarks only (tests and nrts-sim never call it), before the catalogue is first used:
// every channel holds `hours` of data instead of three, and `stations` stations are added (BNCH,
// then BN01, BN02 ...), each with HHZ, HHN and HHE (no location, 100 sps, 32-bit values) from
// the same epoch; with slow, LHZ, LHN and LHE at 1 sps instead. Later calls have no effect.
void simConfigureForBenchmark(int hours, int stations = 1, bool slow = false);

// The bounds of a network (simNetworkCatalogue).
constexpr int kSimNetworkMaxStations = 9999;
constexpr int kSimNetworkMaxChannelsPerStation = 1200;
constexpr int kSimNetworkMaxChannels = 100000;

// A network of `stations` stations (1 to kSimNetworkMaxStations) named S0001, S0002 ... of
// `channelsPerStation` channels each (1 to kSimNetworkMaxChannelsPerStation, at most
// kSimNetworkMaxChannels in all), or an empty catalogue outside those bounds. Channel j of a
// station has the component "ZNE"[j % 3] and the band "BHLS"[(j / 3) % 4] (BHZ, BHN, BHE, HHZ,
// ... SHE at 40, 100, 1 and 50 samples per second); the first twelve have no location code,
// the next twelve "01", then "02" and so on. Every channel holds 32-bit values from the epoch
// for as long as the catalogue's channels do, without gaps.
std::vector<SimStation> simNetworkCatalogue(int stations, int channelsPerStation);

// The stations a server serves: those handed in, or simCatalogue() when none are.
using SimServedCatalogue = std::shared_ptr<const std::vector<SimStation>>;
const std::vector<SimStation>& simServed(const SimServedCatalogue& served);

// The station / channel of that name, or null. loc "" and "  " both mean no location code.
const SimStation* simFindStation(const std::string& sta);
const SimChannel* simFindChannel(const std::string& sta, const std::string& chn,
                                 const std::string& loc);

// The value of sample i (i >= 0) of a stream. Seismic-like: two slow waves and noise, with a
// large spike (magnitude 1e9 and more, below 2^31) about once every thousand samples; for a
// 16-bit channel every value fits in int16 (spikes near +-30000). Defined for every i,
// including indices in gaps and outside the data.
int32_t simSampleValue(const SimStation& sta, const SimChannel& chn, int64_t i);
// The same by names; a stream not in the catalogue (one of a network) is taken as a 32-bit one.
int32_t simSampleValue(const std::string& sta, const std::string& chn, const std::string& loc,
                       int64_t i);

} // namespace nrtssim

#endif
