// ISI: the request protocol spoken inside IACP frames (client side).
//
// This header holds, in sections: the frame types and codes of the protocol; the records the
// client decodes payloads into; the pack and unpack operations of the wire encodings; stream
// names and specifiers; the text forms of codes, times and entries; and the normalisation of
// received generic time-series packets to uncompressed host-order samples.
//
// All wire integers are big-endian, reals are IEEE 754 doubles sent most significant byte
// first, text fields have a fixed width and are filled with zero bytes. Pack operations return
// the bytes written and unpack operations the bytes consumed; unpack operations are given the
// length of what they read and refuse input shorter than the item (-1, errno EBADMSG).
// Failures return false / -1 / null with errno set (EINVAL for null records or buffers);
// nothing in these sections logs.
#ifndef PARVANE_ISI_ISI_H
#define PARVANE_ISI_ISI_H

#include "util/util.h"

#include <cstddef>
#include <cstdint>

// =============================================================================================
// Frame types and codes
// =============================================================================================

// ISI frame types (IACP frame types below 1000 are the transport's own, see iacp/iacp.h).
#define ISI_FRAME_SOH_REQUEST 1001  // client -> server, no payload
#define ISI_FRAME_CNF_REQUEST 1002  // client -> server, no payload
#define ISI_FRAME_FORMAT 1004       // u32 format code
#define ISI_FRAME_COMPRESS 1005     // u32 compression code
#define ISI_FRAME_POLICY 1006       // u32 policy code
#define ISI_FRAME_TWIND 1007        // one time-window entry (ISI_TWIND_LEN bytes)
#define ISI_FRAME_SOH_ENTRY 1009    // server -> client, one state-of-health entry
#define ISI_FRAME_CNF_ENTRY 1011    // server -> client, one configuration entry
#define ISI_FRAME_GENERIC_TS 1012   // server -> client, one generic time-series packet
#define ISI_FRAME_SEQNO 1014        // one sequence-number entry (ISI_SEQNO_ENTRY_LEN bytes)
#define ISI_FRAME_OPTIONS 1015      // u32 option bits
#define ISI_FRAME_SEQNO_STREAM 1016 // one stream name (ISI_STREAM_NAME_LEN bytes)

// Request types (isiRequestTypeString).
#define ISI_REQUEST_TYPE_UNDEF 0
#define ISI_REQUEST_TYPE_SEQNO 1
#define ISI_REQUEST_TYPE_TWIND 2

// Delivery policies (isiPolicyString).
#define ISI_POLICY_UNDEF 0
#define ISI_POLICY_NONE 1
#define ISI_POLICY_MIN_GAP 2
#define ISI_POLICY_MIN_DELAY 3

// Packet formats (isiFormatString).
#define ISI_FORMAT_UNDEF 0
#define ISI_FORMAT_GENERIC 1
#define ISI_FORMAT_NATIVE 2
#define ISI_FORMAT_MSEED 3

// Compressions (isiCompressString).
#define ISI_COMP_UNDEF 0
#define ISI_COMP_NONE 1
#define ISI_COMP_IDA 2 // "idacmp": the IDA first-difference coding (ida/ida.h)
#define ISI_COMP_STEIM1 3
#define ISI_COMP_STEIM2 4
#define ISI_COMP_GZIP 5

// Data types of generic time-series samples (desc.type). 11 to 18 are raw packets of an
// instrument format, with their own header; 7 to 10 and above 18 are not valid.
#define ISI_TYPE_UNDEF 0
#define ISI_TYPE_INT8 1
#define ISI_TYPE_INT16 2
#define ISI_TYPE_INT32 3
#define ISI_TYPE_INT64 4
#define ISI_TYPE_REAL32 5
#define ISI_TYPE_REAL64 6
#define ISI_TYPE_RAW_FIRST 11
#define ISI_TYPE_RAW_LAST 18

