// The simulated server's own ISI payload layout: the request frames it parses and the list
// entries and data packets it sends. Deliberately independent of the client library in isi/,
// so that the two check each other. All integers big-endian, texts zero-filled.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMISIWIRE_H
#define PARVANE_TOOLS_NRTSSIM_SIMISIWIRE_H

#include "tools/nrtssim/IacpWire.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nrtssim {

// ISI frame types.
constexpr uint32_t kIsiSohRequest = 1001;
constexpr uint32_t kIsiCnfRequest = 1002;
constexpr uint32_t kIsiFormat = 1004;
constexpr uint32_t kIsiCompress = 1005;
constexpr uint32_t kIsiPolicy = 1006;
constexpr uint32_t kIsiTwind = 1007;
constexpr uint32_t kIsiSohEntry = 1009;
constexpr uint32_t kIsiCnfEntry = 1011;
constexpr uint32_t kIsiGenericTs = 1012;
constexpr uint32_t kIsiSeqno = 1014;
constexpr uint32_t kIsiOptions = 1015;
constexpr uint32_t kIsiSeqnoStream = 1016;

// Codes the simulator serves: format "generic"; compression "uncompressed" or "idacmp".
constexpr uint32_t kIsiFormatGeneric = 1;
constexpr uint32_t kIsiCompNone = 1;
constexpr uint32_t kIsiCompIda = 2;

// A stream name as sent: each field up to its first zero byte.
struct SimIsiName {
    std::string sta;
    std::string chn;
    std::string loc;
};

// One time-window entry of a request.
struct SimIsiTwind {
    SimIsiName name;
    double beg = 0.0;
    double end = 0.0;
};

// Parses a 28-byte time-window entry; false for a shorter payload.
bool parseSimIsiTwind(const Bytes& payload, SimIsiTwind* out);
// The 28 bytes of a time-window entry.
Bytes simIsiTwindPayload(const SimIsiTwind& entry);

// The location field the simulator sends for a channel: its code, or for a channel without one
// an empty field (zero bytes) or, with blankLocation, two blanks.
std::string simIsiLocation(const SimChannel& channel, bool blankLocation);

// A 48-byte state-of-health entry: the times of sample 0 and of the last index; extra1 the rate,
// extra2 the sample count, extra3 the number of gaps.
Bytes simIsiSohEntry(const SimStation& station, const SimChannel& channel, bool blankLocation);
// A 55-byte configuration entry: rate as factor (samples per second) and multiplier 1, extraA
// and extraB fixed words derived from the channel, extraText the instrument type.
Bytes simIsiCnfEntry(const SimStation& station, const SimChannel& channel, bool blankLocation);

// How a packet misstates its header while its samples stay the channel's: its times moved by
// shiftSeconds, its rate multiplied by rateTimes (the time of its last sample follows that rate,
// so the header agrees with itself).
struct SimIsiHeaderLie {
    double shiftSeconds = 0.0;
    int rateTimes = 1;
};

// The payload of a generic time-series packet of samples [first, first + n) of a channel:
// "idacmp" 32-bit samples, or with compress kIsiCompNone big-endian integers of the channel's
// word size; its header as the lie says.
Bytes simIsiPacket(const SimStation& station, const SimChannel& channel, int64_t first, int n,
                   uint32_t compress, bool blankLocation, const SimIsiHeaderLie& lie = {});

} // namespace nrtssim

#endif
