// The ISI side of the simulated NRTS server, over the synthetic catalogue (SimCatalogue.h), for
// tests and for nrts-sim.
//
// A connection: the IACP handshake, then the client's requests. Bytes that are no IACP frame
// in place of the handshake (a client of another protocol) are answered with the alert
// "illegal frame received" before the server closes.
// The stations served are the synthetic catalogue's, or a network's (SimIsiOptions::catalogue).
// - ISI_FRAME_SOH_REQUEST / ISI_FRAME_CNF_REQUEST: one entry frame per channel of the stations
//   in their order, then IACP_TYPE_END.
// - A data request (format, compression, options, policy and entry frames closed by
//   IACP_TYPE_END): acknowledged as accepted (the format, the compression actually sent, the
//   options when not 0, the policy, every time-window entry as received, then END), then the
//   packets of every requested stream (SimIsiPlan.h) in time order across the streams (or in
//   the order SimIsiOptions::order asks for), then the
//   "request complete" alert; the server then waits for the client to close. Compression 1 is
//   sent uncompressed (big-endian integers of the channel's word size); any other compression
//   is answered and sent as "idacmp". A request for another format, or with sequence-number
//   entries, is answered with IACP_TYPE_NOTSUPPORTED. A request that asks for data forever
//   (end -4.0) is held open after the data with a heartbeat every idleHeartbeatMs until the
//   client leaves.
// - In live mode (SimIsiOptions::live) the data come from the disk loop of the live clock
//   (SimLive.h, SimIsiPlan.h): every packet recorded so far in the window, then each one as it
//   is recorded, in the order they fall due, with a heartbeat after every idleHeartbeatMs
//   without a frame; a window that ends is followed by "request complete" once delivered. The
//   state-of-health list gives each channel's loop. Faults apply as in the archive mode.
//
// Tests choose faults per connection and further misbehaviour by options, and read back every
// request received and every byte the clients sent.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMISI_H
#define PARVANE_TOOLS_NRTSSIM_SIMISI_H

#include "tools/nrtssim/IacpPeer.h"
#include "tools/nrtssim/SimIsiPlan.h"
#include "tools/nrtssim/SimLive.h"
#include "tools/nrtssim/SimResend.h"
#include "tools/nrtssim/SimServer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nrtssim {

// A fault the server commits on one connection while sending data packets.
struct SimIsiFault {
    enum Kind {
        kNone,
        kDropAfter,    // close after `packets` data packets, without a word
        kAlertAfter,   // after `packets` data packets send the alert `code` and stop
        kStallAfter,   // after `packets` data packets keep quiet until the client leaves
        kEndAlert,     // end the data with the alert `code` instead of "request complete"
        kNotSupported, // answer every request with IACP_TYPE_NOTSUPPORTED
        kRefuse,       // answer a data request with the alert `code` instead of acknowledging
                       // and keep the link open until the client leaves
        kRefuseClose,  // the same, closing the link right after the alert
        kCloseAfterHandshake,  // close right after the handshake, before reading any request
        kCloseBeforeHandshake, // accept the connection and close it at once, reading nothing
    };
    Kind kind = kNone;
    int packets = 0;
    uint32_t code = 0;
};

// A request as the server received it.
struct SimIsiRequest {
    enum Kind { kData, kSoh, kCnf };
    Kind kind = kData;
    int connection = 0;               // index of the connection it came on
    std::vector<uint32_t> frameTypes; // types of its frames in order, the closing one included
    uint32_t format = 0;
    uint32_t compress = 0;
    uint32_t policy = 0;
    std::optional<uint32_t> options; // set when an options frame came
    std::vector<SimIsiTwind> twind;
    int seqnoEntries = 0;
};

// Data packets that a data connection sends wrong on purpose, each named by the number of data
// packets the connection sent before it (counted in each connection from 0; -1: none). Their
// samples stay the channel's; what is wrong is when or how they are said to be recorded.
struct SimIsiLies {
    int futureAfter = -1;         // this packet stamped futureSeconds ahead of its samples' time
    double futureSeconds = 86400; // about a day
    int swapAfter = -1;           // this packet goes out after the one that follows it
    int otherRateAfter = -1;      // this packet claims twice the channel's rate
};

// The order in which a connection sends its data packets.
enum class SimIsiOrder {
    kTime,           // in time order across the streams
    kSwapNeighbours, // packets 2k and 2k + 1 of the time order swapped
    kBackwards,      // the time order reversed: the latest packet first
};

