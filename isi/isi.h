// ISI: the request protocol spoken inside IACP frames (client side).
//
// This header holds, in sections: the frame types and codes of the protocol; the records the
// client decodes payloads into; the pack and unpack operations of the wire encodings; stream
// names and specifiers; the text forms of codes, times and entries; and the normalisation of
// received generic time-series packets to uncompressed host-order samples. Then the client's
// own sections: data requests, connections with packet reading and reconnects, and the
// configuration and state-of-health lists; those log through the connection's (or the IACP
// handle's) logger, as each declaration says.
//
// All wire integers are big-endian, reals are IEEE 754 doubles sent most significant byte
// first, text fields have a fixed width and are filled with zero bytes. Pack operations return
// the bytes written and unpack operations the bytes consumed; unpack operations are given the
// length of what they read and refuse input shorter than the item (-1, errno EBADMSG).
// Failures return false / -1 / null with errno set (EINVAL for null records or buffers);
// nothing in these sections logs.
#ifndef PARVANE_ISI_ISI_H
#define PARVANE_ISI_ISI_H

#include "iacp/iacp.h"
#include "util/util.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

// =============================================================================================
// Data requests
// =============================================================================================
// A request names the streams wanted and the span of each: a time window per stream (type 2)
// or a range of sequence numbers per site (type 1). It is sent as a run of IACP frames and the
// server echoes it back as it has accepted it (the acknowledgment), which the connection keeps.

// Defaults of a fresh request.
#define ISI_DEFAULT_POLICY ISI_POLICY_MIN_GAP
#define ISI_DEFAULT_FORMAT ISI_FORMAT_GENERIC
#define ISI_DEFAULT_COMPRESS ISI_COMP_GZIP
#define ISI_DEFAULT_OPTIONS 0u

// Status codes of a failed request send or acknowledgment (a successful one leaves 0, or the
// alert code that ended the acknowledgment).
#define ISI_STATUS_IACP_ERROR 3 // an IACP send or receive failed
#define ISI_STATUS_NO_MEMORY 4  // out of memory while collecting entries
#define ISI_STATUS_PROTOCOL 10  // unexpected frame type, mixed entry kinds or a short payload
#define ISI_STATUS_INVALID 99   // invalid arguments or a failed copy into the request

// The request record. Only the array that matches `type` is used; the record owns both arrays
// (allocated with new[], as the builders here do) and the stream list. The record holds a
// LinkedList and must never be copied or moved: set it up with isiInitDataRequest.
struct ISI_DATA_REQUEST {
    int32_t type;         // ISI_REQUEST_TYPE_*
    uint32_t policy;      // ISI_POLICY_*, also chooses where a stream resumes after a reconnect
    uint32_t format;      // ISI_FORMAT_*
    uint32_t compress;    // ISI_COMP_*
    uint32_t options;     // option bits (none defined)
    LinkedList slist;     // IsiStreamName records of a sequence-number request
    uint32_t nreq;        // number of entries
    IsiTwindEntry* twind; // nreq entries of a time-window request, or null
    IsiSeqnoEntry* seqno; // nreq entries of a sequence-number request, or null
};

// The entries of one acknowledgment as they arrive: `kind` is the frame type of the first
// entry (ISI_FRAME_TWIND or ISI_FRAME_SEQNO, 0 while empty); the two kinds never mix.
struct IsiAckList {
    uint32_t kind;
    LinkedList entries; // IsiTwindEntry or IsiSeqnoEntry records
};

struct IsiConnection;

// Sets the defaults (type 0, policy 2, format 1, compress 5, options 0, no entries, empty
// stream list) on a record that holds nothing yet. False with EINVAL for null.
bool isiInitDataRequest(ISI_DATA_REQUEST* req);
// Releases the entry arrays and the stream list, then sets the defaults again. Null ignored.
void isiClearDataRequest(ISI_DATA_REQUEST* req);
// Clears and deletes a request made by the builders below; null is ignored. Returns null.
ISI_DATA_REQUEST* isiFreeDataRequest(ISI_DATA_REQUEST* req);

