// The traffic log: every piece of every frame sent or received, with a hex dump of its bytes.
#include "iacp/iacp_private.h"

#include <cmath>

namespace {

constexpr size_t kDumpWidth = 16;

// Formats the current UTC time as "%Y:%j-%H:%M:%S"; false when it cannot be formatted.
bool trafficTime(char* buf, size_t size) {
    int year, doy, hour, minute, second, msec;
    if (!timeSplit(std::floor(utilCurrentTime()), &year, &doy, &hour, &minute, &second, &msec))
        return false;
    return std::snprintf(buf, size, "%04d:%03d-%02d:%02d:%02d", year, doy, hour, minute, second) >
           0;
}

// Appends one entry: the time, ": " and the header line, then the dump of the bytes. Without a
// time only the header is written, or nothing of the header line when it is a timed-only line.
void writeEntry(IacpHandle* iacp, const char* header, bool timedOnly, const uint8_t* bytes,
                size_t count) {
    char stamp[32];
    if (trafficTime(stamp, sizeof(stamp)))
        std::fprintf(iacp->traffic, "%s: %s\n", stamp, header);
    else if (!timedOnly)
        std::fprintf(iacp->traffic, "%s\n", header);
    iacpHexDump(iacp->traffic, bytes, count);
    std::fflush(iacp->traffic);
}

} // namespace

void iacpHexDump(FILE* fp, const uint8_t* bytes, size_t count) {
    for (size_t offset = 0; offset < count; offset += kDumpWidth) {
        size_t n = count - offset < kDumpWidth ? count - offset : kDumpWidth;
        std::fprintf(fp, "%08x", static_cast<unsigned>(offset));
        for (size_t i = 0; i < kDumpWidth; ++i) {
            if (i < n)
                std::fprintf(fp, " %02x", bytes[offset + i]);
            else
                std::fputs("   ", fp);
        }
        std::fputs(" | ", fp);
        for (size_t i = 0; i < n; ++i) {
            uint8_t c = bytes[offset + i];
            std::fputc(c >= 0x20 && c < 0x7f ? c : '.', fp);
        }
        std::fputc('\n', fp);
    }
}

void iacpTrafficPreamble(IacpHandle* iacp, const char* direction, const IacpFrame* frame,
                         const uint8_t* bytes) {
    if (iacp->traffic == nullptr)
        return;
    char header[512];
    std::snprintf(header, sizeof(header), "%s preamble peer=%s seqno=%lu type=%lu payload len=%lu",
                  direction, iacp->ident, static_cast<unsigned long>(frame->seqno),
                  static_cast<unsigned long>(frame->type),
                  static_cast<unsigned long>(frame->length));
    writeEntry(iacp, header, false, bytes, IACP_PREAMBLE_LEN);
}

void iacpTrafficPayload(IacpHandle* iacp, const char* direction, const uint8_t* payload,
                        uint32_t length) {
    if (iacp->traffic == nullptr)
        return;
    char header[64];
    std::snprintf(header, sizeof(header), "%s payload (%lu bytes)", direction,
                  static_cast<unsigned long>(length));
    writeEntry(iacp, header, true, payload, length);
}

void iacpTrafficSigPreamble(IacpHandle* iacp, const char* direction, const IacpFrame* frame,
                            const uint8_t* bytes) {
    if (iacp->traffic == nullptr)
        return;
    char header[512];
    std::snprintf(header, sizeof(header), "%s signature preamble peer=%s seqno=%lu id=%lu len=%lu",
                  direction, iacp->ident, static_cast<unsigned long>(frame->seqno),
                  static_cast<unsigned long>(frame->sigId),
                  static_cast<unsigned long>(frame->sigLength));
    writeEntry(iacp, header, false, bytes, IACP_SIGPREAMBLE_LEN);
}
