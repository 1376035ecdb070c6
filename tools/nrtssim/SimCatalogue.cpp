// The synthetic catalogue and its sample value function.
#include "tools/nrtssim/SimCatalogue.h"

#include <cstdio>

namespace nrtssim {

namespace {

// Builds a fixed list of stations and computes their samples on demand. No sample is stored: a
// value follows from the stream's names, its word size and the sample index, so repeated requests
// agree. The three settings below feed build(), whose result simCatalogue() keeps, while
// simNetworkCatalogue() makes a new, larger list on each call through the same channel() helper.
// The find functions search the built-in catalogue only.
constexpr int64_t kHourUs = 3600LL * 1000000LL;
int64_t spanHours = 3;  // hours of data per channel
int benchStations = 0;  // BNCH, then BN01, BN02 ... (simConfigureForBenchmark)
bool benchSlow = false; // their channels at 1 sps

// A location of spaces only becomes the empty string, the form in which the catalogue holds a
// blank location; anything else is returned unchanged.
std::string trimmedLocation(const std::string& loc) {
    return loc.find_first_not_of(' ') == std::string::npos ? std::string() : loc;
}

SimChannel channel(const char* chn, const char* loc, int64_t intervalUs, int wordSize,
                   int64_t offsetUs = 0, std::vector<SimGap> gaps = {}) {
    SimChannel c;
    c.chn = chn;
    c.loc = loc;
    c.intervalUs = intervalUs;
    c.wordSize = wordSize;
    c.beginUs = kSimEpochUs + offsetUs;
    // Three hours at 25000 us give 432000 samples. The offset moves the start but not the count,
    // so the end moves with it.
    c.count = spanHours * kHourUs / intervalUs;
    c.gaps = std::move(gaps);
    c.instype = wordSize == 2 ? "GS-13" : "STS-2";
    c.calib = wordSize == 2 ? 0.25 : 1.5;
    c.calper = 1.0;
    // Reads the third letter, so chn needs at least three characters. Z gives 0 and 0, N gives 90
    // and 0, E gives 90 and 90 for vang and hang.
    c.vang = chn[2] == 'Z' ? 0.0 : 90.0;
    c.hang = chn[2] == 'E' ? 90.0 : 0.0;
    return c;
}

std::vector<SimStation> build() {
    const int64_t sps1 = 1000000, sps20 = 50000, sps40 = 25000, sps80 = 12500, sps100 = 10000;
    std::vector<SimStation> cat;
    cat.push_back(
        {"PAR1",
         55.7558,
         37.6173,
         156.0,
         0.0,
         {channel("BHZ", "", sps40, 4), channel("BHN", "", sps40, 4), channel("BHE", "", sps40, 4),
          channel("LHZ", "", sps1, 4), channel("HHZ", "00", sps100, 4)}});
    cat.push_back({"PAR2",
                   43.2383,
                   76.9456,
                   1300.5,
                   20.0,
                   {channel("BHZ", "00", sps20, 4), channel("BHZ", "10", sps20, 2),
                    channel("HNZ", "00", sps80, 4, 0, {{100000, 2500}})}});
    // EHZ starts 125 ms past the half hour, which is 12.5 of its 10 ms intervals, so its samples
    // fall between those of a 100 sps channel that starts at the epoch.
    cat.push_back({"PAR3",
                   -33.9249,
                   18.4241,
                   42.0,
                   5.5,
                   {channel("SHZ", "", sps80, 2, 0, {{3000, 17}, {250000, 80000}}),
                    channel("EHZ", "01", sps100, 4, kHourUs / 2 + 125000, {{40000, 1}})}});
    cat.push_back(
        {"PAR4", 64.5401, -147.5710, 210.0, 100.0, {channel("BHZ", "", sps20, 4, 250000)}});
    for (int k = 0; k < benchStations; ++k) {
        char name[16];
        std::snprintf(name, sizeof(name), "BN%02d", k);
        cat.push_back({k == 0 ? "BNCH" : name, 0.0, 0.0, 0.0, 0.0,
                       benchSlow ? std::vector<SimChannel>{channel("LHZ", "", sps1, 4),
                                                           channel("LHN", "", sps1, 4),
                                                           channel("LHE", "", sps1, 4)}
                                 : std::vector<SimChannel>{channel("HHZ", "", sps100, 4),
                                                           channel("HHN", "", sps100, 4),
                                                           channel("HHE", "", sps100, 4)}});
    }
    return cat;
}

// The channel of a network station at index j (simNetworkCatalogue).
SimChannel networkChannel(int j) {
    struct Band {
        char code;
        int64_t intervalUs;
    };
    static const Band bands[] = {{'B', 25000}, {'H', 10000}, {'L', 1000000}, {'S', 20000}};
    // The component changes fastest, then the band, then the location, so no two channels of a
    // station get the same names. Index 13 gives band B, component N and location 01.
    const Band& band = bands[(j / 3) % 4];
    const char chn[4] = {band.code, 'H', "ZNE"[j % 3], '\0'};
    char loc[12] = ""; // two digits: j stays below 1200
    if (j >= 12)
        std::snprintf(loc, sizeof(loc), "%02d", j / 12);
    return channel(chn, loc, band.intervalUs, 4);
}

// splitmix64: a well-mixed 64-bit hash of a 64-bit value.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// FNV-1a of the stream's names, the seed of its values.
uint64_t streamSeed(const std::string& sta, const std::string& chn, const std::string& loc) {
    uint64_t h = 1469598103934665603ULL;
    for (const std::string* part : {&sta, &chn, &loc}) {
        for (unsigned char c : *part) {
            h = (h ^ c) * 1099511628211ULL;
        }
        // Closing each part with a dot keeps the boundaries in the hash: AB followed by C differs
        // from A followed by BC.
        h = (h ^ '.') * 1099511628211ULL;
    }
    return h;
}

// A triangle wave of the given period (samples) and amplitude, in [-amp, amp].
int64_t triangle(int64_t i, int64_t period, int64_t amp) {
    // With period 300 and amplitude 15000, phase 0 gives 15000, phase 75 gives 0 and phase 150
    // gives -15000. The bounds hold for i of zero or more.
    int64_t phase = i % period;
    int64_t fromMiddle = 2 * phase - period; // -period .. period
    int64_t height = (fromMiddle < 0 ? -fromMiddle : fromMiddle) * 2 - period;
    return amp * height / period;
}

int32_t sampleValue(uint64_t seed, int wordSize, int64_t i) {
    const bool narrow = wordSize == 2;
    const uint64_t h = mix(seed ^ mix(static_cast<uint64_t>(i)));
    const int64_t spikeEvery = 997 + static_cast<int64_t>(seed % 29);
    // One sample in every 997 to 1025, depending on the seed, is a spike, which forces large
    // differences on a compressor. Magnitudes stay below 32700 for 2-byte samples and below
    // 2100000000 for 4-byte ones, so both fit their signed types.
    if ((i + static_cast<int64_t>(seed % 997)) % spikeEvery == 0) {
        const int64_t magnitude = narrow ? 30000 + static_cast<int64_t>(h % 2700)
                                         : 1000000000 + static_cast<int64_t>(h % 1100000000);
        return static_cast<int32_t>((h >> 63) ? -magnitude : magnitude);
    }
    const int64_t slow = 300 + static_cast<int64_t>(seed % 500);
    const int64_t fast = 17 + static_cast<int64_t>((seed >> 16) % 40);
    const int64_t noise = static_cast<int64_t>(h % 2001) - 1000;
    // Shifted only after the hash and the spike test, which use the caller's index.
    i += static_cast<int64_t>((seed >> 32) % 1000); // each stream starts at its own phase
    if (narrow) {
        // The parts add up to at most 18500 in magnitude, within 16 bits.
        return static_cast<int32_t>(triangle(i, slow, 15000) + triangle(i, fast, 3000) + noise / 2);
    }
    return static_cast<int32_t>(triangle(i, slow, 500000) + triangle(i, fast, 80000) + noise * 5);
}

} // namespace

// Rounds towards minus infinity where C++ division rounds towards zero: -7 by 2 gives -4, not -3.
// The divisor must be positive.
int64_t simFloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

bool SimChannel::present(int64_t i) const {
    if (i < 0 || i >= count) {
        return false;
    }
    for (const SimGap& g : gaps) {
        if (i >= g.first && i < g.first + g.count) {
            return false;
        }
    }
    return true;
}

int64_t SimChannel::firstIndexAtOrAfter(int64_t tUs) const {
    // Negating a floor of the negated distance rounds up: 30000 us after the start at 25000 us per
    // sample gives 2, where lastIndexAtOrBefore() gives 1. Neither result is clamped to the
    // channel, so present() must still judge it.
    return -simFloorDiv(beginUs - tUs, intervalUs);
}

int64_t SimChannel::lastIndexAtOrBefore(int64_t tUs) const {
    return simFloorDiv(tUs - beginUs, intervalUs);
}

// Must run before the first simCatalogue() call, directly or through a find function, because the
// built-in list is not rebuilt afterwards.
void simConfigureForBenchmark(int hours, int stations, bool slow) {
    spanHours = hours;
    benchStations = stations;
    benchSlow = slow;
}

const std::vector<SimStation>& simCatalogue() {
    // Built once and never changed, so pointers from the find functions stay valid while the
    // program runs.
    static const std::vector<SimStation> catalogue = build();
    return catalogue;
}

std::vector<SimStation> simNetworkCatalogue(int stations, int channelsPerStation) {
    std::vector<SimStation> network;
    // Limits out of range yield an empty list. They also keep the generated names within their
    // digits.
    if (stations < 1 || stations > kSimNetworkMaxStations || channelsPerStation < 1 ||
        channelsPerStation > kSimNetworkMaxChannelsPerStation ||
        static_cast<int64_t>(stations) * channelsPerStation > kSimNetworkMaxChannels)
        return network;
    network.reserve(static_cast<size_t>(stations));
    for (int k = 1; k <= stations; ++k) {
        char name[16]; // four digits: k stays below 10000
        std::snprintf(name, sizeof(name), "S%04d", k);
        // The steps 37 and 113 share no factor with 1200 and 3600, so the first 3600 stations all
        // get different positions. Station 1 lies at -56.3, -168.7.
        SimStation station{name,
                           -60.0 + (k * 37 % 1200) / 10.0,
                           -180.0 + (k * 113 % 3600) / 10.0,
                           static_cast<double>(k * 7 % 3000),
                           0.0,
                           {}};
        for (int j = 0; j < channelsPerStation; ++j)
            station.channels.push_back(networkChannel(j));
        network.push_back(std::move(station));
    }
    return network;
}

const std::vector<SimStation>& simServed(const SimServedCatalogue& served) {
    // The result refers to the list behind served, not to a copy, so that list must outlive its
    // use.
    return served ? *served : simCatalogue();
}

const SimStation* simFindStation(const std::string& sta) {
    for (const SimStation& s : simCatalogue()) {
        if (s.name == sta) {
            return &s;
        }
    }
    return nullptr;
}

const SimChannel* simFindChannel(const std::string& sta, const std::string& chn,
                                 const std::string& loc) {
    const SimStation* s = simFindStation(sta);
    const std::string wanted = trimmedLocation(loc);
    // An unknown station leaves s null, and the loop then ends before touching it.
    for (size_t k = 0; s != nullptr && k < s->channels.size(); ++k) {
        if (s->channels[k].chn == chn && s->channels[k].loc == wanted) {
            return &s->channels[k];
        }
    }
    return nullptr;
}

int32_t simSampleValue(const SimStation& sta, const SimChannel& chn, int64_t i) {
    return sampleValue(streamSeed(sta.name, chn.chn, chn.loc), chn.wordSize, i);
}

int32_t simSampleValue(const std::string& sta, const std::string& chn, const std::string& loc,
                       int64_t i) {
    const SimChannel* c = simFindChannel(sta, chn, loc);
    // An unknown stream still gets repeatable values, as if it had 4-byte samples. Trimming the
    // location gives a blank one the same seed as in the overload above.
    return sampleValue(streamSeed(sta, chn, trimmedLocation(loc)), c ? c->wordSize : 4, i);
}

} // namespace nrtssim
