// Encoding of the simulated server's IACP frames and handshake replies.
#include "tools/nrtssim/IacpWire.h"

namespace nrtssim {

// Builds IACP bytes from plain structs: small helpers fill an OutFrame or a HandshakeReply, and
// the two encoders serialise them. An encoded reply is itself only a payload, which still has to
// be put in a frame and passed through encodeFrame(). Declared counts and lengths follow the real
// contents unless an optional overrides them.
uint32_t readU32(const Bytes& bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) << 24 |
           static_cast<uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<uint32_t>(bytes[offset + 2]) << 8 | static_cast<uint32_t>(bytes[offset + 3]);
}

// The field order is the wire order. A frame without payload or signature comes to 24 bytes: 16 up
// to the payload length, then 8 for the signature id and length. cutAfter is not applied here.
Bytes encodeFrame(const OutFrame& frame, uint32_t seqno) {
    Bytes out;
    appendText(&out, frame.tag, 4);
    appendU32(&out, frame.seqno.value_or(seqno));
    appendU32(&out, frame.type);
    appendU32(&out, frame.length.value_or(static_cast<uint32_t>(frame.payload.size())));
    out.insert(out.end(), frame.payload.begin(), frame.payload.end());
    appendU32(&out, frame.sigId);
    appendU32(&out, frame.sigLength.value_or(static_cast<uint32_t>(frame.signature.size())));
    out.insert(out.end(), frame.signature.begin(), frame.signature.end());
    return out;
}

OutFrame heartbeatFrame() {
    OutFrame frame;
    frame.type = kIacpHeartbeat;
    return frame;
}

OutFrame u32Frame(uint32_t type, uint32_t value) {
    OutFrame frame;
    frame.type = type;
    appendU32(&frame.payload, value);
    return frame;
}

OutFrame alertFrame(uint32_t code) {
    return u32Frame(kIacpAlert, code);
}

HsParam hsU32(uint32_t type, uint32_t value) {
    HsParam param;
    param.type = type;
    param.length = 4;
    appendU32(&param.value, value);
    return param;
}

HandshakeReply HandshakeReply::standard(uint32_t pid, uint32_t timeoutMs, uint32_t sndbuf,
                                        uint32_t rcvbuf) {
    HandshakeReply reply;
    reply.params = {hsU32(kHsPid, pid), hsU32(kHsTimeout, timeoutMs), hsU32(kHsSndbuf, sndbuf),
                    hsU32(kHsRcvbuf, rcvbuf)};
    return reply;
}

Bytes HandshakeReply::encode() const {
    Bytes out;
    appendU32(&out, count.value_or(static_cast<uint32_t>(params.size())));
    // Each length is written as declared, even if it disagrees with the value's size. Four honest
    // u32 parameters encode to 4 + 4 * 12 = 52 bytes.
    for (const HsParam& param : params) {
        appendU32(&out, param.type);
        appendU32(&out, param.length);
        out.insert(out.end(), param.value.begin(), param.value.end());
    }
    return out;
}

} // namespace nrtssim
