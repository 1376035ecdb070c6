// Whole waveform transfers against the simulated server: every requested sample arrives once,
// with the simulator's value, whatever the packet shape.
#include "XferTestSupport.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace {

using namespace xfertest;
using nrtssim::SimChannel;
using nrtssim::SimStation;

// One channel entry of the request and its window, in microseconds from the data's epoch.
// Times are exact in binary, so that the window on the wire is exactly the one meant.
struct Wanted {
    // Entries of one station must stand next to each other, because requestFor opens a new station
    // whenever the name changes.
    std::string station;
    std::string channel; // "BHZ" alone takes every location of BHZ
    int64_t begUs;
    // The end belongs to the window: a sample exactly at this time is expected to arrive.
    int64_t endUs;
};

// Ten minutes across the HNZ00 gap (00:20:50 to 00:21:21.25) and the start of EHZ01 (00:30:00.125),
// ending on an 80 sps sample; SHZ over its first gap (37.5 s to 37.7125 s).
const std::vector<Wanted> kWanted = {
    {"PAR1", "BHZ", 1240000000, 1810125000}, {"PAR1", "BHE", 1240000000, 1810125000},
    {"PAR1", "LHZ", 1240000000, 1810125000}, {"PAR1", "HHZ00", 1240000000, 1810125000},
    {"PAR2", "BHZ", 1240000000, 1810125000}, {"PAR2", "HNZ00", 1240000000, 1810125000},
    {"PAR3", "SHZ", 30000000, 45062500},     {"PAR3", "EHZ01", 1240000000, 1810125000},
    {"PAR4", "BHZ", 1240000000, 1810125000},
};

// Works in two passes: the names are grouped by station and given to waveformRequest with an empty
// window, then every channel gets the window of its own entry.
std::unique_ptr<XferRequest> requestFor(const std::vector<Wanted>& wanted, int format) {
    std::vector<StationChannels> names;
    for (const Wanted& w : wanted) {
        if (names.empty() || names.back().station != w.station) {
            names.push_back({w.station, {}});
        }
        names.back().channels.push_back(w.channel);
    }
    auto req = waveformRequest(names, 0, 0, format);
    // Counts through wanted across all stations. This pairs the right window with each channel
    // only because the grouping above kept the order of the entries.
    size_t next = 0;
    for (int i = 0; i < req->wav.nsta; ++i) {
        for (int k = 0; k < req->wav.sta[i].nchn; ++k, ++next) {
            req->wav.sta[i].chn[k].beg = (nrtssim::kSimEpochUs + wanted[next].begUs) / 1e6;
            req->wav.sta[i].chn[k].end = (nrtssim::kSimEpochUs + wanted[next].endUs) / 1e6;
        }
    }
    return req;
}

// The indices of a catalogue channel that the entries ask for: times within an entry's window,
// not in gaps. Empty when no entry names the channel.
std::set<int64_t> expectedIndices(const SimStation& s, const SimChannel& c,
                                  const std::vector<Wanted>& wanted) {
    // A set, so that a sample covered by two entries is still expected just once.
    std::set<int64_t> out;
    for (const Wanted& w : wanted) {
        // An entry matches by full name, such as HHZ00, or by the bare channel code, which takes
        // in every location.
        if (w.station != s.name || (w.channel != c.name() && w.channel != c.chn)) {
            continue;
        }
        // The window is clamped to the samples the channel has. When it lies wholly outside them,
        // first ends up above last and the loop adds nothing.
        const int64_t first =
            std::max<int64_t>(0, c.firstIndexAtOrAfter(nrtssim::kSimEpochUs + w.begUs));
        const int64_t last =
            std::min(c.count - 1, c.lastIndexAtOrBefore(nrtssim::kSimEpochUs + w.endUs));
        for (int64_t i = first; i <= last; ++i) {
            // Samples in a gap have an index too, so they must be left out one by one.
            if (c.present(i)) {
                out.insert(i);
            }
        }
    }
    return out;
}

