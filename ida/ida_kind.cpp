// Recognising the kind of an IDA record from its first bytes.
#include "ida/ida.h"

#include <cstring>

namespace {

// Maps the first bytes of a record to an IDA_KIND_* code through one of three tables picked by
// revision. idaPacketKind turns away null and empty packets, then hands revisions from 5 up to
// modernKind, 1 to 4 to oldKind and anything lower to tapeKind. oldKind depends on that check,
// because it reads packet[0] without being given a length.
bool startsWith(const uint8_t* packet, size_t len, const char* text) {
    const size_t n = std::strlen(text);
    // The length is tested first, so memcmp never reads past the end of a short packet.
    return len >= n && std::memcmp(packet, text, n) == 0;
}

// Revision 5 and above: the second byte must be the complement of the first.
int modernKind(const uint8_t* packet, size_t len) {
    // ~ works on an int, so the cast back to one byte is needed for the comparison: 'D' is 0x44,
    // and its second byte must be 0xBB.
    if (len < 2 || packet[1] != static_cast<uint8_t>(~packet[0]))
        return IDA_KIND_DAMAGED;
    switch (packet[0]) {
    case 'A':
    case 'D':
        return IDA_KIND_DATA;
    case 'H':
        return IDA_KIND_H;
    case 'K':
        return IDA_KIND_K;
    case 'L':
        return IDA_KIND_L;
    case 'C':
        return IDA_KIND_C;
    case 'E':
        return IDA_KIND_E;
    case 's':
        return IDA_KIND_LOWER_S;
    case 'I':
        return IDA_KIND_I;
    default:
        return IDA_KIND_UNKNOWN;
    }
}

int oldKind(const uint8_t* packet) {
    switch (packet[0]) {
    case 'D':
        return IDA_KIND_DATA;
    case 'C':
        return IDA_KIND_C;
    case 'H':
        return IDA_KIND_OLD_H;
    case 'P':
        return IDA_KIND_OLD_P;
    case 'R':
        return IDA_KIND_OLD_R;
    default:
        return IDA_KIND_UNKNOWN;
    }
}

int tapeKind(const uint8_t* packet, size_t len) {
    if (startsWith(packet, len, "tapedmp") || startsWith(packet, len, "cartdmp"))
        return IDA_KIND_TAPE_DUMP;
    if (startsWith(packet, len, "Soviet") || startsWith(packet, len, "IRIS/IDA OME"))
        return IDA_KIND_TAPE_LABEL;
    if (startsWith(packet, len, "*** END"))
        return IDA_KIND_TAPE_END;
    return IDA_KIND_UNKNOWN;
}

} // namespace

int idaPacketKind(const uint8_t* packet, size_t len, int rev) {
    if (packet == nullptr || len == 0)
        return IDA_KIND_UNKNOWN;
    if (rev >= 5)
        return modernKind(packet, len);
    if (rev >= 1)
        return oldKind(packet);
    return tapeKind(packet, len);
}
