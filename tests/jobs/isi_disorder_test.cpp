// What a lying or disordered ISI server does to a retrieval: packets out of time order, a packet
// whose time is not a number, a link closed before or right after the handshake. Every sample
// that came is stored exactly once, what a skipped packet held is a gap, and every data file
// holds only bytes that a row describes (checkedSamples).
#include "JobFixture.h"

#include "isi/isi.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <cstring>
#include <limits>

namespace {

using Ending = RetrievalJob::Ending;
using nrtssim::SimIsiFault;
using nrtssim::SimIsiOrder;

const Stream kHhz{"PAR1", "HHZ", "00"};

struct DisorderCase {
    const char* name;
    SimIsiOrder order;
    std::vector<SimIsiFault> faults;
};

const DisorderCase kDisorders[] = {
    {"NeighboursSwapped", SimIsiOrder::kSwapNeighbours, {}},
    {"WholeWindowBackwards", SimIsiOrder::kBackwards, {}},
    {"NeighboursSwappedThenLinkBroken",
     SimIsiOrder::kSwapNeighbours,
     {{SimIsiFault::kDropAfter, 4, 0}}},
};

class IsiDisorder : public JobTest, public ::testing::WithParamInterface<DisorderCase> {};

TEST_P(IsiDisorder, EverySampleStoredOnce) {
    nrtssim::SimIsiOptions options;
    options.samplesPerPacket = 100;
    options.order = GetParam().order;
    options.faults = GetParam().faults;
    startIsi(options);
    const double beg = simTime(600), end = simTime(610);
    EXPECT_EQ(run(Isi, {kHhz, kShz}, beg, end), Ending::Done);
    EXPECT_EQ(lastMessage(), "Done");
    EXPECT_FALSE(incomplete_);
    auto counts = checkedSamples(0);
    expectExactlyOnce(counts[kHhz.key()], kHhz, beg, end);
    expectExactlyOnce(counts[kShz.key()], kShz, beg, end);
}

INSTANTIATE_TEST_SUITE_P(, IsiDisorder, ::testing::ValuesIn(kDisorders),
                         [](const ::testing::TestParamInfo<DisorderCase>& info) {
                             return std::string(info.param.name);
                         });

// Writes value as the big-endian real at offset at of a packet.
void putReal(nrtssim::Bytes& bytes, size_t at, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        bytes[at + size_t(i)] = uint8_t(bits >> (56 - 8 * i));
}

// One packet of PAR3.SHZ whose first-sample time is not a number: the other stream is stored
// whole, PAR3.SHZ around the packet, nothing stops the conversion, and the end says that a packet
// was skipped.
TEST_F(JobTest, PacketWithoutATimeIsAGapNotTheEnd) {
    constexpr size_t kTofsAt = 16;
    std::mutex mutex;
    double gapFrom = 0, gapTo = 0;
    nrtssim::SimIsiOptions options;
    options.samplesPerPacket = 100;
    options.mutate = [&](int index, nrtssim::OutFrame& frame) {
        IsiGenericTsHeader hdr;
        ASSERT_EQ(isiUnpackGenericTSHDR(frame.payload.data(), frame.payload.size(), &hdr), 64);
        if (index < 4 || std::strcmp(hdr.name.sta, "PAR3") != 0)
            return;
        std::lock_guard<std::mutex> guard(mutex);
        if (gapTo > 0)
            return;
        gapFrom = hdr.tofs.value;
        gapTo = hdr.tols.value;
        putReal(frame.payload, kTofsAt, std::numeric_limits<double>::quiet_NaN());
    };
    startIsi(options);
    const double beg = simTime(600), end = simTime(610);
    EXPECT_EQ(run(Isi, {kHhz, kShz}, beg, end), Ending::Done);
    EXPECT_EQ(lastMessage(), "Done with warnings (packets skipped for a bad time: 1)");
    EXPECT_EQ(skippedPackets_, 1);
    for (const JobMessage& m : messages())
        EXPECT_NE(m.type, 2) << m.text.toStdString();
    auto counts = checkedSamples(0);
    expectExactlyOnce(counts[kHhz.key()], kHhz, beg, end);
    std::lock_guard<std::mutex> guard(mutex);
    ASSERT_GT(gapTo, gapFrom);
    const nrtssim::SimChannel* sim = nrtssim::simFindChannel("PAR3", "SHZ", "");
    ASSERT_NE(sim, nullptr);
    std::map<int64_t, int> before, after;
    for (const auto& [index, n] : counts[kShz.key()]) {
        EXPECT_FALSE(sim->time(index) >= gapFrom - 1e-6 && sim->time(index) <= gapTo + 1e-6)
            << "a sample of the skipped packet";
        (sim->time(index) < gapFrom ? before : after)[index] = n;
    }
    const double iv = gapTo - gapFrom > 0 ? (gapTo - gapFrom) / 99 : 0;
    expectExactlyOnce(before, kShz, beg, gapFrom - iv / 2);
    expectExactlyOnce(after, kShz, gapTo + iv / 2, end);
}

// A server that closes the link before the handshake (it accepts the connection and closes it at
// once) or right after it (before it has read the request) is tried again like any broken link,
// and the attempts made are counted.
struct LinkCloseCase {
    const char* name;
    SimIsiFault::Kind fault;
    int closes;   // connections closed so, then the server serves
    int attempts; // the bound on the attempts
    Ending ending;
    int made; // attempts made, as the job reports them
};

const LinkCloseCase kCloses[] = {
    {"AfterHandshakeOnceWithinThreeAttempts", SimIsiFault::kCloseAfterHandshake, 1, 3, Ending::Done,
     2},
    {"AfterHandshakeTwiceWithinThreeAttempts", SimIsiFault::kCloseAfterHandshake, 2, 3,
     Ending::Done, 3},
    {"AfterHandshakeOnceWithOneAttempt", SimIsiFault::kCloseAfterHandshake, 1, 1,
     Ending::ConnectFailed, 1},
    {"AfterHandshakeOnceWithoutBound", SimIsiFault::kCloseAfterHandshake, 1, 0, Ending::Done, 0},
    {"BeforeHandshakeOnceWithinThreeAttempts", SimIsiFault::kCloseBeforeHandshake, 1, 3,
     Ending::Done, 2},
    {"BeforeHandshakeTwiceWithinThreeAttempts", SimIsiFault::kCloseBeforeHandshake, 2, 3,
     Ending::Done, 3},
    {"BeforeHandshakeThreeTimesWithinThreeAttempts", SimIsiFault::kCloseBeforeHandshake, 3, 3,
     Ending::ConnectFailed, 3},
    {"BeforeHandshakeTwiceWithoutBound", SimIsiFault::kCloseBeforeHandshake, 2, 0, Ending::Done, 0},
};

class IsiLinkClose : public JobTest, public ::testing::WithParamInterface<LinkCloseCase> {};

TEST_P(IsiLinkClose, RetriedAndCounted) {
    const LinkCloseCase& c = GetParam();
    nrtssim::SimIsiOptions options;
    options.faults.assign(size_t(c.closes), {c.fault, 0, 0});
    startIsi(options);
    settings_.connectAttempts = c.attempts;
    const double beg = simTime(600), end = simTime(605);
    EXPECT_EQ(run(Isi, {kHhz}, beg, end), c.ending);
    EXPECT_EQ(sim_.server()->connections(), c.ending == Ending::Done ? c.closes + 1 : c.closes);
    EXPECT_EQ(connectAttempts_, c.made);
    if (c.ending == Ending::Done)
        expectExactlyOnce(checkedSamples(0)[kHhz.key()], kHhz, beg, end);
}

INSTANTIATE_TEST_SUITE_P(, IsiLinkClose, ::testing::ValuesIn(kCloses),
                         [](const ::testing::TestParamInfo<LinkCloseCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