// A new time-window request with one entry per stream of the "+"-separated specifier (null
// means "*.*.*"), both times of every entry -1.0. Null with EINVAL (a token that does not
// parse) or ENOMEM. Free with isiFreeDataRequest.
ISI_DATA_REQUEST* AllocSimpleTwindRequest(const char* specifier);
// As AllocSimpleTwindRequest, with every entry's beg and end set to the times given.
ISI_DATA_REQUEST* isiAllocSimpleDataRequest(double beg, double end, const char* specifier);
// A new time-window request with one entry per name, each name taken as it is (no
// delimiters, wildcards or cuts apply, so codes that hold "." or "+" ask for themselves), and
// every entry's beg and end set to the times given. Null with EINVAL (names null while count
// is not 0) or ENOMEM. Free with isiFreeDataRequest.
ISI_DATA_REQUEST* isiAllocStreamDataRequest(double beg, double end, const IsiStreamName* names,
                                            uint32_t count);
// isiAllocSimpleDataRequest(-3.0, -4.0, "*.*.*"): every stream from the newest data on.
ISI_DATA_REQUEST* isiAllocDefaultRequest();

// Set format / compression; return req (a null req is returned unchanged).
ISI_DATA_REQUEST* isiSetFormat(ISI_DATA_REQUEST* req, uint32_t format);
ISI_DATA_REQUEST* isiSetCompress(ISI_DATA_REQUEST* req, uint32_t compress);

// Sends the request frames: format, compression, options (only when not 0), policy, the
// entries (time-window entries, or sequence-number entries and then the stream list), the
// printout at level 7 to the handle's logger, and the END frame. False (errno from IACP, EINVAL
// for null arguments) at the first frame that cannot be sent.
bool isiIacpSendDataRequest(IacpHandle* iacp, const ISI_DATA_REQUEST* req);

// Receives the server's echo of a request into the connection's current request (which it
// resets first) and sets every entry's status to ISI_ENTRY_INCOMPLETE. True with *status 0, or
// with the alert code when an alert ended the echo; false with *status ISI_STATUS_* (and the
// message logged at level 6). False with EINVAL when status or conn is null.
bool ReceiveDataRequestAcknowledgment(int* status, IsiConnection* conn);

// Sends req on the connection and receives its acknowledgment. False at once (EINVAL) for a
// null status; *status ISI_STATUS_INVALID for a null connection or request, 3 when the send
// failed, else as ReceiveDataRequestAcknowledgment. req stays the caller's.
bool isiSendDataRequest(IsiConnection* conn, const ISI_DATA_REQUEST* req, int* status);

// Logs the request, one message per line at `level` ("*** beg ISI_DATA_REQUEST ***", type,
// policy, format, compress, options, nreq, one line per entry, "*** end ISI_DATA_REQUEST ***").
// A null logger is the default one; a null request logs nothing.
void isiLogDataRequest(LogioHandle* logger, int level, const ISI_DATA_REQUEST* req);

// =============================================================================================
// Connections and packet reading
// =============================================================================================
// A connection is the client's handle on one server. It is connected while it holds an IACP
// handle. isiReadGenericTS repairs a broken link by itself: it pauses, reconnects and sends
// again the time-window entries not yet delivered, each from right after its latest sample
// received and not refused by the caller (policy "minimal gap", see isiRefusePacket) or from
// the newest data (policy "minimal delay"). Samples missed behind that point (packets of a
// stream that came out of order before the link broke) are not asked for again.
//
// Stream names are matched with an empty location and a location of blanks taken as the same
// stream (a server may send either for a stream without a location code).

#define ISI_DEFAULT_PORT 39136
#define ISI_DEFAULT_PAUSE_MS 5000u // pause before reconnecting after a failure or an alert

