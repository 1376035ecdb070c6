// Encoding and sending requests.
#include "util/util.h"
#include "xfer/xfer_private.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace xferimpl;

namespace {

// Time on the wire: whole seconds (signed long) and microseconds (unsigned long) of t, rounded
// to the nearest microsecond: a double holds a time such as 100.175 as 100.17499999..., and
// truncating it would move a window's end before the sample at exactly that time, which the
// server would then not send. The seconds are taken with floor (the truncation of every time
// after 1970) so that the microseconds stay non-negative for earlier times too; times beyond
// the 32-bit range are clamped to it.
void splitTime(double t, int32_t* sec, uint32_t* usec) {
    if (!std::isfinite(t)) {
        t = 0.0;
    }
    const double whole = std::floor(t);
    if (whole < -2147483648.0) {
        *sec = INT32_MIN;
        *usec = 0;
    } else if (whole > 2147483647.0) {
        *sec = INT32_MAX;
        *usec = 999999;
    } else {
        const auto micro = static_cast<uint32_t>(std::llround((t - whole) * 1000000.0));
        const bool carry = micro >= 1000000 && whole < 2147483647.0;
        *sec = static_cast<int32_t>(whole) + (carry ? 1 : 0);
        *usec = carry ? 0 : std::min<uint32_t>(micro, 999999);
    }
}

// Appends big-endian fields to a buffer whose room has been checked.
class Writer {
public:
    explicit Writer(uint8_t* buf) : start_(buf), p_(buf) {}
    void s16(int16_t v) { p_ += packU16(p_, static_cast<uint16_t>(v)); }
    void s32(int32_t v) { p_ += packU32(p_, static_cast<uint32_t>(v)); }
    void name(const char* n) { p_ += packBytes(p_, n, XFER_NAMLEN); }
    void time(double t) {
        int32_t sec = 0;
        uint32_t usec = 0;
        splitTime(t, &sec, &usec);
        s32(sec);
        p_ += packU32(p_, usec);
    }
    int length() const { return static_cast<int>(p_ - start_); }

private:
    uint8_t* start_;
    uint8_t* p_;
};

constexpr size_t kHeaderLen = 22;  // protocol ... clientFlag
constexpr size_t kWavHeadLen = 8;  // format, compress, option, nsta
constexpr size_t kStationLen = 10; // name, nchn
constexpr size_t kChannelLen = 24; // name, beg, end

// The body length of req, or 0 when its counts are outside the limits.
size_t encodedLength(const XferRequest* req) {
    if (req->type != XFER_WAVREQ) {
        return kHeaderLen;
    }
    const XferWavRequest& wav = req->wav;
    if (wav.nsta < 0 || wav.nsta > XFER_MAXSTA) {
        return 0;
    }
    size_t len = kHeaderLen + kWavHeadLen;
    for (int i = 0; i < wav.nsta; ++i) {
        const int nchn = wav.sta[i].nchn;
        if (nchn < 0 || nchn > XFER_MAXCHN) {
            return 0;
        }
        len += kStationLen + kChannelLen * static_cast<size_t>(nchn);
    }
    return len;
}

void encodeWav(Writer& w, const XferWavRequest& wav) {
    w.s16(wav.format);
    w.s16(wav.compress);
    w.s16(wav.option);
    w.s16(static_cast<int16_t>(wav.nsta));
    for (int i = 0; i < wav.nsta; ++i) {
        const XferStaRequest& sta = wav.sta[i];
        w.name(sta.name);
        w.s16(static_cast<int16_t>(sta.nchn));
        for (int k = 0; k < sta.nchn; ++k) {
            w.name(sta.chn[k].name);
            w.time(sta.chn[k].beg);
            w.time(sta.chn[k].end);
        }
    }
}

} // namespace

int xfer_EncodeReq(uint8_t* buf, size_t size, const XferRequest* req) {
    if (buf == nullptr || req == nullptr) {
        return fail(XFER_ELIMIT);
    }
    if (req->protocol != XFER_PROTOCOL) {
        return fail(XFER_EPROTOCOL);
    }
    if (req->type != XFER_CNFREQ && req->type != XFER_WAVREQ) {
        return fail(XFER_EREQUEST);
    }
    const size_t need = encodedLength(req);
    if (need == 0 || need > size) {
        utilLog(1, "%s: request of %d stations does not fit the limits", "xfer_EncodeReq",
                req->wav.nsta);
        return fail(XFER_ELIMIT);
    }
    Writer w(buf);
    w.s16(req->protocol);
    w.s32(req->type);
    w.s16(req->timeout);
    w.s32(req->sndbuf);
    w.s32(req->rcvbuf);
    w.s32(req->clientPid);
    w.s16(req->clientFlag);
    if (req->type == XFER_WAVREQ) {
        encodeWav(w, req->wav);
    }
    return w.length();
}

int xfer_SendReq(int sd, const XferRequest* req, const XferParams* params) {
    std::vector<uint8_t> buf(4 + XFER_MAXREQ);
    const int len = xfer_EncodeReq(buf.data() + 4, XFER_MAXREQ, req);
    if (len < 0) {
        return -1;
    }
    return xfer_SendMsg(sd, buf.data(), len, params);
}
