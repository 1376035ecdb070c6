// Bringing waveform packet data to their uncompressed, host-order form.
#include "ida/ida.h"
#include "util/util.h"
#include "xfer/xfer_private.h"

#include <cstring>

using namespace xferimpl;

namespace {

// Converts packet data in place, choosing the path from the packet format. Gen1 packets are
// checked against their channel's configuration entry and then byte-swapped or expanded; ida
// packets are rebuilt by the IDA routines; seed and raw packets pass through untouched. A finished
// conversion also updates comp and nbyte, so that the packet's fields describe the bytes it now
// holds.
const char* const kFn = "xfer_Decompress";

// The channel a gen1 packet names, or null (logged) when its indices lie outside cnf.
const XferChnConfig* gen1Channel(const XferGen1& p, const XferConfig* cnf) {
    // The station index is tested first because the channel limit is read from that station's
    // entry.
    if (p.sta < 0 || p.sta >= cnf->nsta || p.chn < 0 || p.chn >= cnf->sta[p.sta].nchn) {
        utilLog(1, "%s: station/channel index out of range (sta=%d, chn=%d)", kFn, p.sta, p.chn);
        return nullptr;
    }
    return &cnf->sta[p.sta].chn[p.chn];
}

void swapToHost(uint8_t* data, int nsamp, int wrdsiz) {
    const size_t n = static_cast<size_t>(nsamp);
    if (wrdsiz == 2) {
        swap16Array(data, n);
    } else if (wrdsiz == 4) {
        swap32Array(data, n);
    } else {
        swap64Array(data, n);
    }
}

// Decodes nsamp compressed samples of wrdsiz bytes from the packet's nbyte data bytes.
int expand(XferGen1* p, int wrdsiz) {
    const size_t n = static_cast<size_t>(p->nsamp);
    const size_t len = static_cast<size_t>(p->nbyte);
    long used = 0;
    if (wrdsiz == 4) {
        // The caller limits nsamp to XFER_MAXDAT / wrdsiz, here 2048, which is exactly what out
        // holds. Decoding goes through out because the compressed input still occupies p->data.
        int32_t out[XFER_MAXDAT / 4];
        used = idaDecompress32(out, p->data, len, n, nullptr);
        std::memcpy(p->data, out, n * 4);
    } else {
        int16_t out[XFER_MAXDAT / 2];
        used = idaDecompress16(out, p->data, len, n, nullptr);
        std::memcpy(p->data, out, n * 2);
    }
    if (used < 0) {
        utilLog(1, "%s: compressed data ends before %d samples", kFn, p->nsamp);
        return fail(XFER_EINVAL);
    }
    return 0;
}

int decompressGen1(XferGen1* p, const XferConfig* cnf) {
    if (cnf->format != XFER_CNFGEN1 && cnf->format != XFER_CNFNRTS) {
        utilLog(1, "%s: unsupported configuration format code %d", kFn, cnf->format);
        return fail(XFER_EFORMAT);
    }
    const XferChnConfig* chn = gen1Channel(*p, cnf);
    if (chn == nullptr) {
        return fail(XFER_EINVAL);
    }
    const int wrdsiz = chn->wrdsiz;
    if (wrdsiz != 2 && wrdsiz != 4 && wrdsiz != 8) {
        utilLog(1, "%s: unexpected wrdsiz `%d'", kFn, wrdsiz);
        return fail(XFER_EINVAL);
    }
    // Dividing the limit avoids an overflowing product and keeps nsamp * wrdsiz within XFER_MAXDAT
    // below: with 4-byte samples, 2048 pass and 2049 fail.
    if (p->nsamp < 0 || p->nsamp > XFER_MAXDAT / wrdsiz) {
        utilLog(1, "%s: %d samples of %d bytes overflow the data area", kFn, p->nsamp, wrdsiz);
        return fail(XFER_EINVAL);
    }
    // Samples of 8 bytes are taken as uncompressed whatever comp says, since expand decodes only
    // 2- and 4-byte words.
    const int comp = wrdsiz == 8 ? 0 : p->comp;
    if (comp == 0) {
        if (p->nsamp * wrdsiz > p->nbyte) {
            utilLog(1, "%s: %d samples of %d bytes in %d data bytes", kFn, p->nsamp, wrdsiz,
                    p->nbyte);
            return fail(XFER_EINVAL);
        }
        // The byte order comes from the configuration and nothing in the packet records a swap, so
        // this must run once per packet: a second call would swap the samples back.
        if (chn->order != nativeByteOrder()) {
            swapToHost(p->data, p->nsamp, wrdsiz);
        }
    } else if (comp == 1) {
        if (expand(p, wrdsiz) != 0) {
            return -1;
        }
    } else {
        utilLog(1, "%s: unrecognized compression code %d", kFn, p->comp);
        return fail(XFER_EINVAL);
    }
    p->comp = 0;
    // Bytes beyond the samples are dropped from the count: 100 samples of 4 bytes leave nbyte at
    // 400 even if 512 arrived.
    p->nbyte = p->nsamp * wrdsiz;
    return 0;
}

// Rebuilds a compressed IDA packet; the result must fit the packet's data area.
int decompressIda(XferIda* p) {
    if (p->comp == 0) {
        return 0;
    }
    int comp = p->comp;
    size_t outLen = 0;
    const uint8_t* out = nullptr;
    const size_t len = static_cast<size_t>(p->nbyte);
    IdaContext ctx;
    if (p->rev == 10) {
        out = ida10_decompress(p->data, len, &comp, &outLen);
    } else if (idaInitContext(&ctx, p->rev)) {
        out = idaN_decompress(&ctx, p->data, len, &comp, &outLen);
    }
    if (out == nullptr) {
        utilLog(1, "%s: ida_decompress failed", kFn);
        return fail(XFER_EINVAL);
    }
    if (outLen > sizeof p->data) {
        utilLog(1, "%s: rebuilt ida packet of %zu bytes exceeds %d", kFn, outLen, XFER_MAXDAT);
        return fail(XFER_EINVAL);
    }
    // Unlike memcpy, memmove stays correct even if out points into p->data.
    std::memmove(p->data, out, outLen);
    p->nbyte = static_cast<int32_t>(outLen);
    p->comp = static_cast<int16_t>(comp);
    return 0;
}

} // namespace

int xfer_Decompress(XferPacket* pkt, const XferConfig* cnf) {
    if (pkt == nullptr || cnf == nullptr) {
        return fail(XFER_EINVAL);
    }
    switch (pkt->format) {
    case XFER_WAVGEN1:
        return decompressGen1(&pkt->gen1, cnf);
    case XFER_WAVIDA:
        return decompressIda(&pkt->ida);
    case XFER_WAVSEED:
    case XFER_WAVRAW:
        return 0;
    default:
        utilLog(1, "%s: unsupported waveform format", kFn);
        return fail(XFER_EFORMAT);
    }
}