// Results of isiReadGenericTS in *status.
#define ISI_READ_PACKET 0   // a packet is returned
#define ISI_READ_COMPLETE 1 // the request is complete (no packet)
#define ISI_READ_ERROR 2    // no packet: reconnecting failed or was cancelled, or a bad packet

// A step in the repair of a broken link by isiReadGenericTS, as a linkObserver hears of it.
struct IsiLinkEvent {
    enum Kind {
        Lost,        // the link broke (or the server ended it with an alert) during the transfer
        Retrying,    // a connection attempt to repair it failed; another one follows
        Reconnected, // the server accepted the rest of the request: the transfer resumes
    };
    Kind kind;
    int attempt;        // Lost, Retrying: the number of the coming attempt (from 1)
    uint32_t delayMsec; // Lost, Retrying: the wait before it
    // Reconnected: the earliest time the rest of the request asks for (seconds since 1970), or
    // -1 when it asks for the newest data only.
    double resumeAt;
};
// Called on the reading thread with each step; it must not call back into the connection.
using IsiLinkObserver = std::function<void(const IsiLinkEvent& event)>;

// Connection parameters; isiInitConnectionParams sets the defaults shown.
struct IsiConnectionParams {
    int port;                  // ISI_DEFAULT_PORT
    IacpAttributes attributes; // the IACP defaults, handed to iacpOpen
    int debug;                 // 0, handed to iacpOpen
    LogioHandle* logger;       // null: the default logger
    int decompress;            // 1: packets are normalised (isiNormaliseGenericTs) before use
    uint32_t pauseMsec;        // ISI_DEFAULT_PAUSE_MS; tests shorten it
    // Optional stop flag of the caller (null: none). Once it is non-zero every pause ends at
    // once and no further connection attempt is made (the IACP retry delay ends too): the read
    // or open under way returns its failure with errno ECANCELED.
    const std::atomic<int>* cancel;
    SleepHook sleeper;            // null; when set, called with pauseMsec instead of sleeping it
    IsiLinkObserver linkObserver; // null; when set, told of every step of a link repair
};

// The samples of one stream handed out by a connection: the spans of sample times (first,
// last) delivered, merged where they touch, and the start of the stream's window (negative when
// it had none). Kept across reconnects and acknowledgments.
struct IsiDeliveredStream {
    IsiStreamName name;
    double windowStart;
    std::map<double, double> spans;
};

// What handing out the packet of the last read changed in its connection, kept until the next
// read so that isiRefusePacket can put it back.
struct IsiHandedPacket {
    bool refusable; // a packet was handed out by the last read and not refused since
    int64_t entry;  // index of the request entry it moved, -1 when it moved none
    double beg;     // that entry's resume time and status before the packet
    int32_t status;
    bool noted;     // its samples were noted in the record at index `stream` of `delivered`
    bool newStream; // that record was made for the packet
    size_t stream;
    double spanStart; // start of the record's span that holds the packet's samples since
    bool extended;    // that span was there before, ending at extendedEnd
    double extendedEnd;
    std::vector<std::map<double, double>::node_type> merged; // spans merged into it, as they were
};

// One connection; owns everything it holds. Used by one thread at a time.
struct IsiConnection {
    char host[256]; // server host (8-bit text, cut to 255 characters)
    int port;
    IacpAttributes attributes;  // the cancel flag is the parameters' one
    std::string trafficLogPath; // own copy of the attributes' traffic log path
    LogioHandle* logger;
    int debug;
    IacpHandle* iacp;             // null while disconnected
    uint8_t buf[ISI_MAX_PAYLOAD]; // receive buffer
    IacpFrame frame;              // the frame last received
    ISI_DATA_REQUEST request;     // the request as last acknowledged by the server
    IsiAckList ack;               // the entries of the acknowledgment being received
    IsiGenericTs ts;              // packet decoded from the last frame (data borrowed from buf)
    IsiGenericTs scratch;         // normalised data; its buffer grows to the largest packet
    std::vector<IsiDeliveredStream> delivered; // per stream of the time-window entries
    // Packets of requested streams that isiReadGenericTS skipped because their header times
    // contradict each other or lie outside any plausible data time.
    uint32_t damagedPackets;
    IsiHandedPacket handed;
    int decompress;
    uint32_t pauseMsec;
    const std::atomic<int>* cancel;
    SleepHook sleeper;
    IsiLinkObserver linkObserver;
    bool linkDown;     // a link broken during the transfer is being repaired
    int failedRepairs; // failed attempts of the repair under way
};