// How often each sample index of each stream ("PAR1.BHZ") arrived.
using Seen = std::map<std::string, std::map<int64_t, int>>;

// One way for the simulator to cut and pack the same data. The expected samples depend on kWanted
// alone, so these settings must not change what arrives.
struct TransferCase {
    const char* what;
    int cnfFormat;
    int comp;
    int samplesPerPacket;
    bool interleave;
    int heartbeatEvery;
};

class XferTransfer : public ::testing::TestWithParam<TransferCase> {
protected:
    nrtssim::SimXferOptions options() const {
        nrtssim::SimXferOptions o;
        o.cnfFormat = GetParam().cnfFormat;
        o.comp = GetParam().comp;
        o.samplesPerPacket = GetParam().samplesPerPacket;
        o.interleave = GetParam().interleave;
        o.heartbeatEvery = GetParam().heartbeatEvery;
        return o;
    }

    // Checks one record against the simulator and counts its samples.
    void check(const XferRecord& rec, Seen* seen) {
        // A failed ASSERT only leaves this method, not the test; the caller has to ask
        // HasFatalFailure before it goes on.
        const SimStation* sta = nrtssim::simFindStation(rec.sta.name);
        ASSERT_NE(sta, nullptr);
        const std::string name = rec.chn.name;
        // The first three characters are the channel code and the rest is the location: HHZ00 is
        // split into HHZ and 00, and a three-letter name gives an empty location.
        const SimChannel* c =
            nrtssim::simFindChannel(rec.sta.name, name.substr(0, 3), name.substr(3));
        ASSERT_NE(c, nullptr) << name;
        // The index is worked out from the record's start time. Rounding absorbs the error of the
        // double, but it would also hide a start between two samples, so the time of the index
        // found is compared with tofs next.
        const int64_t first = std::llround((rec.tofs * 1e6 - static_cast<double>(c->beginUs)) /
                                           static_cast<double>(c->intervalUs));
        ASSERT_NEAR(rec.tofs, c->time(first), 1e-6);
        ASSERT_NEAR(rec.tols, c->time(first + rec.nsamp - 1), 1e-6);
        ASSERT_EQ(rec.sintUs, c->intervalUs);
        for (int i = 0; i < rec.nsamp; ++i) {
            ASSERT_EQ(rec.data[i], nrtssim::simSampleValue(*sta, *c, first + i))
                << name << " " << first + i;
            // Counted instead of merely marked, so that a sample delivered twice shows up as 2.
            ++(*seen)[std::string(rec.sta.name) + "." + name][first + i];
        }
    }
};