struct SimIsiOptions {
    SimServedCatalogue catalogue; // the stations served (null: simCatalogue())
    int samplesPerPacket = 200;
    SimIsiOrder order = SimIsiOrder::kTime;
    bool blankLocation = false;    // name streams without a location "  " instead of ""
    uint32_t timeoutMs = 30000;    // the IACP time-out the server announces in its handshake
    int heartbeatEvery = 0;        // a heartbeat before every n-th data packet (0: none)
    int junkEvery = 0;             // before every n-th packet: frames of unused types (1003, 1008,
                                   // 1010, 1013, 999) and a packet of an unrequested stream
    std::vector<SimIsiHole> holes; // samples left out of the data
    std::vector<SimIsiFault> faults; // faults[i] applies to connection i (from 0)
    SimResend resend;                // data packets sent a second time (copies of sent frames)
    SimIsiLies lies;                 // data packets misstated or sent out of order
    // When set, may change data packet `index` (from 0 in each connection) before it goes; a
    // frame cut short (cutAfter) ends the connection after it.
    std::function<void(int index, OutFrame& frame)> mutate;
    int ioTimeoutMs = 5000;     // longest wait for the client to send or take bytes
    int idleHeartbeatMs = 1000; // heartbeat interval while holding a forever request open
    int lingerMs = 10000;       // longest wait for the client to leave after the last frame
    std::shared_ptr<const SimLive> live; // live mode when set; shared by the connections
};

class SimIsi {
public:
    explicit SimIsi(SimIsiOptions options = {});
    SimIsi(const SimIsi&) = delete;
    SimIsi& operator=(const SimIsi&) = delete;

    // Serves one connection (the SimServer handler).
    void serve(int fd);
    // A handler for SimServer that calls serve(); the SimIsi must outlive the server.
    SimServer::Handler handler();

    // The requests received so far, in order.
    std::vector<SimIsiRequest> requests() const;
    // Data packets sent so far over all connections.
    int packetsSent() const;
    // The connections (indices from 0) on which the server committed their fault so far.
    std::vector<int> faultedConnections() const;
    // Every byte and frame the clients sent, connection by connection.
    SessionRecord& session() { return *session_; }

private:
    struct Connection;
    // A packet to send: samples [first, first + count) of stream `stream`.
    struct Planned {
        int stream = 0;
        int64_t first = 0;
        int count = 0;
    };
    bool handshake(IacpPeer& peer);
    void record(const SimIsiRequest& request);
    bool answerList(IacpPeer& peer, const Connection& conn, SimIsiRequest::Kind kind);
    bool acknowledge(IacpPeer& peer, const SimIsiRequest& request, uint32_t compress);
    void sendData(IacpPeer& peer, Connection& conn, const SimIsiRequest& request);
    // Sends the packets of every stream in the order of the options; false when the connection
    // ended early.
    bool streamPackets(IacpPeer& peer, Connection& conn, const SimIsiRequest& request,
                       uint32_t compress);
    // Live mode: sends the packets of the loop as they fall due; false when the connection
    // ended early, true once every window was delivered.
    bool streamLive(IacpPeer& peer, Connection& conn, const SimIsiRequest& request,
                    uint32_t compress);
    // The packets of the streams in the order they go out.
    std::vector<Planned> planPackets(std::vector<SimIsiStream>& streams) const;
    // In time order: the stream whose next packet begins first goes next (the one given first
    // on a tie), the streams kept in a heap by that time.
    std::vector<Planned> timeOrder(std::vector<SimIsiStream>& streams) const;
    // Commits the connection's fault when its packet count has come; true when that ends the
    // connection.
    bool commitFault(IacpPeer& peer, const Connection& conn);
    bool sendPacket(IacpPeer& peer, Connection& conn, const SimIsiStream& stream, int64_t first,
                    int count, uint32_t compress);
    // How the connection's next data packet lies about its header.
    SimIsiHeaderLie headerLie(const Connection& conn) const;
    // Writes a data frame, or keeps it back for after the next one when the lies say so; false
    // when the link failed.
    bool writePacket(IacpPeer& peer, Connection& conn, const OutFrame& frame);
    bool sendJunk(IacpPeer& peer, uint32_t compress);
    bool resendRecent(IacpPeer& peer);
    void holdOpen(IacpPeer& peer);
    void noteFault(const Connection& conn);
    void finish(IacpPeer& peer);

    SimIsiOptions options_;
    std::shared_ptr<SessionRecord> session_ = std::make_shared<SessionRecord>();
    mutable std::mutex mutex_; // guards the records below
    std::vector<SimIsiRequest> requests_;
    int packetsSent_ = 0;
    int connections_ = 0;
    std::vector<int> faulted_;
    RecentPackets<OutFrame> recent_{options_.resend}; // used by the serving thread only
};

// A handler serving every connection with the options (one SimIsi, kept by the handler), for
// nrts-sim.
SimServer::Handler simIsiHandler(SimIsiOptions options = {});

} // namespace nrtssim

#endif
