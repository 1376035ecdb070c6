// The caller refuses the packets that cannot be true (isiRefusePacket): a refused packet moves no
// resume point, so the request sent again after a broken link asks for each stream from right
// after the last packet kept, and its samples count as never handed out, so the true packet of
// the times it claimed is still handed out when it comes.
#include "isi_client_fixture.h"

#include "tools/nrtssim/SimCatalogue.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

using nrtssim::SimIsiFault;

constexpr int kPerPacket = 100; // 2.5 s of a 40 sps channel
constexpr double kDay = 86400;

// Two streams of 40 sps from 20 s before the end of the data: BHZ to two days after it (a
// packet stamped a day ahead is still one its entry wants), BHN for four packets only (its
// window ends with its fourth packet). Packets in the order they go out, from 0:
// Z0 N0 Z1 N1 Z2 N2 Z3 N3 Z4 Z5 Z6 Z7.
std::vector<Window> windows() {
    const nrtssim::SimChannel* bhz = nrtssim::simFindChannel("PAR1", "BHZ", "");
    const double last = bhz->time(bhz->count - 1);
    const double beg = last - 19.975;
    return {{"PAR1", "BHZ", "", beg, last + 2 * kDay}, {"PAR1", "BHN", "", beg, beg + 9.975}};
}

// True when a packet cannot be the simulator's: its interval is not its channel's, or a sample
// is not the catalogue's at the time the packet claims for it.
bool untrue(const IsiGenericTs* ts) {
    const IsiGenericTsHeader& hdr = ts->hdr;
    const nrtssim::SimChannel* channel =
        nrtssim::simFindChannel(hdr.name.sta, hdr.name.chn, hdr.name.loc);
    if (channel == nullptr)
        return true;
    const double interval = isiSampleInterval(&hdr.srate);
    if (std::llround(interval * 1e6) != channel->intervalUs)
        return true;
    const int64_t first = firstIndexAt(*channel, hdr.tofs.value);
    for (uint32_t i = 0; i < hdr.nsamp; ++i) {
        int32_t value;
        std::memcpy(&value, ts->data + 4 * size_t(i), sizeof value);
        if (value != nrtssim::simSampleValue(hdr.name.sta, hdr.name.chn, hdr.name.loc, first + i))
            return true;
    }
    return false;
}

struct RefusedPacketCase {
    const char* name;
    nrtssim::SimIsiLies lies; // on every connection, counted in each from 0
    int dropAfter;            // the first connection breaks after so many packets; -1: never
    std::vector<std::string> askedAgain; // the channels the request sent again asks for
    size_t refusals;                     // packets the caller refuses
    std::vector<size_t> lost; // the refusals (by their order) whose true samples never come
};

nrtssim::SimIsiLies ahead(int after, double seconds) {
    nrtssim::SimIsiLies lies;
    lies.futureAfter = after;
    lies.futureSeconds = seconds;
    return lies;
}

nrtssim::SimIsiLies otherRate(int after) {
    nrtssim::SimIsiLies lies;
    lies.otherRateAfter = after;
    return lies;
}

void PrintTo(const RefusedPacketCase& c, std::ostream* os) {
    *os << c.name;
}

const RefusedPacketCase kRefusedPackets[] = {
    // Z3 claims to be a day ahead, then the link breaks: asked again from after Z2 and N2, and
    // the true Z3 comes.
    {"ADayAheadThenADrop", ahead(6, kDay), 7, {"BHZ", "BHN"}, 1, {}},
    // Z3 claims twice the rate (the end it claims lies halfway through it).
    {"AnotherRateThenADrop", otherRate(6), 7, {"BHZ", "BHN"}, 1, {}},
    // True packets after the refused one move the resume point on as ever: the stream is not
    // asked for from a day ahead; N is complete and left out.
    {"ADayAheadThenMoreThenADrop", ahead(6, kDay), 10, {"BHZ"}, 1, {0}},
    // The first packet of Z refused: asked again from the start of its window (where the
    // second connection lies once more).
    {"TheFirstPacketADayAheadThenADrop", ahead(0, kDay), 1, {"BHZ", "BHN"}, 2, {1}},
    // Z3 claims the times of Z7: Z7 itself is still handed out.
    {"TheTimesOfALaterPacket", ahead(6, 10), -1, {}, 1, {0}},
    // N3 claims a second later, past the end of its window: N is not complete, and is asked
    // again from after N2.
    {"TheLastPacketOfAWindowThenADrop", ahead(7, 1), 8, {"BHZ", "BHN"}, 1, {}},
};

} // namespace

