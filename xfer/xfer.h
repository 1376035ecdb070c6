// XFER: the client side of the older NRTS transfer protocol.
//
// One TCP connection per request: the client sends one request (configuration or waveform),
// the server answers with its configuration and, for a waveform request, then sends waveform
// messages until an end-of-data break. Every message is a 32-bit big-endian length L and L
// bytes of body; L = 0 is a break, and the next message holds the break code (0 heartbeat,
// 1 end of data, anything else an error code of the table below).
//
// Failures return -1 (or false) and leave the reason in xferErrno; Xfer_ErrStr() gives its
// text. Messages go to the library log (utilLog), which stays silent unless it is opened.
//
// State: xferErrno, the receive buffer and the Xfer_ErrStr text are kept per thread, so the
// catalogue loader and a retrieval job in two threads never disturb each other; within one
// thread the calls serve one exchange at a time. Messages are received through a read-ahead
// buffer of the thread (up to NET_READAHEAD bytes a receive): the bytes that follow a message
// wait there for the next receive from the same socket, and are dropped when another socket is
// read, when Xfer_Connect2 connects, and after a failed receive. Delays and time-outs are fields of
// XferParams (defaults: retries after 0, 30, 60, 90 s; 30 s to send; 120 s to receive); functions
// taking a null XferParams use the defaults.
#ifndef PARVANE_XFER_XFER_H
#define PARVANE_XFER_XFER_H

#include "util/util.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

struct sockaddr_in;

// ---------------------------------------------------------------------------------------------
// Limits and codes
// ---------------------------------------------------------------------------------------------

constexpr int XFER_MAXSTA = 64;       // stations in a request or configuration
constexpr int XFER_MAXCHN = 128;      // channels per station
constexpr int XFER_MAXDAT = 8192;     // data bytes of a gen1, raw or ida waveform packet
constexpr int SEED_PAKLEN = 4096;     // data bytes of a seed waveform packet
constexpr int XFER_NAMLEN = 8;        // station / channel names on the wire (with terminator)
constexpr int XFER_BUFLEN = 722964;   // longest message body received (the receive buffer)
constexpr int XFER_MAXRECSAMP = 8192; // samples an XferRecord holds

// Request types and protocol version.
constexpr int XFER_PROTOCOL = 1;
constexpr int XFER_CNFREQ = 1; // configuration request
constexpr int XFER_WAVREQ = 2; // waveform request

// Configuration formats and waveform formats.
constexpr int XFER_CNFGEN1 = 1; // 62-byte channels
constexpr int XFER_CNFNRTS = 2; // 80-byte channels
constexpr int XFER_WAVGEN1 = 1;
constexpr int XFER_WAVSEED = 2;
constexpr int XFER_WAVRAW = 3;
constexpr int XFER_WAVIDA = 4;

// Break codes that are not errors.
constexpr int XFER_HEARTBEAT = 0;
constexpr int XFER_FINISHED = 1;

// Error codes (xferErrno; also the break codes by which a server refuses or ends a request).
constexpr int XFER_EPROTOCOL = 1;  // "unsupported protocol"
constexpr int XFER_EREQUEST = 2;   // "unrecognized request code"
constexpr int XFER_EFORMAT = 3;    // "unsupported format"
constexpr int XFER_ENODATA = 4;    // none of the requested stations/channels are available
constexpr int XFER_EFAULT = 5;     // "server fault"
constexpr int XFER_EBUSY = 6;      // "server busy"
constexpr int XFER_EUNAUTH = 7;    // unauthorized connection refused by server
constexpr int XFER_EREJECT = 8;    // "request rejected by server"
constexpr int XFER_EHANDLER = 9;   // "unable to install signal handler"
constexpr int XFER_ELIMIT = 10;    // "implementation defined limit exceeded"
constexpr int XFER_EINVAL = 11;    // "illegal data received"
constexpr int XFER_ETOOBIG = 12;   // "message too large to receive"
constexpr int XFER_ETIMEDOUT = 13; // "connection timed out"
constexpr int XFER_ECONNECT = 14;  // "no connection with peer"
constexpr int XFER_ENOPEER = 15;   // "no peer"
constexpr int XFER_EIO = 16;       // "I/O error"
constexpr int XFER_EHOST = 17;     // "can't resolve hostname/address"
constexpr int XFER_ECANCELED = 19; // "request cancelled" (XferParams::stop was raised)
constexpr int XFER_EMSGLEN = 20;   // "invalid message length": a negative length field, after
                                   // which the framing of the link is lost

