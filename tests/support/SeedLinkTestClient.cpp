/*
 * Speaks the client side of SeedLink over a blocking socket and decodes the received records with
 * libmseed. Replies and packets are both cut from the front of one buffer, which fill tops up from
 * the socket, so bytes that arrive early wait there for the next call. The command and info
 * helpers are built from the same send and read steps that tests can call singly. After a failed
 * read the unparsed bytes stay buffered until close, which connect also calls first.
 */
#include "tests/support/SeedLinkTestClient.h"

#include <libmseed.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {

void quiet(char*) {}

} // namespace

bool slDecode(const std::string& record, SlDecoded* decoded) {
    ms_loginit(quiet, nullptr, quiet, nullptr);
    // msr_unpack takes a non-const pointer, so it works on a copy that must outlive msr.
    std::string copy = record;
    MSRecord* msr = nullptr;
    // The 1 asks for the samples to be unpacked as well as the header.
    if (msr_unpack(copy.data(), int(copy.size()), &msr, 1, 0) != MS_NOERROR || msr == nullptr) {
        msr_free(&msr);
        return false;
    }
    SlDecoded d;
    d.network = msr->network;
    d.station = msr->station;
    d.location = msr->location;
    d.channel = msr->channel;
    d.startUs = msr->starttime;
    // Adding 0.5 before the cast rounds to the nearest microsecond: 6 samples per second gives
    // 166667, not 166666. A rate of zero or below gives 0.
    d.intervalUs = msr->samprate > 0 ? int64_t(1e6 / msr->samprate + 0.5) : 0;
    bool ok = true;
    if (msr->sampletype == 'i') {
        const auto* s = static_cast<const int32_t*>(msr->datasamples);
        d.samples.assign(s, s + msr->numsamples);
    } else if (msr->sampletype == 'a') {
        d.text.assign(static_cast<const char*>(msr->datasamples), size_t(msr->numsamples));
    } else {
        ok = false;
    }
    // A record whose data unpacked to fewer samples than its header states counts as undecodable.
    ok = ok && msr->numsamples == msr->samplecnt;
    msr_free(&msr);
    // The caller's object is written only on success.
    if (ok)
        *decoded = d;
    return ok;
}

bool SeedLinkTestClient::connect(int port, int receiveBuffer) {
    close();
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0)
        return false;
    // Set before connecting, because TCP settles its window scaling during the handshake.
    if (receiveBuffer > 0)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close();
        return false;
    }
    return true;
}

void SeedLinkTestClient::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // Leftover bytes must not be taken for the first reply of the next connection.
    buffer_.clear();
}

bool SeedLinkTestClient::sendRaw(const std::string& bytes) {
    size_t at = 0;
    while (fd_ >= 0 && at < bytes.size()) {
        // send may accept only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the peer into an error return instead of a SIGPIPE that would end the test
        // program.
        const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    return fd_ >= 0;
}

bool SeedLinkTestClient::send(const std::string& line) {
    return sendRaw(line + "\r\n");
}

// Reads until the buffer holds at least n bytes.
bool SeedLinkTestClient::fill(size_t n) {
    while (buffer_.size() < n) {
        // The time-out applies to each wait, so a peer that trickles bytes can keep one call going
        // longer than timeoutMs_.
        pollfd p{fd_, POLLIN, 0};
        if (fd_ < 0 || poll(&p, 1, timeoutMs_) != 1)
            return false;
        char chunk[8192];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer_.append(chunk, size_t(got));
    }
    return true;
}

bool SeedLinkTestClient::readLine(std::string* line) {
    for (;;) {
        const size_t end = buffer_.find("\r\n");
        if (end != std::string::npos) {
            *line = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            return true;
        }
        // Asks for just one byte more than is buffered, since the length of the line is unknown;
        // whatever else arrives stays for later reads.
        if (!fill(buffer_.size() + 1))
            return false;
    }
}

std::string SeedLinkTestClient::command(const std::string& line) {
    std::string reply;
    if (!send(line) || !readLine(&reply))
        return "(no reply)";
    return reply;
}

bool SeedLinkTestClient::read(SlReceived* received) {
    // END is only three bytes long, so waiting for a whole 520-byte packet first would time out on
    // it.
    if (!fill(3))
        return false;
    if (buffer_.compare(0, 3, "END") == 0) {
        buffer_.erase(0, 3);
        received->kind = SlReceived::End;
        return true;
    }
    if (!fill(8 + 512) || buffer_.compare(0, 2, "SL") != 0)
        return false;
    SlReceived r;
    const std::string header = buffer_.substr(0, 8);
    if (header.compare(0, 6, "SLINFO") == 0) {
        r.kind = SlReceived::Info;
        // The eighth header byte is a blank on the last INFO packet and '*' when more follow.
        r.lastInfo = header[7] == ' ';
        if (header[6] != ' ' || (header[7] != ' ' && header[7] != '*'))
            return false;
    } else {
        const std::string digits = header.substr(2, 6);
        if (digits.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            return false;
        // Six hexadecimal digits, so "00001F" gives 31.
        r.seq = uint32_t(std::stoul(digits, nullptr, 16));
    }
    r.record = buffer_.substr(8, 512);
    buffer_.erase(0, 520);
    *received = r;
    return true;
}

bool SeedLinkTestClient::info(const std::string& level, std::string* xml,
                              std::vector<SlReceived>* data) {
    if (!send("INFO " + level))
        return false;
    xml->clear();
    for (;;) {
        SlReceived r;
        if (!read(&r))
            return false;
        // With a null data pointer, a data packet falls through to the kind check below and fails
        // the call.
        if (r.kind == SlReceived::Data && data != nullptr) {
            data->push_back(r);
            continue;
        }
        SlDecoded d;
        if (r.kind != SlReceived::Info || !slDecode(r.record, &d))
            return false;
        *xml += d.text;
        if (r.lastInfo)
            return true;
    }
}

// Reads and discards what the server still sends until the end of the stream. Bytes already in
// buffer_ are left alone and do not affect the answer.
bool SeedLinkTestClient::closedByServer() {
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (fd_ < 0 || poll(&p, 1, timeoutMs_) != 1)
            return false;
        char chunk[8192];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        // A reset counts as closed too: the peer may drop the connection with unread data pending.
        if (got == 0 || (got < 0 && errno == ECONNRESET))
            return true;
        if (got < 0)
            return false;
    }
}

} // namespace testsupport
