// A server that lies about lengths or cuts packets short: the client reports a bad packet
// (status 2) or reconnects for the rest, never reads past what it received, and still hands
// out no sample twice.
#include "isi_client_fixture.h"

#include <cstring>
#include <functional>
#include <limits>
#include <mutex>

using nrtssim::Bytes;
using nrtssim::OutFrame;

namespace {

void putU32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t getU32(const Bytes& bytes, size_t at) {
    return nrtssim::readU32(bytes, at);
}

void putReal(Bytes& bytes, size_t at, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(bytes, at, uint32_t(bits >> 32));
    putU32(bytes, at + 4, uint32_t(bits));
}

double getReal(const Bytes& bytes, size_t at) {
    const uint64_t bits = uint64_t(getU32(bytes, at)) << 32 | getU32(bytes, at + 4);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr size_t kTofsAt = 16;
constexpr size_t kTolsAt = 26;
constexpr size_t kNsampAt = 52;
constexpr size_t kNbytesAt = 56;

// What the client must make of the changed packet.
enum class Outcome {
    BadPacket,  // status 2 once; the packet's samples are missing
    Reconnect,  // the rest is asked for again: every sample once
    Either,     // the lie may be read either way
    Skipped,    // passed over with a log line, no status 2; the packet's samples are missing
    AskedAgain, // status 2 once, and the link breaks right after: the packet, never handed out,
                // moved no resume point, so its samples come again: every sample once
};

struct LieCase {
    const char* name;
    std::function<void(OutFrame&)> lie;
    Outcome outcome;
    int dropAfter = -1; // the first connection breaks after so many packets; -1: never
};

void cutCompressedData(OutFrame& f) {
    const uint32_t nbytes = getU32(f.payload, kNbytesAt) / 2;
    f.payload.resize(64 + nbytes);
    putU32(f.payload, kNbytesAt, nbytes);
}

const LieCase kLies[] = {
    {"NbytesPastThePayload",
     [](OutFrame& f) { putU32(f.payload, kNbytesAt, getU32(f.payload, kNbytesAt) + 100); },
     Outcome::BadPacket},
    {"NbytesHuge", [](OutFrame& f) { putU32(f.payload, kNbytesAt, 0xFFFFFFF0u); },
     Outcome::BadPacket},
    {"CompressedDataCutShort", cutCompressedData, Outcome::BadPacket},
    {"CompressedDataCutShortThenADrop", cutCompressedData, Outcome::AskedAgain, 3},
    {"NsampPastTheData",
     [](OutFrame& f) { putU32(f.payload, kNsampAt, getU32(f.payload, kNsampAt) * 3); },
     Outcome::Skipped},
    // A count that disagrees with the header's times marks the header damaged.
    {"NsampHuge", [](OutFrame& f) { putU32(f.payload, kNsampAt, 0x7FFFFFFFu); }, Outcome::Skipped},
    {"HeaderCutShort", [](OutFrame& f) { f.payload.resize(30); }, Outcome::BadPacket},
    {"NoSampleRate",
     [](OutFrame& f) {
         f.payload[12] = 0;
         f.payload[13] = 0;
     },
     Outcome::BadPacket},
    {"FrameLongerThanTheBuffer", [](OutFrame& f) { f.length = 40000; }, Outcome::Reconnect},
    {"FrameCutShort", [](OutFrame& f) { f.cutAfter = 16 + 40; }, Outcome::Reconnect},
    {"FrameLengthShort", [](OutFrame& f) { f.length = 20; }, Outcome::Either},
    {"SignatureTooLong", [](OutFrame& f) { f.sigLength = 41; }, Outcome::Reconnect},
    // Header times that contradict each other: never trusted to move the request on.
    {"LastTimeInfinite",
     [](OutFrame& f) { putReal(f.payload, kTolsAt, std::numeric_limits<double>::infinity()); },
     Outcome::Skipped},
    {"LastTimeNotANumber",
     [](OutFrame& f) { putReal(f.payload, kTolsAt, std::numeric_limits<double>::quiet_NaN()); },
     Outcome::Skipped},
    {"LastTimeHuge", [](OutFrame& f) { putReal(f.payload, kTolsAt, 1e300); }, Outcome::Skipped},
    {"FirstTimeNegative", [](OutFrame& f) { putReal(f.payload, kTofsAt, -100.0); },
     Outcome::Skipped},
    {"LastTimeTenSecondsLate",
     [](OutFrame& f) { putReal(f.payload, kTolsAt, getReal(f.payload, kTolsAt) + 10.0); },
     Outcome::Skipped},
    {"TimesTwoHoursApart",
     [](OutFrame& f) {
         putReal(f.payload, kTofsAt, getReal(f.payload, kTofsAt) - 3600.0);
         putReal(f.payload, kTolsAt, getReal(f.payload, kTolsAt) + 3600.0);
     },
     Outcome::Skipped},
};

} // namespace

class IsiLies : public IsiClientTest, public ::testing::WithParamInterface<LieCase> {};

TEST_P(IsiLies, NoCrashNoSampleTwice) {
    const LieCase& c = GetParam();
    std::mutex mutex;
    nrtssim::SimIsiHole lost; // the samples of the changed packet
    bool lied = false;        // only the first connection lies
    nrtssim::SimIsiOptions options;
    options.samplesPerPacket = 100;
    if (c.dropAfter >= 0)
        options.faults = {simFault(nrtssim::SimIsiFault::kDropAfter, c.dropAfter)};
    options.mutate = [&](int index, OutFrame& frame) {
        if (index != 2 || lied)
            return;
        lied = true;
        IsiGenericTsHeader hdr;
        ASSERT_EQ(isiUnpackGenericTSHDR(frame.payload.data(), frame.payload.size(), &hdr), 64);
        const nrtssim::SimChannel* channel =
            nrtssim::simFindChannel(hdr.name.sta, hdr.name.chn, hdr.name.loc);
        ASSERT_NE(channel, nullptr);
        std::lock_guard<std::mutex> guard(mutex);
        lost.name = {hdr.name.sta, hdr.name.chn, hdr.name.loc};
        lost.first = firstIndexAt(*channel, hdr.tofs.value);
        lost.count = hdr.nsamp;
        c.lie(frame);
    };
    startSim(options);
    IsiConnection* conn = initiate(kTwo);
    ASSERT_NE(conn, nullptr);
    SampleTally tally;
    int bad = 0;
    int status = ISI_READ_ERROR;
    for (int reads = 0; reads < 1000; ++reads) {
        IsiGenericTs* ts = isiReadGenericTS(conn, &status);
        if (status == ISI_READ_PACKET)
            tally.add(ts);
        else if (status == ISI_READ_ERROR)
            ++bad;
        else
            break;
    }
    EXPECT_EQ(status, ISI_READ_COMPLETE);
    isiCloseConnection(conn);
    const int connections = server_->connections();
    std::lock_guard<std::mutex> guard(mutex);
    switch (c.outcome) {
    case Outcome::BadPacket:
        EXPECT_EQ(bad, 1);
        EXPECT_EQ(connections, 1);
        tally.expectExactlyOnce(kTwo, {lost});
        break;
    case Outcome::AskedAgain:
        EXPECT_EQ(bad, 1);
        EXPECT_EQ(connections, 2);
        tally.expectExactlyOnce(kTwo);
        break;
    case Outcome::Reconnect:
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(connections, 2);
        tally.expectExactlyOnce(kTwo);
        break;
    case Outcome::Skipped:
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(connections, 1);
        tally.expectExactlyOnce(kTwo, {lost});
        break;
    case Outcome::Either:
        EXPECT_LE(bad, 1);
        tally.expectExactlyOnce(kTwo, connections == 1 ? std::vector<nrtssim::SimIsiHole>{lost}
                                                       : std::vector<nrtssim::SimIsiHole>{});
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(, IsiLies, ::testing::ValuesIn(kLies),
                         [](const ::testing::TestParamInfo<LieCase>& info) {
                             return std::string(info.param.name);
                         });
