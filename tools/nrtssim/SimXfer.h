// The XFER side of the simulated NRTS server: serves one request per connection over the
// synthetic catalogue (SimCatalogue.h), for tests and for nrts-sim.
//
// A connection: the client sends one request message. A configuration request (type 1) is
// answered with the configuration of every station served (the catalogue's, or a network's:
// SimXferOptions::catalogue) (options.cnfFormat 1 or 2). A waveform
// request (type 2) is answered with the configuration, then the requested samples as waveform
// messages in the format the request asks for (1 gen1, 4 IDA revision-10 packets; another format
// is refused with break code 3), then a break with options.endCode (1, end of data).
//
// Which data a waveform request gets: each requested station is looked up by name; each of its
// channel entries names a channel by channel code + location code ("BHZ00"), or by channel code
// alone ("BHZ"), which then takes every location of that code. A channel named by several entries
// is sent once, from the earliest window start to the latest window end. The samples sent are
// those whose time lies within [beg, end] and outside gaps, cut into packets that never span a
// gap. Station and channel indices in gen1 messages follow the order of the configuration. A
// request that names no known channel is refused with break code 4; a request that does not
// parse, asks for a protocol other than 1 or a type other than 1 and 2 with 1, 1 and 2.
//
// Samples are big-endian in the channel's word size (declared order 0x76543210), or
// IDA-compressed with options.comp 1. Every connection's request is recorded for the tests.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMXFER_H
#define PARVANE_TOOLS_NRTSSIM_SIMXFER_H

#include "tools/nrtssim/SimResend.h"
#include "tools/nrtssim/SimXferWire.h"

#include <functional>
#include <mutex>
#include <vector>

namespace nrtssim {

// A fault the server commits on one connection, right after it has read the request.
struct SimXferFault {
    enum Kind {
        kNone,
        kStall,          // answer nothing until the client closes (at most options.stallMs)
        kClose,          // close without answering
        kRefuse,         // answer with a break and the code `value` (6: server busy)
        kDropAfter,      // close after `value` waveform messages, without the end-of-data break
        kOversize,       // announce a message of `value` bytes instead of the configuration
        kBadLengthAfter, // after `value` waveform messages, a negative length field (-16)
                         // and bytes no longer framed, then close
    };
    Kind kind = kNone;
    int value = 0;
};

struct SimXferOptions {
    SimServedCatalogue catalogue;     // the stations served (null: simCatalogue())
    int cnfFormat = 1;                // configuration format sent: 1 or 2
    int comp = 0;                     // 1: samples IDA-compressed
    int samplesPerPacket = 1000;      // cut down to what a packet's 8192-byte data area holds
    bool interleave = true;           // one packet of each stream in turn, else stream by stream
    int heartbeatEvery = 0;           // a heartbeat break after every n waveform messages (0: none)
    int endCode = 1;                  // break code after the last waveform message
    bool channelCodeOnly = false;     // serve a channel entry by its channel code alone (every
                                      // location), as a server that ignores location codes
    std::vector<SimXferFault> faults; // faults[i] applies to connection i (from 0)
    SimResend resend;                 // waveform messages sent a second time
    // When set, may change waveform message `index` (from 0 in each connection) before it goes.
    std::function<void(int index, XferBytes& body)> mutate;
    bool record = true;     // keep every request for requests() (nrts-sim keeps none)
    int ioTimeoutMs = 5000; // longest wait for the client to send or take bytes
    int stallMs = 10000;
};

class SimXfer {
public:
    explicit SimXfer(SimXferOptions options = {});

    // Serves one connection (the SimServer handler).
    void serve(int fd);
    // A handler for SimServer that calls serve(); the SimXfer must outlive the server.
    std::function<void(int fd)> handler();

    // The requests received so far, one per connection, in order (when options.record).
    std::vector<SimXferRequest> requests() const;
    // Waveform messages sent so far over all connections.
    int messagesSent() const;
    // The connections (indices from 0) on which the server committed their fault so far.
    std::vector<int> faultedConnections() const;

private:
    struct Stream;
    void answerWaveforms(int fd, const SimXferRequest& req, const SimXferFault& fault);
    const std::vector<SimStation>& catalogue() const { return simServed(options_.catalogue); }
    std::vector<Stream> plan(const SimXferRequest& req) const;
    int packetLimit(int format, const SimChannel& chn) const;
    bool nextPacket(Stream& s, int64_t* first, int* n) const;
    XferBytes packetBody(const Stream& s, int format, int64_t first, int n) const;
    bool sendPacket(int fd, XferBytes body, int index, const SimXferFault& fault);
    void noteFault(int connection);
    bool sendWaveforms(int fd, std::vector<Stream>& streams, int format, const SimXferFault& fault);
    bool resendRecent(int fd);

    SimXferOptions options_;
    mutable std::mutex mutex_; // guards the records below
    std::vector<SimXferRequest> requests_;
    int connections_ = 0;
    int messagesSent_ = 0;
    std::vector<int> faulted_;
    int serving_ = 0;                                  // index of the connection being served
    RecentPackets<XferBytes> recent_{options_.resend}; // used by the serving thread only
};

// A handler serving every connection with the options (one SimXfer, kept by the handler), for
// nrts-sim.
std::function<void(int fd)> simXferHandler(SimXferOptions options = {});

} // namespace nrtssim

#endif
