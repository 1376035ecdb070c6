// Shared pieces of the ISI client tests: the simulated ISI server on a free loopback port with
// every delay shortened, connection parameters to match, and a tally that checks each sample the
// client hands out against the simulator's values.
#ifndef PARVANE_TESTS_ISI_CLIENT_ISI_CLIENT_FIXTURE_H
#define PARVANE_TESTS_ISI_CLIENT_ISI_CLIENT_FIXTURE_H

#include "iacp_fixture.h"
#include "isi/isi.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimIsi.h"

#include <map>
#include <string>
#include <vector>

// Pause of the client before a reconnect in these tests.
constexpr uint32_t kTestPauseMs = 10;

using testsupport::simTime;

// The first sample index of a channel at or after time t (epoch seconds).
int64_t firstIndexAt(const nrtssim::SimChannel& channel, double t);

// A stream and window of a test request, e.g. {"PAR1", "BHZ", "", t0, t1}.
struct Window {
    std::string sta;
    std::string chn;
    std::string loc;
    double beg;
    double end;
};

// Two streams of different rates and lengths, for a few seconds each.
inline const std::vector<Window> kTwo = {{"PAR1", "HHZ", "00", simTime(600), simTime(606)},
                                         {"PAR3", "SHZ", "", simTime(600), simTime(610)}};

// The "+"-separated specifier of the windows' streams ("PAR1.BHZ+PAR1.HHZ.00").
std::string specifier(const std::vector<Window>& windows);

// A time-window request for the windows (each entry its own times).
ISI_DATA_REQUEST* buildRequest(const std::vector<Window>& windows,
                               uint32_t compress = ISI_COMP_IDA);

// A fault of the simulated server.
nrtssim::SimIsiFault simFault(nrtssim::SimIsiFault::Kind kind, int packets, uint32_t code = 0);

// Every sample handed out, by stream and sample index, checked against the simulator.
class SampleTally {
public:
    // Adds the samples of a normalised packet (32- or 16-bit host-order integers); records a
    // test failure for a sample whose value or time is wrong.
    void add(const IsiGenericTs* ts);
    // Expects every sample of the windows that the catalogue holds (and that lies outside the
    // holes) exactly once, and no other sample.
    void expectExactlyOnce(const std::vector<Window>& windows,
                           const std::vector<nrtssim::SimIsiHole>& holes = {}) const;
    // Packets and samples added.
    int packets() const { return packets_; }
    size_t samples() const;

private:
    std::map<std::string, std::map<int64_t, int>> counts_; // "sta.chn.loc" -> index -> times
    int packets_ = 0;
};

class IsiClientTest : public IacpTest {
protected:
    void TearDown() override;

    // Starts the simulated ISI server with the given options (time-out announced to match).
    void startSim(nrtssim::SimIsiOptions options = {});
    // Parameters for the running server with the shortened delays and the captured log.
    IsiConnectionParams params() const;
    // Opens a connection and sends the request of the windows (with params() by default).
    IsiConnection* initiate(const std::vector<Window>& windows, uint32_t compress = ISI_COMP_IDA,
                            uint32_t policy = ISI_POLICY_MIN_GAP);
    IsiConnection* initiate(const std::vector<Window>& windows, const IsiConnectionParams& p,
                            uint32_t compress = ISI_COMP_IDA, uint32_t policy = ISI_POLICY_MIN_GAP);
    // Reads until status 1 or 2 (at most maxReads packets), adding each packet to tally; returns
    // the final status.
    int readAll(IsiConnection* conn, SampleTally* tally, int maxReads = 100000);

    std::unique_ptr<nrtssim::SimIsi> sim_;
    // The port of every server of the test: refused while none listens, taken by no other test.
    testsupport::ClosedPort serverPort_{testsupport::ClosedPort::Sharing::AServer};
};

#endif
