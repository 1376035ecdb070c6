#include "tests/nrtssim/RawIsiClient.h"

#include "util/util.h"

#include <cstring>

namespace nrtssimtest {

using nrtssim::Bytes;

RawIsiClient::RawIsiClient(int port) {
    struct sockaddr_in addr {};
    fd_ = netCreateSocket();
    if (fd_ < 0)
        return;
    nrtssim::HandshakeReply hello = nrtssim::HandshakeReply::standard(1, 30000);
    RawFrame reply;
    if (!netResolveAddress(&addr, port, "127.0.0.1") || netConnect(fd_, &addr) != 0 ||
        !send(nrtssim::kIacpHandshake, hello.encode()) || !read(&reply) ||
        reply.type != nrtssim::kIacpHandshake)
        fd_ = netCloseSocket(fd_);
}

RawIsiClient::~RawIsiClient() {
    if (fd_ >= 0)
        netCloseSocket(fd_);
}

bool RawIsiClient::send(uint32_t type, const Bytes& payload) {
    nrtssim::OutFrame frame;
    frame.type = type;
    frame.payload = payload;
    const Bytes bytes = nrtssim::encodeFrame(frame, seqno_++);
    // netSend() may take only part of the frame, so the loop goes on from the first unsent byte.
    for (size_t sent = 0; sent < bytes.size();) {
        if (netWaitWritable(fd_, 10000) <= 0)
            return false;
        const long n = netSend(fd_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool RawIsiClient::requestData(uint32_t compress,
                               const std::vector<nrtssim::SimIsiTwind>& entries) {
    auto word = [](uint32_t value) {
        Bytes payload;
        nrtssim::appendU32(&payload, value);
        return payload;
    };
    // The && chain keeps the order of the frames and sends nothing more after the first failure.
    bool sent = send(nrtssim::kIsiFormat, word(nrtssim::kIsiFormatGeneric)) &&
                send(nrtssim::kIsiCompress, word(compress)) && send(nrtssim::kIsiPolicy, word(0));
    for (const nrtssim::SimIsiTwind& entry : entries)
        sent = sent && send(nrtssim::kIsiTwind, nrtssim::simIsiTwindPayload(entry));
    return sent && send(nrtssim::kIacpEnd, word(0));
}

bool RawIsiClient::fill(size_t n, int timeoutMs) {
    uint8_t buf[65536];
    while (pending_.size() - taken_ < n) {
        if (netWaitReadable(fd_, timeoutMs) <= 0)
            return false;
        const long got = netRecv(fd_, buf, sizeof buf);
        if (got <= 0)
            return false;
        // Used bytes are dropped just before new ones are added. This moves the data, so iterators
        // into pending_ do not survive a fill(), while offsets counted from taken_ still hold.
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(taken_));
        taken_ = 0;
        pending_.insert(pending_.end(), buf, buf + got);
    }
    return true;
}

bool RawIsiClient::read(RawFrame* frame, int timeoutMs) {
    constexpr size_t kMaxLength = 1u << 20;
    if (fd_ < 0 || !fill(nrtssim::kPreambleLen, timeoutMs) ||
        std::memcmp(pending_.data() + taken_, "IACP", 4) != 0)
        return false;
    const size_t length = nrtssim::readU32(pending_, taken_ + 12);
    const size_t sigAt = nrtssim::kPreambleLen + length;
    // The length is checked before the wait, so a broken one fails at once instead of waiting for
    // bytes that may not come.
    if (length > kMaxLength || !fill(sigAt + nrtssim::kSigPreambleLen, timeoutMs))
        return false;
    const size_t sigLength = nrtssim::readU32(pending_, taken_ + sigAt + 4);
    const size_t total = sigAt + nrtssim::kSigPreambleLen + sigLength;
    if (sigLength > kMaxLength || !fill(total, timeoutMs))
        return false;
    // Taken after the last fill(), which could have moved the buffer.
    const auto begin = pending_.begin() + static_cast<long>(taken_);
    frame->type = nrtssim::readU32(pending_, taken_ + 8);
    frame->bytes.assign(begin, begin + static_cast<long>(total));
    taken_ += total;
    return true;
}

// The frame of the wanted type is stored too, and on failure the frames read so far stay in the
// list.
bool RawIsiClient::readThrough(uint32_t type, std::vector<RawFrame>* frames) {
    RawFrame frame;
    while (read(&frame)) {
        if (frames != nullptr)
            frames->push_back(frame);
        if (frame.type == type)
            return true;
    }
    return false;
}

} // namespace nrtssimtest
