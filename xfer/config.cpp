// Receiving and decoding the configuration answer.
#include "util/util.h"
#include "xfer/xfer_private.h"

using namespace xferimpl;

namespace {

// The sample interval in seconds, rounded half up to whole milliseconds.
float roundedInterval(int32_t sintUs) {
    // Widened to 64 bits so that adding 500 cannot overflow.
    const int64_t us = static_cast<int64_t>(sintUs) + 500;
    // Integer division truncates towards zero, so negative values take the second branch to round
    // down: 10500 gives 11 ms, 10499 gives 10, and -1500 gives -1.
    const int64_t ms = us >= 0 ? us / 1000 : -((-us + 999) / 1000);
    return static_cast<float>(ms) / 1000.0f;
}

void logStation(const XferStaConfig* sta) {
    static const char* fn = "xfer_DecodeStaCnf";
    utilLog(3, "%s: name = %s", fn, sta->name);
    utilLog(3, "%s: lat = %.3f", fn, sta->lat);
    utilLog(3, "%s: lon = %.3f", fn, sta->lon);
    utilLog(3, "%s: elev = %.3f", fn, sta->elev);
    utilLog(3, "%s: depth = %.3f", fn, sta->depth);
}

// factor comes separately because the channel keeps only the calib already divided by it.
void logChannel(const XferChnConfig* chn, int32_t factor) {
    static const char* fn = "xfer_DecodeChnCnf";
    char beg[UTIL_ATTODT_BUFLEN];
    char end[UTIL_ATTODT_BUFLEN];
    utilLog(3, "%s: name = %s", fn, chn->name);
    utilLog(3, "%s: instype = %s", fn, chn->instype);
    utilLog(3, "%s: wrdsiz = %d", fn, chn->wrdsiz);
    utilLog(3, "%s: order = 0x%08x", fn, chn->order);
    utilLog(3, "%s: sint = %.3f", fn, chn->sint);
    utilLog(3, "%s: factor = %ld", fn, static_cast<long>(factor));
    utilLog(3, "%s: calib = %.3f", fn, chn->calib);
    utilLog(3, "%s: calper = %.3f", fn, chn->calper);
    utilLog(3, "%s: vang = %.3f", fn, chn->vang);
    utilLog(3, "%s: hang = %.3f", fn, chn->hang);
    utilLog(3, "%s: beg = %s", fn, utilAttodt(chn->beg, 0, beg));
    utilLog(3, "%s: end = %s", fn, utilAttodt(chn->end, 0, end));
    utilLog(3, "%s: type = %hd", fn, chn->type);
    utilLog(3, "%s: hlen = %hd", fn, chn->hlen);
    utilLog(3, "%s: dlen = %hd", fn, chn->dlen);
    utilLog(3, "%s: nrec = %ld", fn, static_cast<long>(chn->nrec));
    utilLog(3, "%s: nhide = %ld", fn, static_cast<long>(chn->nhide));
    utilLog(3, "%s: latency = %ld", fn, static_cast<long>(chn->latency));
}

bool knownFormat(int format) {
    return format == XFER_CNFGEN1 || format == XFER_CNFNRTS;
}

} // namespace

int xfer_DecodeChnCnf(XferChnConfig* chn, int format, const uint8_t** ptr, const uint8_t* end) {
    if (!knownFormat(format)) {
        return fail(XFER_EFORMAT);
    }
    // Reads go through a local cursor and *ptr moves only on success, so after a failure the
    // caller's position is unchanged, though chn may be partly written.
    Cursor c(*ptr, end);
    c.name(chn->name);
    c.name(chn->instype);
    chn->wrdsiz = c.s16();
    chn->order = c.u32();
    chn->sintUs = c.s32();
    chn->sint = roundedInterval(chn->sintUs);
    // The reads must stay in this order, as each takes the next field of the message. factor comes
    // before calib: a factor of 2 and a calib of 3 give 1.5.
    const int32_t factor = c.s32();
    const int32_t calib = c.s32();
    // A factor of 0 would make calib infinite; such a channel gets calib 0.
    chn->calib = factor != 0 ? static_cast<float>(static_cast<double>(calib) / factor) : 0.0f;
    // These arrive as scaled integers: calper in units of 1/100000, the angles in units of
    // 1/1000000, so 90000000 becomes 90.0.
    chn->calper = static_cast<float>(c.s32() / 100000.0);
    chn->vang = static_cast<float>(c.s32() / 1000000.0);
    chn->hang = static_cast<float>(c.s32() / 1000000.0);
    chn->beg = c.time();
    chn->end = c.time();
    // In the other format the channel stops at its end time, and these six fields keep what the
    // caller's struct held.
    if (format == XFER_CNFNRTS) {
        chn->type = c.s16();
        chn->hlen = c.s16();
        chn->dlen = c.s16();
        chn->nrec = c.s32();
        chn->nhide = c.s32();
        chn->latency = c.s32();
    }
    // One check after the last read covers all of them, before anything is logged or *ptr moves.
    if (!c.ok()) {
        return truncated("xfer_DecodeChnCnf");
    }
    if (format == XFER_CNFNRTS) {
        logChannel(chn, factor);
    }
    *ptr = c.pos();
    return 0;
}