class IsiRefusedPackets : public IsiClientTest,
                          public ::testing::WithParamInterface<RefusedPacketCase> {};

TEST_P(IsiRefusedPackets, ARefusedPacketMovesNoResumePoint) {
    const RefusedPacketCase& c = GetParam();
    nrtssim::SimIsiOptions options;
    options.samplesPerPacket = kPerPacket;
    options.lies = c.lies;
    if (c.dropAfter >= 0)
        options.faults = {simFault(SimIsiFault::kDropAfter, c.dropAfter)};
    startSim(options);
    const std::vector<Window> ws = windows();
    IsiConnection* conn = initiate(ws);
    ASSERT_NE(conn, nullptr);
    SampleTally tally;
    std::map<std::string, double> resume; // channel -> last tols + interval kept, by then
    std::map<std::string, double> atDrop;
    std::vector<nrtssim::SimIsiHole> refused; // the true samples of each packet refused
    int status = ISI_READ_ERROR;
    for (int reads = 0; reads < 100; ++reads) {
        if (reads == c.dropAfter)
            atDrop = resume;
        const IsiGenericTs* ts = isiReadGenericTS(conn, &status);
        if (status != ISI_READ_PACKET)
            break;
        const IsiGenericTsHeader& hdr = ts->hdr;
        if (untrue(ts)) {
            ASSERT_TRUE(isiRefusePacket(conn));
            const nrtssim::SimChannel* channel =
                nrtssim::simFindChannel(hdr.name.sta, hdr.name.chn, hdr.name.loc);
            const double shift = c.lies.futureAfter >= 0 ? c.lies.futureSeconds : 0.0;
            refused.push_back({{hdr.name.sta, hdr.name.chn, hdr.name.loc},
                               firstIndexAt(*channel, hdr.tofs.value - shift),
                               kPerPacket});
            continue;
        }
        tally.add(ts);
        resume[hdr.name.chn] = hdr.tols.value + isiSampleInterval(&hdr.srate);
    }
    EXPECT_EQ(status, ISI_READ_COMPLETE);
    isiCloseConnection(conn);

    ASSERT_EQ(refused.size(), c.refusals);
    std::vector<nrtssim::SimIsiHole> lost;
    for (size_t k : c.lost)
        lost.push_back(refused.at(k));
    tally.expectExactlyOnce(ws, lost);
    const std::vector<nrtssim::SimIsiRequest> requests = sim_->requests();
    ASSERT_EQ(requests.size(), c.dropAfter >= 0 ? 2u : 1u);
    if (c.dropAfter < 0)
        return;
    const std::vector<nrtssim::SimIsiTwind>& again = requests[1].twind;
    ASSERT_EQ(again.size(), c.askedAgain.size());
    for (size_t k = 0; k < again.size(); ++k) {
        const Window& w = again[k].name.chn == "BHZ" ? ws[0] : ws[1];
        const auto kept = atDrop.find(w.chn);
        EXPECT_EQ(again[k].name.chn, c.askedAgain[k]);
        EXPECT_EQ(again[k].beg, kept != atDrop.end() ? kept->second : w.beg) << w.chn;
        EXPECT_EQ(again[k].end, w.end) << w.chn;
    }
}

INSTANTIATE_TEST_SUITE_P(, IsiRefusedPackets, ::testing::ValuesIn(kRefusedPackets),
                         [](const ::testing::TestParamInfo<RefusedPacketCase>& info) {
                             return std::string(info.param.name);
                         });

