// Packet records of the retrieval job and their image in its temporary file.
#include "util/util.h"
#include "xfer/xfer_private.h"

#include <cstring>

using namespace xferimpl;

namespace {

// Calls fn(address, size) for each header field of rec in image order; writing and reading
// share this one description of the layout.
template <typename Record, typename Fn> void eachField(Record& rec, Fn fn) {
    // The order must match XferRecordField, because a position in this list becomes the reported
    // field number. The sizes must add up to XFER_RECHDRLEN: names 24, floats 36, times 16 and
    // integers 12 make 88.
    fn(rec.sta.name, XFER_NAMLEN);
    fn(&rec.sta.lat, 4);
    fn(&rec.sta.lon, 4);
    fn(&rec.sta.elev, 4);
    fn(&rec.sta.depth, 4);
    fn(rec.chn.name, XFER_NAMLEN);
    fn(rec.chn.instype, XFER_NAMLEN);
    fn(&rec.chn.sint, 4);
    fn(&rec.chn.calib, 4);
    fn(&rec.chn.calper, 4);
    fn(&rec.chn.vang, 4);
    fn(&rec.chn.hang, 4);
    fn(&rec.tofs, 8);
    fn(&rec.tols, 8);
    fn(&rec.flag, 4);
    fn(&rec.nsamp, 4);
    fn(&rec.sintUs, 4);
}

// Minus the number of the first field of the image that does not lie whole within its first
// done bytes.
int firstShortField(const XferRecord& rec, size_t done) {
    size_t end = 0;
    int k = 0;
    int found = 0;
    eachField(rec, [&](const void*, size_t n) {
        ++k;
        end += n;
        // With 10 bytes done, the station name ends at 8 and lat at 12, so lat, field 2, is the
        // first one short.
        if (found == 0 && done < end) {
            found = k;
        }
    });
    // When the header fields are all whole, the shortfall lies in the samples.
    return found != 0 ? -found : -XFER_REC_DATA;
}

bool validCount(int32_t nsamp) {
    return nsamp >= 0 && nsamp <= XFER_MAXRECSAMP;
}

void copyName(char* dst, const char* src) {
    std::memcpy(dst, src, XFER_NAMLEN);
    dst[XFER_NAMLEN - 1] = '\0';
}

} // namespace

// This compares the constant with 88, not with the list in eachField, so a change to the fields
// needs both brought into line.
static_assert(XFER_RECHDRLEN == 88, "record image header");

int xferMakeRecord(const XferConfig* cnf, const XferPacket* pkt, XferRecord* rec) {
    if (cnf == nullptr || pkt == nullptr || rec == nullptr || pkt->format != XFER_WAVGEN1) {
        return fail(XFER_EINVAL);
    }
    const XferGen1& p = pkt->gen1;
    if (p.sta < 0 || p.sta >= cnf->nsta || p.chn < 0 || p.chn >= cnf->sta[p.sta].nchn) {
        return fail(XFER_EINVAL);
    }
    const XferStaConfig& sta = cnf->sta[p.sta];
    const XferChnConfig& chn = sta.chn[p.chn];
    const int wrdsiz = chn.wrdsiz;
    if ((wrdsiz != 2 && wrdsiz != 4) || p.nsamp < 0 || p.nsamp * wrdsiz > p.nbyte ||
        p.nbyte > XFER_MAXDAT) {
        return fail(XFER_EINVAL);
    }
    copyName(rec->sta.name, sta.name);
    rec->sta.lat = sta.lat;
    rec->sta.lon = sta.lon;
    rec->sta.elev = sta.elev;
    rec->sta.depth = sta.depth;
    copyName(rec->chn.name, chn.name);
    copyName(rec->chn.instype, chn.instype);
    rec->chn.sint = chn.sint;
    rec->chn.calib = chn.calib;
    rec->chn.calper = chn.calper;
    rec->chn.vang = chn.vang;
    rec->chn.hang = chn.hang;
    rec->sintUs = chn.sintUs;
    rec->tofs = p.tofs;
    // The samples span nsamp - 1 intervals: 101 samples at 10000 microseconds from tofs 50 end at
    // 51. An empty packet is given its start time, as the formula would put its end one interval
    // earlier.
    rec->tols = p.nsamp > 0 ? p.tofs + chn.sintUs * 1.0e-6 * (p.nsamp - 1) : p.tofs;
    rec->flag = p.flag;
    rec->nsamp = p.nsamp;
    if (wrdsiz == 4) {
        std::memcpy(rec->data, p.data, static_cast<size_t>(p.nsamp) * 4);
    } else {
        for (int i = 0; i < p.nsamp; ++i) {
            int16_t s = 0;
            // The data area is a byte array, so each sample is copied out instead of being read
            // through a cast pointer. The assignment below then keeps the sign: the bits 0xFFFF
            // become -1.
            std::memcpy(&s, p.data + 2 * i, 2);
            rec->data[i] = s;
        }
    }
    return 0;
}

int xferWriteRecord(FILE* fp, const XferRecord* rec) {
    if (fp == nullptr || rec == nullptr || !validCount(rec->nsamp)) {
        return -XFER_REC_NSAMP;
    }
    // Header and samples are gathered into one image so that the count from a single fwrite is
    // enough for firstShortField to find where writing stopped.
    uint8_t image[XFER_RECHDRLEN + sizeof rec->data];
    uint8_t* p = image;
    eachField(*rec, [&p](const void* field, size_t n) {
        std::memcpy(p, field, n);
        p += n;
    });
    // Only the samples in use are written: 100 of them make 88 + 400 = 488 bytes.
    const size_t total = XFER_RECHDRLEN + static_cast<size_t>(rec->nsamp) * 4;
    std::memcpy(image + XFER_RECHDRLEN, rec->data, total - XFER_RECHDRLEN);
    const size_t written = std::fwrite(image, 1, total, fp);
    return written == total ? 0 : firstShortField(*rec, written);
}

int xferReadRecord(FILE* fp, XferRecord* rec) {
    if (fp == nullptr || rec == nullptr) {
        return -XFER_REC_STANAME;
    }
    uint8_t header[XFER_RECHDRLEN];
    const size_t got = std::fread(header, 1, sizeof header, fp);
    if (got < sizeof header) {
        // Here rec is still unchanged. With got at 0 the first field is the one reported, which is
        // how the end of the file shows.
        return firstShortField(*rec, got);
    }
    const uint8_t* p = header;
    eachField(*rec, [&p](void* field, size_t n) {
        std::memcpy(field, p, n);
        p += n;
    });
    // The names come straight from the file, so their last byte is forced to a terminator before
    // they are used as strings.
    rec->sta.name[XFER_NAMLEN - 1] = '\0';
    rec->chn.name[XFER_NAMLEN - 1] = '\0';
    rec->chn.instype[XFER_NAMLEN - 1] = '\0';
    // The count must be checked before it sizes the read below, since rec->data holds
    // XFER_MAXRECSAMP samples.
    if (!validCount(rec->nsamp)) {
        return -XFER_REC_NSAMP;
    }
    const size_t bytes = static_cast<size_t>(rec->nsamp) * 4;
    // A record of 0 samples asks for 0 bytes, gets 0 and succeeds.
    return std::fread(rec->data, 1, bytes, fp) == bytes ? 0 : -XFER_REC_DATA;
}