// The code of the calling thread's last failure (0 after a completed waveform transfer).
inline thread_local int xferErrno = 0;

// The text of xferErrno. Unknown codes give "unknown error 0x%x" in a per-thread buffer that
// the next call in the same thread overwrites.
const char* Xfer_ErrStr();

// ---------------------------------------------------------------------------------------------
// Exchange parameters
// ---------------------------------------------------------------------------------------------

struct XferParams {
    // Xfer_Connect2 waits retryDelaysMs[k % 4] before attempt k (k = 0, 1, ...).
    std::array<int, 4> retryDelaysMs{{0, 30000, 60000, 90000}};
    int sendTimeoutMs = 30000;  // longest wait for the socket to take more bytes
    int recvTimeoutMs = 120000; // longest wait for the next bytes to arrive
    // When not null, a non-zero value cancels the exchange (XFER_ECANCELED): the retry waits
    // and the waits for data check it at least every stopPollMs.
    std::atomic<int>* stop = nullptr;
    int stopPollMs = 100;
    // When set, called instead of sleeping before each connection attempt (also with 0 ms);
    // tests observe the retry schedule with it.
    SleepHook sleeper;
    // When set, called instead of each receive that refills the read-ahead buffer (tests count
    // the receives and cut them short).
    RecvHook recv;
};

// ---------------------------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------------------------

struct XferChnRequest {
    char name[XFER_NAMLEN]; // channel code followed by the location code, terminated
    double beg;             // window start, seconds since 1970
    double end;             // window end, seconds since 1970
};

struct XferStaRequest {
    char name[XFER_NAMLEN]; // station code, terminated
    int nchn;               // channels used in chn (0 to XFER_MAXCHN)
    XferChnRequest chn[XFER_MAXCHN];
};

struct XferWavRequest {
    int16_t format;   // waveform format asked for (XFER_WAVGEN1 ...)
    int16_t compress; // 0: uncompressed
    int16_t option;
    int nsta; // stations used in sta (0 to XFER_MAXSTA)
    XferStaRequest sta[XFER_MAXSTA];
};

// A plain record (may be zeroed with memset); about 200 KB, so callers allocate it.
struct XferRequest {
    int16_t protocol; // must be XFER_PROTOCOL
    int32_t type;     // XFER_CNFREQ or XFER_WAVREQ
    int16_t timeout;  // seconds; Xfer_Connect2 sets 30
    int32_t sndbuf;   // socket buffer sizes; Xfer_Connect2 raises values below 1 to 16384
    int32_t rcvbuf;
    int32_t clientPid; // the client's process id
    int16_t clientFlag;
    XferWavRequest wav; // waveform requests only
};

// Longest request body: 30 bytes of header and counts, 10 per station, 24 per channel.
constexpr int XFER_MAXREQ = 30 + XFER_MAXSTA * (10 + XFER_MAXCHN * 24);

// Encodes the body of req into buf of size bytes; returns its length, or -1 with xferErrno
// XFER_EPROTOCOL (protocol not 1), XFER_EREQUEST (type not 1 or 2) or XFER_ELIMIT (counts
// outside the limits, buffer too small).
int xfer_EncodeReq(uint8_t* buf, size_t size, const XferRequest* req);

// Encodes req and sends it as one message; 0, or -1 with xferErrno.
int xfer_SendReq(int sd, const XferRequest* req, const XferParams* params = nullptr);

// Sends the message whose body of len bytes starts 4 bytes into buf (buf holds len + 4 bytes;
// the length is written in front). 0, or -1 with xferErrno XFER_ETIMEDOUT (not writable within
// sendTimeoutMs), XFER_ECONNECT (peer gone), XFER_EIO or XFER_ECANCELED.
int xfer_SendMsg(int sd, uint8_t* buf, int len, const XferParams* params = nullptr);

// Receives one message into buf of size bytes and stores the body length in *len (0: a break,
// whose code is the first long of the next message). -1 with xferErrno XFER_ELIMIT (size < 4),
// XFER_EMSGLEN (a negative length: nothing more can be read in step with the sender),
// XFER_ETOOBIG (body longer than size, left unread), XFER_ETIMEDOUT (nothing within
// recvTimeoutMs), XFER_ECONNECT (peer closed or reset), XFER_EIO or XFER_ECANCELED.
int xfer_RecvMsg(int sd, uint8_t* buf, int size, int* len, const XferParams* params = nullptr);