TEST_P(XferTransfer, EverySampleArrivesOnceWithItsValue) {
    SimXferServer server(options());
    XferParams params = fastXferParams();
    auto req = requestFor(kWanted, XFER_WAVGEN1);
    auto cnf = make<XferConfig>();
    const int sd = Xfer_Connect2("127.0.0.1", server.port(), req.get(), cnf.get(), 1, &params);
    ASSERT_GT(sd, 0);

    auto pkt = make<XferPacket>();
    auto rec = make<XferRecord>();
    Seen seen;
    int r = 0;
    int records = 0;
    // 0 means a packet was received. Any other result ends the loop, and the check after it tells
    // the regular end, 1, from a failure.
    while ((r = Xfer_RecvWav(sd, cnf.get(), pkt.get(), &params)) == 0) {
        ++records;
        ASSERT_EQ(xferMakeRecord(cnf.get(), pkt.get(), rec.get()), 0);
        check(*rec, &seen);
        if (HasFatalFailure()) {
            break;
        }
    }
    // Closed ahead of the assertions, since a fatal one returns from the test at once and would
    // leave the socket open.
    netCloseSocket(sd);
    ASSERT_EQ(r, 1) << Xfer_ErrStr();
    EXPECT_EQ(records, server.sim.messagesSent());

    size_t streams = 0;
    // Goes over the whole catalogue and not just the wanted channels, so samples of a channel
    // nobody asked for fail too: their expected set is empty.
    for (const SimStation& s : nrtssim::simCatalogue()) {
        for (const SimChannel& c : s.channels) {
            const std::string key = s.name + "." + c.name();
            const std::set<int64_t> expected = expectedIndices(s, c, kWanted);
            streams += expected.empty() ? 0 : 1;
            std::set<int64_t> got;
            for (const auto& [index, times] : seen[key]) {
                EXPECT_EQ(times, 1) << key << " " << index;
                got.insert(index);
            }
            EXPECT_EQ(got, expected) << key;
        }
    }
    // Nine entries give ten streams, since a bare code can match more than one location. The fixed
    // number also keeps the test from passing with nothing expected.
    EXPECT_EQ(streams, 10u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, XferTransfer,
                         ::testing::Values(TransferCase{"plain", 1, 0, 1000, true, 0},
                                           TransferCase{"compressed", 1, 1, 1000, true, 0},
                                           TransferCase{"format2Heartbeats", 2, 0, 333, true, 5},
                                           TransferCase{"fullPacketsInTurn", 1, 1, 100000, false,
                                                        0},
                                           TransferCase{"smallPackets", 2, 1, 7, true, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

// IDA-format messages: each rebuilt revision-10 packet carries the simulator's values.
TEST(XferIdaTransfer, RebuiltPacketsCarryTheSamples) {
    // Whether or not the simulator compresses, the packet handed over must be uncompressed, so
    // both rounds make the same checks.
    for (int comp : {0, 1}) {
        nrtssim::SimXferOptions o;
        o.comp = comp;
        SimXferServer server(o);
        XferParams params = fastXferParams();
        // From 00:20:40 to 00:21:40, which takes in the whole HNZ00 gap, so samples from both
        // sides of it are needed.
        const Wanted minute = {"PAR2", "HNZ00", 1240000000, 1300000000};
        auto req = requestFor({minute}, XFER_WAVIDA);
        auto cnf = make<XferConfig>();
        const int sd = Xfer_Connect2("127.0.0.1", server.port(), req.get(), cnf.get(), 1, &params);
        ASSERT_GT(sd, 0);
        auto pkt = make<XferPacket>();
        const SimStation& sta = nrtssim::simCatalogue()[1];
        const SimChannel& c = sta.channels[2];
        const std::set<int64_t> expected = expectedIndices(sta, c, {minute});
        // Moves on through all packets without starting over, so a lost, repeated or misplaced
        // sample shifts every later comparison. At the gap it steps straight to the first index
        // after it.
        auto next = expected.begin();
        while (Xfer_RecvWav(sd, cnf.get(), pkt.get(), &params) == 0) {
            ASSERT_EQ(pkt->format, XFER_WAVIDA);
            ASSERT_EQ(pkt->ida.comp, 0);
            const uint8_t* d = pkt->ida.data;
            // The sample count is held high byte first at offsets 58 and 59: 0x01 and 0x2C would
            // mean 300, and the packet would then be 64 + 4 * 300 = 1264 bytes long.
            const int n = (d[58] << 8) | d[59];
            ASSERT_EQ(pkt->ida.nbyte, 64 + 4 * n);
            for (int i = 0; i < n; ++i, ++next) {
                // Checked before next is dereferenced, so a surplus sample fails the test instead
                // of reading past the end of the set.
                ASSERT_NE(next, expected.end());
                uint32_t v = 0;
                unpackU32(d + 64 + 4 * i, &v);
                // The word is unpacked as unsigned and compared as signed, so 0xFFFFFFFF counts as
                // -1.
                ASSERT_EQ(static_cast<int32_t>(v), nrtssim::simSampleValue(sta, c, *next));
            }
        }
        netCloseSocket(sd);
        // The loop stops at any result but 0 and does not keep it; the error code shows that the
        // transfer ended without a failure.
        EXPECT_EQ(xferErrno, 0);
        // Every expected sample has been used up, so none is missing from the tail.
        EXPECT_EQ(next, expected.end());
    }
}

} // namespace
