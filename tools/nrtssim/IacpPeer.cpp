// The simulated server's end of an IACP connection.
#include "tools/nrtssim/IacpPeer.h"

#include "util/util.h"

#include <cerrno>
#include <cstring>

namespace nrtssim {

// Turns a socket into whole frames and back. receive() appends whatever arrives to pending_,
// takeFrame() cuts complete frames off its front, and readFrame() alternates the two until it has
// a frame, meets bad framing or gets no more data. Outgoing frames collect in queued_ until
// writeFrame(), writeBytes() or a full batch has sendQueued() push them out. When there is a
// record, the constructor opens an entry in it, and conn_ is the index under which bytes, frames
// and send calls are logged.
IacpPeer::IacpPeer(int fd, SessionRecord* record, int ioTimeoutMs)
    : fd_(fd), record_(record), ioTimeoutMs_(ioTimeoutMs) {
    if (record_ != nullptr)
        conn_ = record_->begin();
}

IacpPeer::~IacpPeer() {
    if (record_ != nullptr)
        record_->finish(conn_);
}

bool IacpPeer::receive(int timeoutMs) {
    if (gone_)
        return false;
    int ready = netWaitReadable(fd_, timeoutMs);
    if (ready <= 0) {
        // Mere silence leaves gone_ unset, so a caller may wait again; only a failed wait marks
        // the client as gone.
        gone_ = ready < 0;
        return false;
    }
    uint8_t buf[4096];
    long n = netRecv(fd_, buf, sizeof(buf));
    if (n <= 0) {
        // Nothing was read but the connection still stands, so true sends the caller back to
        // waiting.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return true;
        gone_ = true;
        return false;
    }
    pending_.insert(pending_.end(), buf, buf + n);
    if (record_ != nullptr)
        record_->appendRaw(conn_, buf, static_cast<size_t>(n));
    return true;
}

IacpPeer::Parse IacpPeer::takeFrame(WireFrame* out) {
    if (pending_.size() < kPreambleLen)
        return Parse::More;
    if (std::memcmp(pending_.data(), "IACP", 4) != 0)
        return Parse::Bad;
    // Each declared length is checked as soon as its field is in, before waiting for the bytes it
    // announces. A 4-byte payload without signature puts the signature preamble at 20 and the
    // frame's end at 28.
    const uint32_t length = readU32(pending_, 12);
    if (length > kMaxPayload)
        return Parse::Bad;
    const size_t sigAt = kPreambleLen + length;
    if (pending_.size() < sigAt + kSigPreambleLen)
        return Parse::More;
    const uint32_t sigLength = readU32(pending_, sigAt + 4);
    if (sigLength > kMaxPayload)
        return Parse::Bad;
    const size_t total = sigAt + kSigPreambleLen + sigLength;
    if (pending_.size() < total)
        return Parse::More;

    WireFrame frame;
    frame.seqno = readU32(pending_, 4);
    frame.type = readU32(pending_, 8);
    frame.payload.assign(pending_.begin() + kPreambleLen, pending_.begin() + sigAt);
    frame.sigId = readU32(pending_, sigAt);
    frame.signature.assign(pending_.begin() + sigAt + kSigPreambleLen, pending_.begin() + total);
    // Bytes of the next frame may already follow, so only this frame's are removed.
    pending_.erase(pending_.begin(), pending_.begin() + total);
    if (record_ != nullptr)
        record_->appendFrame(conn_, frame);
    *out = frame;
    return Parse::Done;
}

bool IacpPeer::readFrame(WireFrame* out) {
    for (;;) {
        Parse state = takeFrame(out);
        if (state != Parse::More)
            return state == Parse::Done;
        if (!receive(ioTimeoutMs_))
            return false;
    }
}

bool IacpPeer::queueFrame(const OutFrame& frame) {
    // The counter advances even when the frame carries its own sequence number.
    Bytes bytes = encodeFrame(frame, seqno_++);
    if (frame.cutAfter && *frame.cutAfter < bytes.size())
        bytes.resize(*frame.cutAfter);
    // With 60000 bytes queued, a 6000-byte frame would pass 65536, so the 60000 leave first and
    // the new frame waits. A single frame above the limit is still queued whole.
    if (!queued_.empty() && queued_.size() + bytes.size() > kBatchBytes && !sendQueued())
        return false;
    queued_.insert(queued_.end(), bytes.begin(), bytes.end());
    return true;
}

bool IacpPeer::writeFrame(const OutFrame& frame) {
    return queueFrame(frame) && sendQueued();
}

bool IacpPeer::writeBytes(const Bytes& bytes) {
    queued_.insert(queued_.end(), bytes.begin(), bytes.end());
    return sendQueued();
}

bool IacpPeer::sendQueued() {
    Bytes bytes;
    // The queue is emptied before sending, so bytes left over from a failed send are dropped, not
    // sent again later.
    bytes.swap(queued_);
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (netWaitWritable(fd_, ioTimeoutMs_) <= 0)
            return false;
        long n = netSend(fd_, bytes.data() + sent, bytes.size() - sent);
        if (record_ != nullptr)
            record_->countSend(conn_);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool IacpPeer::stall(int ms) {
    const int64_t deadline = utilMonotonicMsec() + ms;
    for (int64_t left = ms; left > 0; left = deadline - utilMonotonicMsec()) {
        // receive() is also false on plain silence, which is what a stall expects, so gone_
        // decides.
        if (!receive(static_cast<int>(left)) && gone_)
            return false;
    }
    return true;
}

bool IacpPeer::waitClose(int ms) {
    const int64_t deadline = utilMonotonicMsec() + ms;
    WireFrame frame;
    for (int64_t left = ms; left > 0 && !gone_; left = deadline - utilMonotonicMsec()) {
        while (takeFrame(&frame) == Parse::Done) {
        }
        receive(static_cast<int>(left));
    }
    // The last receive may have completed frames after the loop's own parse; this pass records
    // them.
    while (takeFrame(&frame) == Parse::Done) {
    }
    return gone_;
}

void IacpPeer::closeWrite() {
    netShutdown(fd_, NET_SHUT_WRITE);
}

} // namespace nrtssim
