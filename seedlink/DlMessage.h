// DataLink messages: "DL", one byte giving the header's length, the header, the payload.
// Private to seedlink/.
#ifndef PARVANE_SEEDLINK_DLMESSAGE_H
#define PARVANE_SEEDLINK_DLMESSAGE_H

#include "seedlink/seedlink.h"

#include <cstdint>
#include <string>

constexpr size_t DL_MAX_HEADER = 255;

// A whole message of header and payload; false (EMSGSIZE) for a header beyond 255 bytes.
bool dlMessage(const std::string& header, const std::string& payload, std::string* out);
// The header of a WRITE of a 512-byte record: "WRITE NET_STA_LOC_CHA/MSEED hpstart hpend A 512".
std::string dlWriteHeader(const SlRingPacket& packet);

// A server's reply: OK or ERROR with its value and message, or ID with its text.
struct DlReply {
    std::string kind; // "OK", "ERROR", "ID"
    int64_t value = 0;
    std::string message; // ERROR/OK: the payload text; ID: the rest of the header
};

// Reads one reply from a socket within timeoutMs, the stop flag looked at every tenth of a
// second. False with errno ETIMEDOUT, ECONNRESET (closed), EBADMSG (not DataLink, or a
// payload beyond 64 KiB), ECANCELED (stopped), or the socket's error.
bool dlReadReply(int sock, int timeoutMs, const std::atomic<int>* stop, DlReply* reply);

#endif
