// Packets of a stream that come out of time order are handed out, each sample once: only a
// packet whose samples all were handed out before is passed over.
#include "isi_client_fixture.h"

#include <mutex>

using nrtssim::OutFrame;
using nrtssim::SimIsiFault;
using nrtssim::SimIsiOptions;
using nrtssim::SimIsiOrder;

namespace {

struct OrderCase {
    const char* name;
    SimIsiOrder order;
    std::vector<SimIsiFault> faults;
    uint32_t policy;
    int connections; // the server is contacted this often
};

const OrderCase kOrders[] = {
    {"NeighboursSwapped", SimIsiOrder::kSwapNeighbours, {}, ISI_POLICY_MIN_GAP, 1},
    {"WholeWindowBackwards", SimIsiOrder::kBackwards, {}, ISI_POLICY_MIN_GAP, 1},
    {"BackwardsUnderMinimalDelay", SimIsiOrder::kBackwards, {}, ISI_POLICY_MIN_DELAY, 1},
    // The link breaks after a swapped pair: the rest is asked for from after the latest sample.
    {"NeighboursSwappedThenLinkBroken",
     SimIsiOrder::kSwapNeighbours,
     {simFault(SimIsiFault::kDropAfter, 4)},
     ISI_POLICY_MIN_GAP,
     2},
};

class IsiOrder : public IsiClientTest, public ::testing::WithParamInterface<OrderCase> {};

} // namespace

TEST_P(IsiOrder, EverySampleOnce) {
    const OrderCase& c = GetParam();
    SimIsiOptions options;
    options.samplesPerPacket = 100;
    options.order = c.order;
    options.faults = c.faults;
    startSim(options);
    IsiConnection* conn = initiate(kTwo, ISI_COMP_IDA, c.policy);
    ASSERT_NE(conn, nullptr);
    SampleTally tally;
    EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
    isiCloseConnection(conn);
    EXPECT_EQ(server_->connections(), c.connections);
    EXPECT_GT(tally.packets(), 4);
    tally.expectExactlyOnce(kTwo);
}

INSTANTIATE_TEST_SUITE_P(, IsiOrder, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                             return std::string(info.param.name);
                         });

// A packet sent again later, out of order, holds nothing new: it is passed over, and what the
// packet it stands in for would have held is missing.
TEST_F(IsiClientTest, EarlierPacketSentAgainIsPassedOver) {
    std::mutex mutex;
    OutFrame first;
    nrtssim::SimIsiHole lost;
    SimIsiOptions options;
    options.samplesPerPacket = 100;
    options.order = SimIsiOrder::kSwapNeighbours;
    options.mutate = [&](int index, OutFrame& frame) {
        std::lock_guard<std::mutex> guard(mutex);
        if (index == 0) {
            first = frame;
        } else if (index == 5) {
            IsiGenericTsHeader hdr;
            ASSERT_EQ(isiUnpackGenericTSHDR(frame.payload.data(), frame.payload.size(), &hdr), 64);
            const nrtssim::SimChannel* channel =
                nrtssim::simFindChannel(hdr.name.sta, hdr.name.chn, hdr.name.loc);
            ASSERT_NE(channel, nullptr);
            lost = {{hdr.name.sta, hdr.name.chn, hdr.name.loc},
                    firstIndexAt(*channel, hdr.tofs.value),
                    hdr.nsamp};
            frame.payload = first.payload;
        }
    };
    startSim(options);
    IsiConnection* conn = initiate(kTwo);
    ASSERT_NE(conn, nullptr);
    SampleTally tally;
    EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
    isiCloseConnection(conn);
    EXPECT_EQ(log_.count("outside the window still wanted"), 1);
    std::lock_guard<std::mutex> guard(mutex);
    tally.expectExactlyOnce(kTwo, {lost});
}
