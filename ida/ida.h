// IDA: recognising the raw packets of IDA digitizers (revisions 1 to 10) and decoding the IDA
// first-difference compression in which their samples, and ISI "idacmp" packets, arrive.
//
// Every operation is given the length of its input and never reads past it: a record whose
// stated sizes do not fit, or compressed data that ends before its sample count is complete,
// is refused. Failures return false / -1 / null with errno set: EINVAL for bad arguments,
// EBADMSG for malformed or truncated input, ENOTSUP for formats that are not decoded (revision
// 1). The packet operations also log their failures through the library log (utilLog, level 1),
// which stays silent unless it has been opened.
#ifndef PARVANE_IDA_IDA_H
#define PARVANE_IDA_IDA_H

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Record kinds (idaPacketKind); only IDA_KIND_DATA records are decompressed.
// ---------------------------------------------------------------------------------------------

#define IDA_KIND_UNKNOWN 0       // nothing recognised
#define IDA_KIND_H 1             // revision 5 and above, first byte 'H'
#define IDA_KIND_DATA 2          // data record ('A' or 'D'; 'D' in revisions 1-4)
#define IDA_KIND_K 4             // revision 5 and above, 'K'
#define IDA_KIND_L 8             // revision 5 and above, 'L'
#define IDA_KIND_C 16            // 'C'
#define IDA_KIND_E 32            // revision 5 and above, 'E'
#define IDA_KIND_OLD_H 64        // revisions 1-4, 'H'
#define IDA_KIND_OLD_P 256       // revisions 1-4, 'P'
#define IDA_KIND_OLD_R 512       // revisions 1-4, 'R'
#define IDA_KIND_TAPE_DUMP 1024  // revision 0 or less: "tapedmp" / "cartdmp"
#define IDA_KIND_TAPE_LABEL 2048 // revision 0 or less: "Soviet" / "IRIS/IDA OME"
#define IDA_KIND_TAPE_END 4096   // revision 0 or less: "*** END"
#define IDA_KIND_LOWER_S 8192    // revision 5 and above, 's'
#define IDA_KIND_I 16384         // revision 5 and above, 'I'
#define IDA_KIND_DAMAGED 65535   // revision 5 and above: byte 1 is not the complement of byte 0

// ---------------------------------------------------------------------------------------------
// Record sizes
// ---------------------------------------------------------------------------------------------

#define IDA_RECORD_LEN 1024     // a whole revision 1-9 record
#define IDA_DATA_LEN 960        // its uncompressed data area
#define IDA_SHORT_HEADER_LEN 60 // header of revisions 5-8
#define IDA_LONG_HEADER_LEN 64  // header of the other revisions
#define IDA10_HEADER_LEN 64     // common header + time-series header of revision 10
#define IDA10_MAXSAMPLES 4080   // most samples a rebuilt revision-10 packet holds
#define IDA10_MAX_PACKET_LEN (IDA10_HEADER_LEN + 4 * IDA10_MAXSAMPLES) // 16384

// ---------------------------------------------------------------------------------------------
// Packet headers
// ---------------------------------------------------------------------------------------------

// Decoding context: the revision (1-10) of the packets being decoded. Lives on the caller's
// stack for one packet; nothing to release.
struct IdaContext {
    int rev;
};

// What the header of a revision 1-9 data record says about its samples.
struct IdaDataHeader {
    int nsamp;      // sample count (16-bit field)
    int wrdsiz;     // bytes per sample: 2 or 4
    uint32_t order; // byte-order descriptor of the samples (ORDER_BIG_ENDIAN for revisions 2-9)
};

// Sets up ctx for packets of revision rev. False with EINVAL for a null ctx or rev outside 1-10.
bool idaInitContext(IdaContext* ctx, int rev);

// Header length of a revision 1-9 data record: 60 for revisions 5-8, 64 otherwise.
size_t idaHeaderLength(int rev);

// The kind code (IDA_KIND_*) of the record of len bytes at packet for revision rev. A text test
// that needs more bytes than len holds does not match; in revisions 5 and above a one-byte record
// has no complement byte and is IDA_KIND_DAMAGED; a null packet or empty record is
// IDA_KIND_UNKNOWN.
int idaPacketKind(const uint8_t* packet, size_t len, int rev);

// Reads the sample count, word size and byte order of a revision 1-9 data record of len bytes.
// False with EINVAL (null arguments, revision outside 1-9), ENOTSUP (revision 1) or EBADMSG
// (shorter than its header, or a validity check of the revision fails); *hdr is then unchanged.
bool idaDataHeader(const IdaContext* ctx, const uint8_t* packet, size_t len, IdaDataHeader* hdr);

// True when the len bytes at packet are a revision-10 time-series packet ('T','S',10 with a
// subformat of 0-8 and a whole 64-byte header), with its sample count in *nsamp (may be null).
// False with EINVAL for null packet, EBADMSG otherwise.
bool ida10Header(const uint8_t* packet, size_t len, int* nsamp);

// ---------------------------------------------------------------------------------------------
// First-difference decoding
// ---------------------------------------------------------------------------------------------

// Decodes count samples from the len compressed bytes at in into out (room for count values,
// host order). Returns the number of input bytes consumed and stores the last sample in *last
// when last is not null (0 for a count of 0). -1 with EINVAL for null pointers, or EBADMSG
// when the input ends before count values are complete or a value is longer than 5 bytes; out
// may then be partly written.
long idaDecompress32(int32_t* out, const uint8_t* in, size_t len, size_t count, int32_t* last);

// The same for 16-bit samples: magnitudes and running sums are kept in 16 bits (higher bits are
// dropped, sums wrap).
long idaDecompress16(int16_t* out, const uint8_t* in, size_t len, size_t count, int16_t* last);

// ---------------------------------------------------------------------------------------------
// Rebuilding uncompressed packets
// ---------------------------------------------------------------------------------------------
// Both operations return the input packet itself (and *outLen = len) when *comp is 0. Otherwise
// they rebuild the uncompressed packet into a per-thread buffer of the library, overwritten by
// the next call of the same operation in the same thread, clear *comp and set *outLen; the
// caller copies the result out. On failure they log, return null with errno set and leave
// *comp and *outLen unchanged.

// Rebuilds a compressed revision 1-9 data record of len bytes (ctx gives the revision) into a
// 1024-byte record: header, 960 bytes of big-endian samples, zero padding. Fails (EBADMSG) for
// a non-data or undecodable record, a word size times sample count other than 960, or
// compressed data shorter than the sample count; EINVAL for null arguments.
const uint8_t* idaN_decompress(const IdaContext* ctx, const uint8_t* packet, size_t len, int* comp,
                               size_t* outLen);

// Rebuilds a compressed revision-10 time-series packet of len bytes: the 64-byte header and its
// samples as 32-bit big-endian values (64 + 4 * nsamp bytes). Fails with EBADMSG for a packet
// that is not a time-series packet, holds more than 4080 samples or ends before its samples
// are complete, ENOTSUP for a compression flag other than 1, EINVAL for null arguments.
const uint8_t* ida10_decompress(const uint8_t* packet, size_t len, int* comp, size_t* outLen);

#endif
