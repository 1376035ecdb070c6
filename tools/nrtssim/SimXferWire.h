// The simulated server's own XFER message layout: the configuration answer, waveform messages
// and IDA revision-10 packets it sends, and the requests it parses. Deliberately independent of
// the client library in xfer/, so that the two check each other. All integers big-endian.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMXFERWIRE_H
#define PARVANE_TOOLS_NRTSSIM_SIMXFERWIRE_H

#include "tools/nrtssim/SimCatalogue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nrtssim {

using XferBytes = std::vector<uint8_t>;

// Byte-order descriptor the simulator declares for every channel (most significant first).
constexpr uint32_t kSimXferOrder = 0x76543210;
// Divisor the simulator sends for calib (calib is sent as calib * factor).
constexpr int32_t kSimXferCalibFactor = 1000;

// The body of a configuration answer (format 1: 62-byte channels; format 2: 80-byte channels)
// listing every station and channel given, with `reserved` as the reserved long. Channel names
// are channel code + location code; sint is the interval in microseconds; beg / end the times of
// sample 0 and of the last index; the format-2 fields are type 1, hlen 64, dlen 960, nrec 1000,
// nhide 0, latency 5.
XferBytes simXferConfigBody(const std::vector<SimStation>& stations, int format,
                            int32_t reserved = 0);

// One gen1 waveform message body (format code 1) carrying samples [first, first + n) of a
// stream: station index sta, channel index chn, tofs the time of sample `first`. comp 0: the
// samples big-endian in the channel's word size; comp 1: IDA-compressed.
XferBytes simXferGen1Body(const SimStation& station, const SimChannel& channel, int sta, int chn,
                          int64_t first, int n, int comp);

// A revision-10 time-series packet of samples [first, first + n): 'T','S',10, subformat 0;
// station name at byte 4 (8 bytes), channel name at 12 (8 bytes), tofs seconds at 20 and
// microseconds at 24, sample interval in microseconds at 28 (32-bit each), sample count at 58
// (16-bit); then 32-bit big-endian samples (comp 0) or the IDA-compressed samples (comp 1).
XferBytes simIda10Packet(const SimStation& station, const SimChannel& channel, int64_t first, int n,
                         int comp);

// An IDA waveform message body (format code 4): rev, comp, nbyte, then the packet.
XferBytes simXferIdaBody(int rev, int comp, const XferBytes& packet);

// A request as the simulated server received it.
struct SimXferChannelRequest {
    std::string name; // the name field up to its terminator
    int64_t begUs;    // window, microseconds since 1970 (seconds * 1000000 + microseconds)
    int64_t endUs;
};

struct SimXferStationRequest {
    std::string name;
    std::vector<SimXferChannelRequest> channels;
};

struct SimXferRequest {
    XferBytes bytes; // the whole message as it came, length included
    bool parsed = false;
    int16_t protocol = 0;
    int32_t type = 0;
    int16_t timeout = 0;
    int32_t sndbuf = 0;
    int32_t rcvbuf = 0;
    int32_t clientPid = 0;
    int16_t clientFlag = 0;
    int16_t format = 0; // waveform requests only
    int16_t compress = 0;
    int16_t option = 0;
    std::vector<SimXferStationRequest> stations;
};

// Parses a request message body; parsed stays false when the body ends inside its fields.
SimXferRequest simXferParseRequest(const XferBytes& body);

} // namespace nrtssim

#endif