// Only the packet the last read handed out can be refused, and only once; one that no entry
// tracks (taken in by a wildcard) moved nothing and is refused all the same.
TEST_F(IsiRefusedPackets, TakesBackOnlyThePacketJustRead) {
    errno = 0;
    EXPECT_FALSE(isiRefusePacket(nullptr));
    EXPECT_EQ(errno, EINVAL);
    nrtssim::SimIsiOptions options;
    options.samplesPerPacket = kPerPacket;
    startSim(options);
    const nrtssim::SimChannel* bhz = nrtssim::simFindChannel("PAR1", "BHZ", "");
    const double last = bhz->time(bhz->count - 1);
    IsiConnection* conn = initiate({{"PAR1", "BH*", "", last - 4.975, last}});
    ASSERT_NE(conn, nullptr);
    errno = 0;
    EXPECT_FALSE(isiRefusePacket(conn));
    EXPECT_EQ(errno, ENOENT);
    int status = ISI_READ_ERROR;
    int packets = 0;
    while (isiReadGenericTS(conn, &status) != nullptr) {
        ++packets;
        EXPECT_TRUE(isiRefusePacket(conn));
        errno = 0;
        EXPECT_FALSE(isiRefusePacket(conn));
        EXPECT_EQ(errno, ENOENT);
    }
    EXPECT_EQ(status, ISI_READ_COMPLETE);
    EXPECT_EQ(packets, 6); // two of each of BHZ, BHN and BHE
    errno = 0;
    EXPECT_FALSE(isiRefusePacket(conn));
    EXPECT_EQ(errno, ENOENT);
    isiCloseConnection(conn);
}

// A packet that fills the hole between two runs of samples joins them, and taking it back parts
// them again exactly: a true copy of it is handed out, a copy of a run handed out before is not.
TEST_F(IsiRefusedPackets, TakingBackAPacketThatFilledAHoleLeavesTheHole) {
    const nrtssim::SimStation& par1 = *nrtssim::simFindStation("PAR1");
    const nrtssim::SimChannel& bhz = *nrtssim::simFindChannel("PAR1", "BHZ", "");
    auto packet = [&](int64_t first) {
        nrtssim::OutFrame frame;
        frame.type = ISI_FRAME_GENERIC_TS;
        frame.payload = nrtssim::simIsiPacket(par1, bhz, first, 50, ISI_COMP_IDA, false);
        return frame;
    };
    const Window window = {"PAR1", "BHZ", "", bhz.time(1000), bhz.time(1149)};
    nrtssim::OutFrame entry;
    entry.type = ISI_FRAME_TWIND;
    entry.payload = nrtssim::simIsiTwindPayload({{"PAR1", "BHZ", ""}, window.beg, window.end});
    serve({nrtssim::Script()
               .handshake(fastReply())
               .readUntil(IACP_TYPE_END)
               .send(entry)
               .send(nrtssim::u32Frame(IACP_TYPE_END, 0))
               .send(packet(1000))
               .send(packet(1100))
               .send(packet(1050)) // fills the hole: refused
               .send(packet(1050)) // the same again: handed out
               .send(packet(1100)) // handed out before: skipped
               .send(nrtssim::alertFrame(IACP_ALERT_REQUEST_COMPLETE))});
    IsiConnection* conn = initiate({window});
    ASSERT_NE(conn, nullptr);
    int status = -1;
    std::vector<double> tofs;
    for (IsiGenericTs* ts = isiReadGenericTS(conn, &status); ts != nullptr;
         ts = isiReadGenericTS(conn, &status)) {
        tofs.push_back(ts->hdr.tofs.value);
        if (tofs.size() == 3) {
            EXPECT_TRUE(isiRefusePacket(conn));
        }
    }
    EXPECT_EQ(status, ISI_READ_COMPLETE);
    EXPECT_EQ(tofs, (std::vector<double>{bhz.time(1000), bhz.time(1100), bhz.time(1050),
                                         bhz.time(1050)}));
    EXPECT_EQ(log_.count("ignored (outside the window still wanted)"), 1);
    EXPECT_EQ(conn->request.twind[0].status, ISI_ENTRY_COMPLETE);
    isiCloseConnection(conn);
}