// Resolves host (a name or dotted address) into addr with port in network order, under a
// process-wide lock. False with xferErrno XFER_EHOST.
bool SetHostAddr(const char* host, struct sockaddr_in* addr, int port);

struct XferConfig;

// Connects to host:port, sends req (timeout set to 30, buffer sizes below 1 raised to 16384)
// and receives the configuration answer into cnf. Returns the connected socket, ready for
// Xfer_RecvWav after a waveform request (the caller closes it), or -1 with xferErrno (a
// refusing server's break code included; after XFER_ENOPEER errno holds the connect's own
// error, ECONNREFUSED or ETIMEDOUT ...). retry 0: one attempt; > 0: retry (without limit)
// after refused / unreachable connections and receive time-outs; < 0: also after any failed
// exchange. Waits retryDelaysMs[k % 4] before attempt k; XferParams::stop ends the retries.
int Xfer_Connect2(const char* host, int port, XferRequest* req, XferConfig* cnf, int retry,
                  const XferParams* params = nullptr);

// ---------------------------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------------------------

struct XferChnConfig {
    char name[XFER_NAMLEN];    // channel code followed by the location code, terminated
    char instype[XFER_NAMLEN]; // instrument type, terminated
    int wrdsiz;                // bytes per sample in waveform data: 2, 4 or 8
    uint32_t order;            // byte order of the samples (ORDER_BIG_ENDIAN ...)
    float sint;                // sample interval in seconds, rounded to whole milliseconds
    int32_t sintUs;            // the exact sample interval sent, in microseconds
    float calib;               // calib / factor
    float calper;
    float vang;
    float hang;
    double beg; // first stored sample, seconds since 1970
    double end; // last stored sample
    // Configuration format 2 only; stored, not interpreted.
    int16_t type;
    int16_t hlen;
    int16_t dlen;
    int32_t nrec;
    int32_t nhide;
    int32_t latency;
};

struct XferStaConfig {
    char name[XFER_NAMLEN];
    float lat;
    float lon;
    float elev;
    float depth;
    int nchn;
    XferChnConfig chn[XFER_MAXCHN];
};

// A plain record of about 700 KB; callers allocate it.
struct XferConfig {
    int format;       // XFER_CNFGEN1 or XFER_CNFNRTS
    int32_t reserved; // stored as received
    int nsta;
    XferStaConfig sta[XFER_MAXSTA];
};

// Receives the configuration answer into cnf; 0, or -1 with xferErrno (a break: the server's
// code).
int xfer_RecvCnf(int sd, XferConfig* cnf, const XferParams* params = nullptr);

// Decodes a configuration message body of len bytes into cnf; 0, or -1 with xferErrno
// XFER_EFORMAT (format not 1 or 2), XFER_ELIMIT (too many stations or channels) or XFER_EINVAL
// (fields running past the body). cnf may be left partly filled.
int xfer_DecodeCnf(XferConfig* cnf, const uint8_t* body, int len);

// Decode one station / one channel in configuration format at *ptr (advanced past it), reading
// no further than end; 0, or -1 with xferErrno as xfer_DecodeCnf.
int xfer_DecodeStaCnf(XferStaConfig* sta, int format, const uint8_t** ptr, const uint8_t* end);
int xfer_DecodeChnCnf(XferChnConfig* chn, int format, const uint8_t** ptr, const uint8_t* end);

// ---------------------------------------------------------------------------------------------
// Waveform packets
// ---------------------------------------------------------------------------------------------

struct XferGen1 {
    int16_t sta; // station index in the configuration
    int16_t chn; // channel index in that station
    double tofs; // time of the first sample
    int16_t flag;
    int16_t comp; // 0 none, 1 IDA compression; 0 after decoding
    int32_t nsamp;
    int32_t nbyte;
    uint8_t data[XFER_MAXDAT]; // after decoding: nsamp host-order samples of the channel's wrdsiz
};

struct XferSeed {
    int32_t nbyte;
    uint8_t data[SEED_PAKLEN];
};

struct XferRaw {
    int32_t nbyte;
    uint8_t data[XFER_MAXDAT];
};

struct XferIda {
    int16_t rev;  // IDA packet revision
    int16_t comp; // non-zero when compressed; 0 after decoding
    int32_t nbyte;
    uint8_t data[XFER_MAXDAT]; // one IDA packet, rebuilt uncompressed after decoding
};

