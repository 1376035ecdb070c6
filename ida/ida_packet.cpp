// Rebuilding uncompressed IDA packets from compressed ones.
#include "ida/ida.h"
#include "util/util.h"

#include <cerrno>
#include <cstring>

namespace {

// Samples of one packet, decoded in host order before they are stored in packet order. The
// buffers are per thread so that packets may be rebuilt on several threads at once.
union SampleBuffer {
    int32_t s32[IDA10_MAXSAMPLES];
    // Filled exactly by two-byte samples, since idaN_decompress lets through only packets where
    // wrdsiz * nsamp equals IDA_DATA_LEN.
    int16_t s16[IDA_DATA_LEN / 2];
};

thread_local SampleBuffer samples;

// Decodes nsamp samples of wrdsiz bytes from the compressed data after the header and stores
// them at dst in the byte order given; false when the data ends too early.
bool rebuildSamples(uint8_t* dst, const uint8_t* data, size_t len, int nsamp, int wrdsiz,
                    uint32_t order) {
    const size_t n = static_cast<size_t>(nsamp);
    const bool decoded = wrdsiz == 4 ? idaDecompress32(samples.s32, data, len, n, nullptr) >= 0
                                     : idaDecompress16(samples.s16, data, len, n, nullptr) >= 0;
    if (!decoded)
        return false;
    // Swapping in place is fine here because samples is only scratch. On a little-endian host the
    // four-byte value 1 is held as 01 00 00 00 and becomes 00 00 00 01 for a big-endian packet.
    if (order != nativeByteOrder()) {
        if (wrdsiz == 4)
            swap32Array(samples.s32, n);
        else
            swap16Array(samples.s16, n);
    }
    // Both union members start at the same address, so one copy serves either width. dst is
    // written only after decoding succeeded, so a failure leaves the caller's buffer as it was.
    std::memcpy(dst, &samples, n * static_cast<size_t>(wrdsiz));
    return true;
}

const uint8_t* fail(int error) {
    errno = error;
    return nullptr;
}

// Logs before setting errno, so nothing the logging does to errno can hide EBADMSG from the
// caller.
const uint8_t* truncated(const char* fid, int nsamp) {
    utilLog(1, "%s: compressed data shorter than %d samples", fid, nsamp);
    return fail(EBADMSG);
}

bool unchanged(const uint8_t* packet, size_t len, const int* comp, size_t* outLen) {
    if (*comp != 0)
        return false;
    *outLen = len;
    return packet != nullptr;
}

} // namespace

// Returns either the caller's own packet, when *comp is 0, or a per-thread record that the next
// rebuild on the same thread overwrites. *comp and *outLen change only on success; *comp is then
// 0, so passing the result in again hands it straight back.
const uint8_t* idaN_decompress(const IdaContext* ctx, const uint8_t* packet, size_t len, int* comp,
                               size_t* outLen) {
    static const char* fid = "idaN_decompress";
    if (ctx == nullptr || packet == nullptr || comp == nullptr || outLen == nullptr)
        return fail(EINVAL);
    if (unchanged(packet, len, comp, outLen))
        return packet;

    IdaDataHeader hdr;
    // The order of the tests matters: hdr is uninitialised until idaDataHeader succeeds, so wrdsiz
    // may be looked at only after it.
    if (idaPacketKind(packet, len, ctx->rev) != IDA_KIND_DATA ||
        !idaDataHeader(ctx, packet, len, &hdr) || (hdr.wrdsiz != 2 && hdr.wrdsiz != 4)) {
        utilLog(1, "%s: non-data or corrupt record sent compressed?", fid);
        return fail(EBADMSG);
    }
    if (hdr.wrdsiz * hdr.nsamp != IDA_DATA_LEN) {
        utilLog(1, "%s: dlen %d != wrdsiz %d * nsamp %hd\n", fid, IDA_DATA_LEN, hdr.wrdsiz,
                static_cast<short>(hdr.nsamp));
        return fail(EBADMSG);
    }

    thread_local uint8_t record[IDA_RECORD_LEN];
    const size_t hlen = idaHeaderLength(ctx->rev);
    if (!rebuildSamples(record + hlen, packet + hlen, len - hlen, hdr.nsamp, hdr.wrdsiz, hdr.order))
        return truncated(fid, hdr.nsamp);
    std::memcpy(record, packet, hlen);
    // The buffer is reused and the header length depends on the revision, so without this the tail
    // could still hold bytes of an earlier packet.
    std::memset(record + hlen + IDA_DATA_LEN, 0, IDA_RECORD_LEN - hlen - IDA_DATA_LEN);
    *outLen = IDA_RECORD_LEN;
    *comp = 0;
    return record;
}

// Same contract as idaN_decompress, with its own per-thread buffer, but the output length follows
// the sample count, samples are always four bytes big-endian, and only compression type 1 is
// accepted.
const uint8_t* ida10_decompress(const uint8_t* packet, size_t len, int* comp, size_t* outLen) {
    static const char* fid = "ida10_decompress";
    if (packet == nullptr || comp == nullptr || outLen == nullptr)
        return fail(EINVAL);
    if (unchanged(packet, len, comp, outLen))
        return packet;

    int nsamp = 0;
    if (!ida10Header(packet, len, &nsamp)) {
        utilLog(1, "%s: non-data or corrupt record sent compressed?", fid);
        return fail(EBADMSG);
    }
    // Must come before decoding, because the shared sample buffer has room for just
    // IDA10_MAXSAMPLES four-byte values.
    if (nsamp > IDA10_MAXSAMPLES) {
        utilLog(1, "%s: tshdr.nsamp %d > %d!", fid, nsamp, IDA10_MAXSAMPLES);
        return fail(EBADMSG);
    }
    if (*comp != 1) {
        utilLog(1, "%s: unsupported compression type (%d)", fid, *comp);
        return fail(ENOTSUP);
    }

    thread_local uint8_t rebuilt[IDA10_MAX_PACKET_LEN];
    if (!rebuildSamples(rebuilt + IDA10_HEADER_LEN, packet + IDA10_HEADER_LEN,
                        len - IDA10_HEADER_LEN, nsamp, 4, ORDER_BIG_ENDIAN))
        return truncated(fid, nsamp);
    std::memcpy(rebuilt, packet, IDA10_HEADER_LEN);
    *outLen = IDA10_HEADER_LEN + 4 * static_cast<size_t>(nsamp);
    *comp = 0;
    return rebuilt;
}