// Sets the defaults above. False with EINVAL for null.
bool isiInitConnectionParams(IsiConnectionParams* params);

// Opens a connection to host (null: "localhost") with params (null: the defaults) without
// sending a request; iacpOpen retries as the attributes say. Null with errno on failure
// (ENOMEM, or the IACP error). Close with isiCloseConnection.
IsiConnection* isiOpenConnection(const char* host, const IsiConnectionParams* params);

// Closes the IACP handle (if any) and releases the connection. Null is ignored. Returns null.
IsiConnection* isiCloseConnection(IsiConnection* conn);

// errno of a request the server answered with an alert in place of the acknowledgment (a
// refusal: server fault, access or request denied ...); isiLastRefusal names the alert.
#define ISI_EREFUSED EREMOTEIO

// The alert code of the last request refused on the calling thread (by isiInitiateDataRequest
// or the reconnect of isiReadGenericTS), IACP_ALERT_NONE when none was.
uint32_t isiLastRefusal();

// Opens a connection and sends req (null: isiAllocDefaultRequest, released here), keeping the
// acknowledged form; an acknowledgment ended by "request complete" accepted nothing, so the
// request is kept as sent for the reconnect of the first read. req stays the caller's. Null
// with errno when the open or the send failed (logged at level 6), and with ISI_EREFUSED when
// the server answered with any other alert in place of the acknowledgment: the link is closed
// at once (logged at level 6 with the alert's code and text; isiLastRefusal gives the code).
IsiConnection* isiInitiateDataRequest(const char* host, const IsiConnectionParams* params,
                                      const ISI_DATA_REQUEST* req);

// Reads the next generic time-series packet of the current request, skipping heartbeats,
// frames of other types, and packets that no entry asked for (a stream not requested, samples
// outside its window, or samples all handed out before). A packet that arrives out of time
// order is handed out when some of its samples were not; one that partly overlaps what was
// handed out is handed out whole, and the caller drops the samples it already has. A packet
// whose header times contradict each other is skipped with a log line. Receive failures and
// alerts other than "request complete" lead to a pause and a reconnect with the rest of the
// request, each step told to the parameters' linkObserver. Returns the packet with *status
// ISI_READ_PACKET; it belongs to the connection and stays valid until the next call. Null with
// ISI_READ_COMPLETE when the server reported the request complete, or the connection is lost
// after every window was delivered; null with ISI_READ_ERROR when reconnecting failed or was
// cancelled, the server refused the resent request with an alert (ISI_EREFUSED, the link closed
// at once: see isiInitiateDataRequest), or a packet was malformed or could not be normalised
// (EBADMSG, ENOTSUP ...; the connection stays up; a packet that could not be normalised counts as
// refused, see isiRefusePacket), or conn is null (EINVAL). Null with EINVAL when status is null.
IsiGenericTs* isiReadGenericTS(IsiConnection* conn, int* status);

// Takes back the packet the last isiReadGenericTS handed out, which the caller refuses (its
// times or rate cannot be true): its samples count as never handed out, and its stream's entry
// gets back the resume time and status it had before it, so that a reconnect asks again from
// right after the last sample not refused, and the packet of the times it claimed is still
// handed out when it comes. Call it before the next read or request on the connection; the
// packet stays the connection's. True once taken back (also a packet no entry tracks, which
// moved nothing); false with EINVAL for a null connection, ENOENT when the last read handed out
// no packet or its packet was taken back already. Does not log.
bool isiRefusePacket(IsiConnection* conn);

