// bench_sim_live: the cost of a packet of nrts-sim's live mode at 30, 300 and 1000 channels,
// against as many bare socket sends of the same bytes over the same loopback.
//
// The simulator serves a network of N / 10 stations of ten channels (BHZ ... SHZ, 1 to 100 sps)
// on a live clock that stands still, its loop holding about kPackets packets of all of them; a
// client asks for the whole loop of every channel and reads every packet. Each packet then costs
// what the live mode spends on it: choosing the stream whose packet is next, encoding it
// (idacmp) and sending it. The baseline (BM_BareSends) sends the same number of frames of the same
// mean size, one send each, to the same client, from memory. Equal ratios at every N show that a
// packet costs the same however many channels there are, so the live mode's cost grows linearly
// with the channels served (their packets), not with its square.
#include "bench/RateReporter.h"
#include "tests/nrtssim/RawIsiClient.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "util/util.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kChannelsPerStation = 10;
constexpr double kPackets = 20000; // about as many in the loop, whatever the channels
constexpr int kSamplesPerPacket = 200;
constexpr int64_t kNowUs = nrtssim::kSimEpochUs + 86400LL * 1000000LL;

// What one client read: data packets and their bytes.
struct Read {
    int64_t packets = 0;
    int64_t bytes = 0;
};

// Asks for the whole loop of every channel and reads every packet up to the closing alert.
Read readAll(int port) {
    Read read;
    nrtssimtest::RawIsiClient client(port);
    if (!client.ok() ||
        !client.requestData(nrtssim::kIsiCompIda, {{{"*", "*", "*"}, -2.0, -3.0}}) ||
        !client.readThrough(nrtssim::kIacpEnd))
        return read;
    nrtssimtest::RawFrame frame;
    while (client.read(&frame) && frame.type == nrtssim::kIsiGenericTs) {
        ++read.packets;
        read.bytes += int64_t(frame.bytes.size());
    }
    return read;
}

// The simulator in live mode over a network of `channels` channels, its loop holding about
// kPackets packets.
std::unique_ptr<nrtssim::SimServer> liveServer(int channels) {
    auto network = std::make_shared<const std::vector<nrtssim::SimStation>>(
        nrtssim::simNetworkCatalogue(channels / kChannelsPerStation, kChannelsPerStation));
    double packetsPerSecond = 0;
    for (const nrtssim::SimStation& station : *network) {
        for (const nrtssim::SimChannel& channel : station.channels)
            packetsPerSecond += channel.rate() / kSamplesPerPacket;
    }
    nrtssim::SimIsiOptions options;
    options.catalogue = network;
    options.samplesPerPacket = kSamplesPerPacket;
    options.live = std::make_shared<nrtssim::SimLive>(
        kNowUs, 1.0, std::llround(kPackets / packetsPerSecond * 1e6), [] { return int64_t{0}; });
    auto server = std::make_unique<nrtssim::SimServer>(nrtssim::simIsiHandler(options), 0, 3600000);
    return server->start() ? std::move(server) : nullptr;
}

// What the live mode sends at each size, read once: the baseline sends as much.
std::map<int, Read>& liveReads() {
    static std::map<int, Read> reads;
    return reads;
}

void BM_SimLive(benchmark::State& state) {
    const int channels = int(state.range(0));
    const std::unique_ptr<nrtssim::SimServer> server = liveServer(channels);
    if (!server) {
        state.SkipWithError("the simulator cannot listen");
        return;
    }
    Read total;
    for (auto _ : state) {
        const Read read = readAll(server->port());
        total.packets += read.packets;
        total.bytes += read.bytes;
        liveReads()[channels] = read;
    }
    state.counters["packets"] = double(liveReads()[channels].packets);
    state.counters["packets/s"] =
        benchmark::Counter(double(total.packets), benchmark::Counter::kIsRate);
    state.counters["us/packet"] = benchmark::Counter(
        double(total.packets), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

bool sendAll(int fd, const nrtssim::Bytes& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        if (netWaitWritable(fd, 10000) <= 0)
            return false;
        const long n = netSend(fd, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// A server that answers the request as the simulator does and then sends `frames` from memory,
// one send each.
nrtssim::SimServer::Handler bareHandler(const std::vector<nrtssim::Bytes>& frames) {
    return [&frames](int fd) {
        nrtssim::IacpPeer peer(fd);
        nrtssim::WireFrame frame;
        nrtssim::OutFrame hello;
        hello.type = nrtssim::kIacpHandshake;
        hello.payload = nrtssim::HandshakeReply::standard(1, 30000).encode();
        if (!peer.readFrame(&frame) || !peer.writeFrame(hello))
            return;
        while (peer.readFrame(&frame) && frame.type != nrtssim::kIacpEnd) {
        }
        if (!peer.writeFrame(nrtssim::u32Frame(nrtssim::kIacpEnd, 0)))
            return;
        for (const nrtssim::Bytes& bytes : frames) {
            if (!sendAll(fd, bytes))
                return;
        }
        if (peer.writeFrame(nrtssim::alertFrame(2)))
            peer.waitClose(10000);
    };
}

void BM_BareSends(benchmark::State& state) {
    const int channels = int(state.range(0));
    if (liveReads().count(channels) == 0) {
        const std::unique_ptr<nrtssim::SimServer> live = liveServer(channels);
        liveReads()[channels] = live ? readAll(live->port()) : Read();
    }
    const Read& live = liveReads()[channels];
    if (live.packets == 0) {
        state.SkipWithError("the simulator sent nothing");
        return;
    }
    nrtssim::OutFrame packet;
    packet.type = nrtssim::kIsiGenericTs;
    packet.payload.assign(
        size_t(live.bytes / live.packets) - nrtssim::kPreambleLen - nrtssim::kSigPreambleLen, 0x5a);
    const std::vector<nrtssim::Bytes> frames(size_t(live.packets), nrtssim::encodeFrame(packet, 0));
    nrtssim::SimServer server(bareHandler(frames), 0, 3600000);
    if (!server.start()) {
        state.SkipWithError("the baseline cannot listen");
        return;
    }
    int64_t packets = 0;
    for (auto _ : state)
        packets += readAll(server.port()).packets;
    state.counters["packets"] = double(live.packets);
    state.counters["packets/s"] = benchmark::Counter(double(packets), benchmark::Counter::kIsRate);
    state.counters["us/packet"] = benchmark::Counter(
        double(packets), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SimLive)->Arg(30)->Arg(300)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSends)->Arg(30)->Arg(300)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    netStartup();
    benchmark::Initialize(&argc, argv);
    RateReporter reporter("packets/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* channels : {"30", "300", "1000"}) {
        const std::string label = std::string("live / bare sends, ") + channels + " channels";
        reporter.printRatio(label.c_str(),
                            (std::string("BM_SimLive/") + channels + "/real_time").c_str(),
                            (std::string("BM_BareSends/") + channels + "/real_time").c_str());
    }
    benchmark::Shutdown();
    return 0;
}
