// Receiving and decoding waveform messages.
#include "util/util.h"
#include "xfer/xfer_private.h"

using namespace xferimpl;

namespace {

// Reads nbyte and then nbyte data bytes into data, checking nbyte against the format's limit
// (named limitName in the log) and against what the message still holds.
int readData(Cursor& c, int32_t* nbyte, uint8_t* data, int limit, const char* limitName,
             const char* format) {
    static const char* fn = "xfer_DecodeWav";
    *nbyte = c.s32();
    if (!c.ok()) {
        return truncated(fn);
    }
    if (*nbyte > limit) {
        utilLog(1, "%s: increase %s (%d) to %d", fn, limitName, limit, *nbyte);
        return fail(XFER_ELIMIT);
    }
    if (*nbyte < 0) {
        utilLog(1, "%s: illegal %s.nbyte %d", fn, format, *nbyte);
        return fail(XFER_EINVAL);
    }
    return c.bytes(data, static_cast<size_t>(*nbyte)) ? 0 : truncated(fn);
}

int decodeGen1(Cursor& c, XferGen1* p) {
    p->sta = c.s16();
    p->chn = c.s16();
    p->tofs = c.time();
    p->flag = c.s16();
    p->comp = c.s16();
    p->nsamp = c.s32();
    return readData(c, &p->nbyte, p->data, XFER_MAXDAT, "XFER_MAXDAT", "gen1");
}

int decodeIda(Cursor& c, XferIda* p) {
    p->rev = c.s16();
    p->comp = c.s16();
    return readData(c, &p->nbyte, p->data, XFER_MAXDAT, "XFER_MAXDAT", "ida");
}

} // namespace

int xfer_DecodeWav(const XferConfig* cnf, XferPacket* pkt, const uint8_t* body, int len) {
    if (cnf == nullptr || pkt == nullptr || body == nullptr || len < 0) {
        return fail(XFER_EINVAL);
    }
    Cursor c(body, body + len);
    pkt->format = c.s16();
    if (!c.ok()) {
        return truncated("xfer_DecodeWav");
    }
    int r = 0;
    switch (pkt->format) {
    case XFER_WAVGEN1:
        r = decodeGen1(c, &pkt->gen1);
        break;
    case XFER_WAVSEED:
        r = readData(c, &pkt->seed.nbyte, pkt->seed.data, SEED_PAKLEN, "SEED_PAKLEN", "seed");
        break;
    case XFER_WAVRAW:
        r = readData(c, &pkt->raw.nbyte, pkt->raw.data, XFER_MAXDAT, "XFER_MAXDAT", "raw");
        break;
    case XFER_WAVIDA:
        r = decodeIda(c, &pkt->ida);
        break;
    default:
        utilLog(1, "%s: unsupported waveform format code %d", "xfer_DecodeWav", pkt->format);
        return fail(XFER_EFORMAT);
    }
    return r != 0 ? -1 : xfer_Decompress(pkt, cnf);
}

int Xfer_RecvWav(int sd, const XferConfig* cnf, XferPacket* pkt, const XferParams* params) {
    const XferParams& p = paramsOrDefault(params);
    uint8_t* buf = recvBuffer();
    for (;;) {
        int len = 0;
        if (xfer_RecvMsg(sd, buf, XFER_BUFLEN, &len, &p) != 0) {
            return -1;
        }
        if (len > 0) {
            if (xfer_DecodeWav(cnf, pkt, buf, len) == 0) {
                pkt->msgBytes = len + 4;
                return 0;
            }
            // The message came whole, so the next one can still be read: a record the client
            // cannot take is passed over, and what it held shows up as a gap.
            utilLog(1, "Xfer_RecvWav: waveform record skipped: %s", Xfer_ErrStr());
            continue;
        }
        int32_t code = 0;
        if (recvBreakCode(sd, p, &code) != 0) {
            return -1;
        }
        if (code == XFER_FINISHED) {
            xferErrno = 0;
            return 1;
        }
        if (code != XFER_HEARTBEAT) {
            return fail(code);
        }
        utilLog(2, "HEARTBEAT received");
    }
}