// =============================================================================================
// Configuration and state-of-health lists
// =============================================================================================

#define ISI_SOH_ENTRY_LEN 48    // wire size of a state-of-health entry
#define ISI_CNF_ENTRY_LEN 55    // wire size of a configuration entry
#define ISI_SOH_LIST_BUFLEN 144 // receive buffer of the state-of-health list
#define ISI_CNF_LIST_BUFLEN 160 // receive buffer of the configuration list
#define ISI_CNF_EXTRA_TEXT_LEN 7

// One stream of the state-of-health list: the oldest and newest sample held; the extra values
// are carried, not interpreted.
struct IsiSohEntry {
    IsiStreamName name;
    IsiTstamp tofs;
    IsiTstamp tols;
    double extra1;
    uint32_t extra2;
    uint32_t extra3;
};

// One stream of the configuration list: its nominal sample rate; the extra values are carried
// as their bit patterns, not interpreted.
struct IsiCnfEntry {
    IsiStreamName name;
    IsiSrate srate;
    uint32_t extraA[4];
    uint32_t extraB[4];
    char extraText[ISI_CNF_EXTRA_TEXT_LEN + 1];
};

// A fetched list: `count` entries at `entries` (IsiSohEntry or IsiCnfEntry, by the call that
// made it), allocated together with the record. Free with isiFreeEntryArray.
struct IsiEntryArray {
    size_t count;
    void* entries;
};

// Decode one list entry from len bytes (extra bytes are ignored). Return the bytes consumed;
// -1 with EBADMSG when len is shorter than the entry, EINVAL for null arguments.
int isiUnpackSohEntry(const uint8_t* buf, size_t len, IsiSohEntry* entry);
int isiUnpackCnfEntry(const uint8_t* buf, size_t len, IsiCnfEntry* entry);

// Collects list entries from the handle into list until the END frame (the list's array view
// is then built). Frames are received into a buffer of ISI_SOH_LIST_BUFLEN /
// ISI_CNF_LIST_BUFLEN bytes, so a larger payload fails. Heartbeats and other frames are
// skipped, but once the handle's time-out (at least the minimum of iacpGetMinTimeout, whatever
// the server announced) has passed since the start or the last entry the call fails with
// ETIMEDOUT. False with errno: ECONNABORTED for an alert, EOPNOTSUPP for
// IACP_TYPE_NOTSUPPORTED, EBADMSG for a short entry, EMSGSIZE for an entry larger than the
// buffer (a bad answer, not a broken link), ENOMEM, or the receive error. Entries
// collected before a failure stay in the list.
bool isiIacpRecvStreamSohList(IacpHandle* iacp, LinkedList* list);
bool isiIacpRecvStreamCnfList(IacpHandle* iacp, LinkedList* list);

// Sends the list request on an open connection and returns a new list of IsiSohEntry /
// IsiCnfEntry (free with listDestroy), or null with errno (EINVAL for a null or disconnected
// connection; failures logged at level 6).
LinkedList* isiRequestSoh(IsiConnection* conn);
LinkedList* isiRequestCnf(IsiConnection* conn);

// Opens a connection to host (null: "localhost") with params (null: the defaults), fetches
// the list and closes the connection. Returns a new array in the server's order (count 0 for
// an empty list), or null with errno; no partial list is ever returned.
IsiEntryArray* isiGetSohList(const char* host, const IsiConnectionParams* params);
IsiEntryArray* isiGetCnfList(const char* host, const IsiConnectionParams* params);

// Releases an array made by isiGetSohList / isiGetCnfList; null is ignored.
void isiFreeEntryArray(IsiEntryArray* array);

#endif