int xfer_DecodeStaCnf(XferStaConfig* sta, int format, const uint8_t** ptr, const uint8_t* end) {
    if (!knownFormat(format)) {
        return fail(XFER_EFORMAT);
    }
    Cursor c(*ptr, end);
    c.name(sta->name);
    sta->lat = static_cast<float>(c.s32() / 1000000.0);
    sta->lon = static_cast<float>(c.s32() / 1000000.0);
    sta->elev = static_cast<float>(c.s32() / 1000000.0);
    sta->depth = static_cast<float>(c.s32() / 1000000.0);
    const int nchn = c.s16();
    // nchn means something only if the header was complete, so truncation is checked before its
    // range.
    if (!c.ok()) {
        return truncated("xfer_DecodeStaCnf");
    }
    if (format == XFER_CNFNRTS) {
        logStation(sta);
    }
    // Both range checks come before the loop that uses the count to index sta->chn.
    if (nchn > XFER_MAXCHN) {
        utilLog(1, "%s: increase XFER_MAXCHN (%d) to %d", "xfer_DecodeStaCnf", XFER_MAXCHN, nchn);
        return fail(XFER_ELIMIT);
    }
    if (nchn < 0) {
        utilLog(1, "%s: illegal nchn %d", "xfer_DecodeStaCnf", nchn);
        return fail(XFER_EINVAL);
    }
    // The count grows with each decoded channel, so a failed decoding never claims more.
    sta->nchn = 0;
    const uint8_t* p = c.pos();
    for (int k = 0; k < nchn; ++k) {
        // Each call advances p past one channel. On failure its error code stands and *ptr is left
        // alone, though the channels before it stay counted.
        if (xfer_DecodeChnCnf(&sta->chn[k], format, &p, end) != 0) {
            return -1;
        }
        sta->nchn = k + 1;
    }
    *ptr = p;
    return 0;
}

int xfer_DecodeCnf(XferConfig* cnf, const uint8_t* body, int len) {
    if (cnf == nullptr || body == nullptr || len < 0) {
        return fail(XFER_EINVAL);
    }
    const uint8_t* end = body + len;
    Cursor c(body, end);
    // Set before the first read, so nsta counts just the stations decoded in full: if the second
    // of three is cut short, it ends as 1.
    cnf->nsta = 0;
    cnf->format = c.s16();
    // A body too short to hold the code is left to the truncation check below instead of being
    // reported as an unknown format.
    if (c.ok() && !knownFormat(cnf->format)) {
        utilLog(1, "%s: unsupported configuration format code %d", "xfer_DecodeCnf", cnf->format);
        return fail(XFER_EFORMAT);
    }
    cnf->reserved = c.s32();
    const int nsta = c.s16();
    if (!c.ok()) {
        return truncated("xfer_DecodeCnf");
    }
    if (nsta > XFER_MAXSTA) {
        utilLog(1, "%s: increase XFER_MAXSTA (%d) to %d", "xfer_DecodeCnf", XFER_MAXSTA, nsta);
        return fail(XFER_ELIMIT);
    }
    if (nsta < 0) {
        utilLog(1, "%s: illegal nsta %d", "xfer_DecodeCnf", nsta);
        return fail(XFER_EINVAL);
    }
    const uint8_t* p = c.pos();
    for (int i = 0; i < nsta; ++i) {
        if (xfer_DecodeStaCnf(&cnf->sta[i], cnf->format, &p, end) != 0) {
            return -1;
        }
        cnf->nsta = i + 1;
    }
    // Bytes after the last station are ignored: p is not compared with end.
    return 0;
}

int xfer_RecvCnf(int sd, XferConfig* cnf, const XferParams* params) {
    const XferParams& p = paramsOrDefault(params);
    uint8_t* buf = recvBuffer();
    int len = 0;
    if (xfer_RecvMsg(sd, buf, XFER_BUFLEN, &len, &p) != 0) {
        return -1;
    }
    // A message with content is the configuration. After an empty one a break code is received,
    // which becomes the error of this call.
    if (len > 0) {
        return xfer_DecodeCnf(cnf, buf, len);
    }
    int32_t code = 0;
    if (recvBreakCode(sd, p, &code) != 0) {
        return -1;
    }
    return fail(code);
}