struct XferPacket {
    int format;   // XFER_WAVGEN1 ... XFER_WAVIDA: which member holds the packet
    int msgBytes; // bytes of the message it came in, length included (set by Xfer_RecvWav)
    union {
        XferGen1 gen1;
        XferSeed seed;
        XferRaw raw;
        XferIda ida;
    };
};

// Receives the next waveform packet into pkt: 0 with a decoded packet, 1 at the end of data
// (xferErrno 0), -1 with xferErrno (a break: the server's code). Heartbeats are skipped, and
// so is a whole message that does not decode (see xfer_DecodeWav), with a log line.
int Xfer_RecvWav(int sd, const XferConfig* cnf, XferPacket* pkt,
                 const XferParams* params = nullptr);

// Decodes a waveform message body of len bytes into pkt and decompresses it; 0, or -1 with
// xferErrno XFER_EFORMAT, XFER_ELIMIT (nbyte above the format's limit) or XFER_EINVAL.
int xfer_DecodeWav(const XferConfig* cnf, XferPacket* pkt, const uint8_t* body, int len);

// Brings the data of pkt to its uncompressed form: gen1 samples in host order (checked against
// the configuration: indices in range, samples within the data area), ida packets rebuilt.
// 0, or -1 with xferErrno XFER_EFORMAT or XFER_EINVAL.
int xfer_Decompress(XferPacket* pkt, const XferConfig* cnf);

// ---------------------------------------------------------------------------------------------
// Packet records of the retrieval job's temporary file
// ---------------------------------------------------------------------------------------------

struct XferRecord {
    struct {
        char name[XFER_NAMLEN];
        float lat;
        float lon;
        float elev;
        float depth;
    } sta;
    struct {
        char name[XFER_NAMLEN]; // channel code followed by the location code
        char instype[XFER_NAMLEN];
        float sint; // rounded to whole milliseconds, as in the configuration
        float calib;
        float calper;
        float vang;
        float hang;
    } chn;
    double tofs; // time of the first sample
    double tols; // time of the last sample, from the exact interval
    int32_t flag;
    int32_t nsamp;
    int32_t sintUs; // the exact sample interval in microseconds
    int32_t data[XFER_MAXRECSAMP];
};

// Fills rec from a decoded gen1 packet and the configuration; tols = tofs + sintUs * (nsamp -
// 1) microseconds; 16-bit samples are widened with their sign. 0, or -1 with xferErrno
// XFER_EINVAL for another format, indices outside cnf, a word size other than 2 or 4, or a
// sample count the packet's data do not hold.
int xferMakeRecord(const XferConfig* cnf, const XferPacket* pkt, XferRecord* rec);

// Record file image, host byte order, no padding: station name 8, lat, lon, elev, depth 4 each,
// channel name 8, instype 8, sint, calib, calper, vang, hang 4 each, tofs 8, tols 8, flag 4,
// nsamp 4, sintUs 4, then nsamp samples of 4 bytes.
constexpr int XFER_RECHDRLEN = 88;

// Field numbers of the image, in order; the record functions return minus the number of the
// first field they could not write or read.
enum XferRecordField {
    XFER_REC_STANAME = 1,
    XFER_REC_LAT,
    XFER_REC_LON,
    XFER_REC_ELEV,
    XFER_REC_DEPTH,
    XFER_REC_CHNNAME,
    XFER_REC_INSTYPE,
    XFER_REC_SINT,
    XFER_REC_CALIB,
    XFER_REC_CALPER,
    XFER_REC_VANG,
    XFER_REC_HANG,
    XFER_REC_TOFS,
    XFER_REC_TOLS,
    XFER_REC_FLAG,
    XFER_REC_NSAMP,
    XFER_REC_SINTUS,
    XFER_REC_DATA
};

// Appends the image of rec to fp; 0, or -(field) for the first field not written in full
// (-XFER_REC_NSAMP, nothing written, when nsamp is outside 0 to XFER_MAXRECSAMP).
int xferWriteRecord(FILE* fp, const XferRecord* rec);

// Reads the next record image from fp into rec; 0, or -(field) for the first field not read in
// full (-XFER_REC_STANAME at a clean end of file), -XFER_REC_NSAMP when the record announces a
// sample count outside 0 to XFER_MAXRECSAMP.
int xferReadRecord(FILE* fp, XferRecord* rec);

#endif
