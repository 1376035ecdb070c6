/*
 * Builds DataLink messages for sending and reads a server's replies from a socket. The header from
 * dlWriteHeader is framed with its payload by dlMessage, which does no I/O itself. dlReadReply
 * takes a reply apart in wire order, each part telling how many bytes to ask readExactly for next.
 * One deadline covers all the parts, and failures are reported through errno.
 */
#include "seedlink/DlMessage.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace {

constexpr size_t kMaxPayload = 64 * 1024;

// Reads exactly len bytes within the time left.
bool readExactly(int sock, char* buf, size_t len, int64_t deadlineMs,
                 const std::atomic<int>* stop) {
    while (len > 0) {
        const int64_t left = deadlineMs - utilMonotonicMsec();
        // The wait is worked out anew from the deadline on each round, so a peer that trickles
        // bytes cannot stretch the total time.
        const int ready = left <= 0 ? 0 : netWaitUnless(sock, false, int(left), stop, 100);
        if (ready <= 0) {
            if (ready == 0)
                errno = ETIMEDOUT;
            return false;
        }
        const long n = netRecv(sock, buf, len);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ECONNRESET;
            return false;
        }
        buf += n;
        len -= size_t(n);
    }
    return true;
}

} // namespace

bool dlMessage(const std::string& header, const std::string& payload, std::string* out) {
    // The length must fit the single byte written below; a refused header leaves out untouched.
    if (header.size() > DL_MAX_HEADER) {
        errno = EMSGSIZE;
        return false;
    }
    out->assign("DL");
    out->push_back(char(static_cast<unsigned char>(header.size())));
    out->append(header);
    out->append(payload);
    return true;
}

std::string dlWriteHeader(const SlRingPacket& p) {
    char header[DL_MAX_HEADER + 1];
    std::snprintf(header, sizeof header, "WRITE %s_%s_%s_%s/MSEED %" PRId64 " %" PRId64 " A %d",
                  p.network.c_str(), p.station.c_str(), p.location.c_str(), p.channel.c_str(),
                  p.startUs, p.endUs, SL_RECORD_LENGTH);
    return header;
}

bool dlReadReply(int sock, int timeoutMs, const std::atomic<int>* stop, DlReply* reply) {
    const int64_t deadline = utilMonotonicMsec() + timeoutMs;
    char preamble[3];
    if (!readExactly(sock, preamble, 3, deadline, stop))
        return false;
    if (preamble[0] != 'D' || preamble[1] != 'L') {
        errno = EBADMSG;
        return false;
    }
    // Without the cast a length such as 200 would turn negative where char is signed.
    std::string header(static_cast<unsigned char>(preamble[2]), '\0');
    if (!readExactly(sock, header.data(), header.size(), deadline, stop))
        return false;
    std::istringstream words(header);
    DlReply r;
    words >> r.kind;
    if (r.kind == "ID") {
        // Skips "ID" and the one character after it, so "ID DataLink" gives "DataLink".
        r.message = header.size() > 3 ? header.substr(3) : std::string();
        *reply = r;
        return true;
    }
    int64_t size = -1;
    words >> r.value >> size;
    // The size comes from the peer, so it is bounded before memory is allocated for it.
    if ((r.kind != "OK" && r.kind != "ERROR") || words.fail() || size < 0 ||
        size_t(size) > kMaxPayload) {
        errno = EBADMSG;
        return false;
    }
    r.message.assign(size_t(size), '\0');
    if (!readExactly(sock, r.message.data(), r.message.size(), deadline, stop))
        return false;
    *reply = r;
    return true;
}