// Byte order flag (desc.order): 0 samples in host order, any other value big-endian.
#define ISI_ORDER_HOST 0
#define ISI_ORDER_BIG_ENDIAN 1

// Special times of time-window entries.
constexpr double ISI_TIME_UNSET = -1.0;  // a fresh entry whose times are not yet set
constexpr double ISI_TIME_OLDEST = -2.0; // beginning of the disk loop
constexpr double ISI_TIME_NEWEST = -3.0; // end of the disk loop
constexpr double ISI_TIME_FOREVER = -4.0;

// Special sequence-number signatures.
#define ISI_SEQNO_SIG_UNDEF 0x00000000u
#define ISI_SEQNO_SIG_OLDEST 0xFFFFFFFFu // beginning of the disk loop
#define ISI_SEQNO_SIG_NEWEST 0xFFFFFFFEu // end of the disk loop
#define ISI_SEQNO_SIG_FOREVER 0xFFFFFFFDu

// Status of a request entry (client side only, never sent).
#define ISI_ENTRY_COMPLETE 1
#define ISI_ENTRY_INCOMPLETE 2

// =============================================================================================
// Records
// =============================================================================================

#define ISI_STALEN 7    // station code
#define ISI_CHNLEN 3    // channel code
#define ISI_LOCLEN 2    // location code
#define ISI_CHNLOCLEN 5 // channel and location written together
#define ISI_SITELEN 7   // site of a sequence-number entry

// One channel of one station at one location. Every field is terminated; a location of two
// blanks means the stream has no location code. chnloc is not sent on the wire.
struct IsiStreamName {
    char sta[ISI_STALEN + 1];
    char chn[ISI_CHNLEN + 1];
    char loc[ISI_LOCLEN + 1];
    char chnloc[ISI_CHNLOCLEN + 1];
};

struct IsiSrate {
    int16_t factor;
    int16_t multiplier;
};

struct IsiTstamp {
    double value;    // epoch seconds
    uint16_t status; // carried, not interpreted
};

struct IsiSeqno {
    uint32_t signature; // ISI_SEQNO_SIG_* or a disk loop's signature
    uint64_t counter;
};

// One stream of a time-window request.
struct IsiTwindEntry {
    IsiStreamName name;
    double beg; // epoch seconds or ISI_TIME_*
    double end;
    int32_t status; // ISI_ENTRY_*, 0 before the server has acknowledged the entry
};

// One site of a sequence-number request.
struct IsiSeqnoEntry {
    char site[ISI_SITELEN + 1];
    IsiSeqno beg;
    IsiSeqno end;
    int32_t status; // as in IsiTwindEntry
};

// Auxiliary fields of a generic time-series header, stored as received.
struct IsiAux {
    uint8_t bytes[4];
    double real;
    uint32_t word;
};

// Layout of the samples of a generic time-series packet.
struct IsiDataDesc {
    uint8_t comp;  // ISI_COMP_*
    uint8_t type;  // ISI_TYPE_*
    uint8_t order; // ISI_ORDER_*
    uint8_t size;  // bytes per sample
};

struct IsiGenericTsHeader {
    IsiStreamName name;
    IsiSrate srate;
    IsiTstamp tofs; // time of the first sample
    IsiTstamp tols; // time of the last sample
    IsiAux aux;
    uint32_t nsamp;
    IsiDataDesc desc;
    uint32_t nbytes; // data bytes after the header
};

// A generic time-series packet: header and sample bytes. When `borrowed` is set the data
// belongs to somebody else (a receive buffer) and is never released with the packet;
// otherwise the packet owns `nalloc` bytes at `data` (null when nalloc is 0).
struct IsiGenericTs {
    IsiGenericTsHeader hdr;
    uint8_t* data;
    size_t nalloc;
    bool borrowed;
};

// =============================================================================================
// Wire encodings
// =============================================================================================

