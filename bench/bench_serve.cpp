// Records served per second by the SeedLink server to 1, 10 and 100 clients, each asking for
// every record of a station from the ring (DATA 000000), against the machine's limit: the
// same bytes written from memory to as many plain loopback connections. Prints each ratio.
#include "bench/RateReporter.h"
#include "seedlink/seedlink.h"
#include "tests/support/SimRecords.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kRecords = 10000; // of one station, in the ring
// A SeedLink packet is an 8-byte header followed by a 512-byte miniSEED record.
constexpr size_t kPacket = 520;

// Returns a connected socket that the caller must close, or -1 after closing it here when the
// connection fails.
int connectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads until bytes have arrived (or the peer closes); the bytes read.
size_t drain(int fd, size_t bytes) {
    // Each recv may fill the whole buffer whatever is still wanted, so the count can pass bytes if
    // the peer sends more.
    std::vector<char> buf(256 * 1024);
    size_t got = 0;
    while (got < bytes) {
        const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        // Zero is an orderly close and a negative value an error; both end the loop with a short
        // count, which the callers turn into fewer records.
        if (n <= 0)
            break;
        got += size_t(n);
    }
    return got;
}

bool sendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL makes a send to a closed connection return an error instead of raising
        // SIGPIPE, which would end the whole benchmark.
        const ssize_t sent = send(fd, p, n, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        // send may take only part of the data, so the next round continues after what was taken.
        p += sent;
        n -= size_t(sent);
    }
    return true;
}

// A ring holding kRecords records of PAR2.BHZ.10, and the server over it.
struct Served {
    Served() {
        logioInitStream(&log, stderr, "bench_serve");
        logioSetThreshold(&log, LOG_WARNING);
        char pattern[] = "/tmp/parvane-bench-serve-XXXXXX";
        // mkdtemp writes the unique name into pattern itself, which is why that is a writable
        // array and not a string literal.
        folder = mkdtemp(pattern);
        SlRingParams ringParams;
        ringParams.folder = folder + "/ring";
        ringParams.logger = &log;
        ring = slRingOpen(ringParams);
        const nrtssim::SimStation* station = nrtssim::simFindStation("PAR2");
        const nrtssim::SimChannel* channel = nrtssim::simFindChannel("PAR2", "BHZ", "10");
        // The ring is filled before the server starts, so even the first client finds all records
        // there.
        for (const testsupport::SimRecord& r :
             testsupport::simRecords("XX", *station, *channel, 0, kRecords))
            slRingAppend(ring, r.bytes.data(), r.bytes.size(), nullptr);
        SlServerParams params;
        // With port 0 the system picks a free port; BM_Served asks slServerPort for it.
        params.port = 0;
        params.logger = &log;
        // 20000 packets, twice the 10000 that one client asks for.
        params.maxBacklogPackets = kRecords * 2;
        server = slServerStart(params, ring);
    }
    ~Served() {
        // The reverse of the constructor: the server works on the ring, so it stops first, and the
        // folder goes once the ring is closed.
        slServerStop(server);
        slRingClose(ring);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    LogioHandle log{};
    std::string folder;
    SlRing* ring = nullptr;
    SlServer* server = nullptr;
};

// Built on the first call and shared by the runs with 1, 10 and 100 clients. BM_Served calls it
// ahead of its timed loop, so filling the ring is not measured.
Served& served() {
    static Served s;
    return s;
}

// Each client connects, asks for every record of PAR2 and reads them all.
void BM_Served(benchmark::State& state) {
    const auto clients = size_t(state.range(0));
    const int port = slServerPort(served().server);
    size_t records = 0;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        // Each thread writes only its own slot and the sum is taken after the joins, so no lock is
        // needed.
        std::vector<size_t> got(clients, 0);
        for (size_t i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                const int fd = connectLoopback(port);
                const std::string hello = "STATION PAR2 XX\r\nDATA 000000\r\nEND\r\n";
                if (fd < 0 || !sendAll(fd, hello.data(), hello.size()))
                    return;
                // The two OK replies, then the packets.
                got[i] = (drain(fd, 8 + kRecords * kPacket) - 8) / kPacket;
                close(fd);
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (size_t n : got)
            records += n;
    }
    // For example, 3 iterations with 10 clients must give 3 * 10 * 10000 = 300000 records.
    if (records != state.iterations() * clients * kRecords)
        state.SkipWithError("a client did not get every record");
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

// The same bytes from memory, each connection with a writer of its own.
void BM_Loopback(benchmark::State& state) {
    const auto clients = size_t(state.range(0));
    // 5,200,000 bytes, the packets alone without the 8 bytes of replies that BM_Served subtracts.
    const std::string bytes(kRecords * kPacket, 'x');
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still zero, so bind chooses a free one and getsockname reads it back for
    // the clients.
    bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener, 256);
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    size_t records = 0;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        std::vector<size_t> got(clients, 0);
        for (size_t i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                const int fd = connectLoopback(port);
                got[i] = drain(fd, bytes.size()) / kPacket;
                close(fd);
            });
        }
        std::vector<std::thread> writers;
        for (size_t i = 0; i < clients; ++i) {
            // Blocks until a client has connected. The order of arrival does not matter, because
            // every writer sends the same bytes.
            const int fd = accept(listener, nullptr, nullptr);
            // fd is captured by value since it differs in each round; bytes is shared and only
            // read.
            writers.emplace_back([&bytes, fd] {
                sendAll(fd, bytes.data(), bytes.size());
                close(fd);
            });
        }
        for (std::thread& t : writers)
            t.join();
        for (std::thread& t : threads)
            t.join();
        for (size_t n : got)
            records += n;
    }
    close(listener);
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

// The work happens in other threads, so wall time is what counts. UseRealTime also appends
// "/real_time" to the benchmark names, which main relies on.
BENCHMARK(BM_Served)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Loopback)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter("records/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These must match the Arg values above, since the names looked up are built from them, such
    // as "BM_Served/10/real_time".
    for (const char* clients : {"1", "10", "100"}) {
        const std::string label = std::string("served / loopback, ") + clients + " clients";
        reporter.printRatio(label.c_str(),
                            (std::string("BM_Served/") + clients + "/real_time").c_str(),
                            (std::string("BM_Loopback/") + clients + "/real_time").c_str());
    }
    benchmark::Shutdown();
    return 0;
}