#define ISI_STREAM_NAME_LEN 12   // sta (7), chn (3), loc (2)
#define ISI_SEQNO_LEN 12         // signature (4), counter (8)
#define ISI_TWIND_LEN 28         // name (12), beg (8), end (8)
#define ISI_SEQNO_ENTRY_LEN 31   // site (7), beg (12), end (12)
#define ISI_GENERIC_TSHDR_LEN 64 // generic time-series header
#define ISI_MAX_PAYLOAD 32768    // largest frame payload the client receives

// Writes the 7, 3 and 2 first bytes of sta, chn and loc (zero bytes after shorter texts).
// Returns ISI_STREAM_NAME_LEN; -1 with EINVAL for null arguments.
int isiPackStreamName(uint8_t* buf, const IsiStreamName* name);
// Reads a stream name (each field ends at its width or its first zero byte) and builds the
// record with isiMakeStreamName. Returns ISI_STREAM_NAME_LEN; -1 with EINVAL or EBADMSG.
int isiUnpackStreamName(const uint8_t* buf, size_t len, IsiStreamName* name);

// Sequence numbers: ISI_SEQNO_LEN bytes; -1 with EINVAL (or EBADMSG on short input).
int isiPackSeqno(uint8_t* buf, const IsiSeqno* seqno);
int isiUnpackSeqno(const uint8_t* buf, size_t len, IsiSeqno* seqno);

// Time-window entries: ISI_TWIND_LEN bytes; status is not sent, and unpacking sets it to 0.
int isiPackTwind(uint8_t* buf, const IsiTwindEntry* entry);
int isiUnpackTwind(const uint8_t* buf, size_t len, IsiTwindEntry* entry);

// Sequence-number entries: ISI_SEQNO_ENTRY_LEN bytes; status as for time-window entries.
int isiPackSeqnoEntry(uint8_t* buf, const IsiSeqnoEntry* entry);
int isiUnpackSeqnoEntry(const uint8_t* buf, size_t len, IsiSeqnoEntry* entry);

// Reads a generic time-series header. Returns ISI_GENERIC_TSHDR_LEN; -1 with EINVAL/EBADMSG.
int isiUnpackGenericTSHDR(const uint8_t* buf, size_t len, IsiGenericTsHeader* hdr);

// Decodes the len-byte payload of an ISI_FRAME_GENERIC_TS frame into ts: the header is
// unpacked and ts->data points into payload after it (borrowed, not copied; a buffer ts owned
// is released first). Returns 64 + nbytes; -1 with EBADMSG when nbytes runs past the payload
// (ts then unchanged), EINVAL for null arguments.
long isiUnpackGenericTs(uint8_t* payload, size_t len, IsiGenericTs* ts);

// Sets ts to an empty packet owning no data. False with EINVAL for null.
bool isiInitGenericTs(IsiGenericTs* ts);
// Releases the data ts owns (borrowed data is left alone) and empties it; null is ignored.
void isiClearGenericTs(IsiGenericTs* ts);
// Makes ts own at least bytes of data: a smaller or borrowed buffer is replaced by one of
// exactly bytes (contents not kept); a larger own buffer is kept. False with ENOMEM (ts
// unchanged) or EINVAL.
bool isiReserveGenericTs(IsiGenericTs* ts, size_t bytes);

// =============================================================================================
// Stream names and specifiers
// =============================================================================================

// Fills name from station sta, channel chn and location loc (may be null). A channel of five
// characters with no location (null or two blanks) carries its location in its last two.
// Does nothing when sta, chn or name is null.
void isiMakeStreamName(const char* sta, const char* chn, const char* loc, IsiStreamName* name);

// Parses "sta.chn" or "sta.chn.loc" (delimiters . , : ; / \, empty tokens skipped, tokens
// after the third ignored; fields cut to 7, 3 and 2 characters; a missing location is two
// blanks) into name, which the caller has zeroed (chnloc is left alone). False with EINVAL for
// null arguments or a text of fewer than two tokens.
bool isiParseStreamName(const char* text, IsiStreamName* name);

// Expands a "+"-separated list of stream texts (null means "*.*.*") into a new list of
// IsiStreamName records with its array view built; free it with listDestroy. Null when a token
// does not parse (EINVAL) or memory runs out (ENOMEM); no partial list is returned.
LinkedList* isiExpandStreamNameSpecifier(const char* specifier);

// True when sta, chn and loc of a and b are equal texts (case-sensitive, "*" not special).
// False for null arguments.
bool isiStreamNameMatch(const IsiStreamName* a, const IsiStreamName* b);

// Seconds between samples: M/F when both are positive, -M/F for M < 0 < F, -F/M for F < 0 < M,
// otherwise F/M. A multiplier of 0 (or a null srate) gives 0: such a rate defines no interval.
double isiSampleInterval(const IsiSrate* srate);

// =============================================================================================
// Texts
// =============================================================================================
// The text operations write into buf, which must hold the size given; a null buf uses a
// per-thread buffer of the library, overwritten by the next call in the same thread.

// Display text of a code, or "UNKNOWN" for a value outside its table.
const char* isiRequestTypeString(int type);
const char* isiPolicyString(uint32_t policy);
const char* isiFormatString(uint32_t format);
const char* isiCompressString(uint32_t compress);

#define ISI_TIME_STRING_LEN UTIL_ATTODT_BUFLEN
// "<  beg of disk loop >", "<  end of disk loop >", "<       forever     >" for the special
// times, otherwise utilAttodt format 0. buf holds ISI_TIME_STRING_LEN bytes.
char* isiTwindTimeString(double t, char* buf);

#define ISI_SEQNO_STRING_LEN 32
// "[    beg of disk loop    ]", "[    end of disk loop    ]", "[        forever         ]",
// "[    undefined seqno     ]" for the special signatures, otherwise the signature and the two
// halves of the counter as "%08x %08x %08x". buf holds ISI_SEQNO_STRING_LEN bytes. Null with
// EINVAL for a null seqno.
char* isiSeqnoString(const IsiSeqno* seqno, char* buf);

#define ISI_ENTRY_STRING_LEN 128
// "'sta'.'chn'.'loc' <beg> <end>" of a time-window entry; "site <beg> <end>" of a
// sequence-number entry. buf holds ISI_ENTRY_STRING_LEN bytes. Null with EINVAL for null.
char* isiTwindString(const IsiTwindEntry* entry, char* buf);
char* isiSeqnoEntryString(const IsiSeqnoEntry* entry, char* buf);

// =============================================================================================
// Packet normalisation
// =============================================================================================

// Brings a received packet to uncompressed samples in host order:
// - uncompressed: samples flagged big-endian are swapped in place in p (16-, 32- and 64-bit
//   integers, and 32- and 64-bit reals as whole words) and marked host order; raw packet types
//   are returned as they are. Returns p.
// - "idacmp" int32: decodes the samples into scratch (grown as needed, never shrunk), with p's
//   header, nbytes 4 * nsamp, comp ISI_COMP_NONE, order ISI_ORDER_HOST. Returns scratch.
// - "idacmp" raw types 11, 13, 14, 16 (60-byte raw header), 12 (64-byte, only when byte 56 of
//   the raw header has none of the bits 0x33) and 15 (64-byte): the raw header, then the
//   decoded samples as 32-bit big-endian values, in 64 + 4 * nsamp bytes (bytes left over after
//   a 60-byte header are zero); comp ISI_COMP_NONE, order kept. Returns scratch.
// Null on failure, p untouched: EINVAL (null arguments, an invalid uncompressed type), ENOTSUP
// (compression or type not decoded), EBADMSG (nbytes shorter than nsamp samples, or compressed
// data ending before nsamp values), ENOMEM.
IsiGenericTs* isiNormaliseGenericTs(IsiGenericTs* p, IsiGenericTs* scratch);

#endif
