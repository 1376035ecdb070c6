// IACP: the framed TCP transport under ISI (client side).
//
// A connection is an IacpHandle made by iacpOpen (resolve, connect, retry, client handshake) and
// released by iacpClose. Everything that travels on it is a frame: the 16-byte preamble
// ("IACP", seqno, type, length), the payload, and a signature block (id, length, at most
// IACP_MAXSIGLEN bytes). All integers on the wire are unsigned 32-bit big-endian.
//
// Failures return false / null / -1 and leave errno set (ETIMEDOUT, ECONNRESET, EINVAL,
// EOPNOTSUPP, EPROTOTYPE, EPROTO or the socket's own error). Messages go to the handle's
// logger (logioMsg); a null logger means the default standard-output logger. Frame-level
// failures are logged at LOG_DEBUG, or at LOG_INFO when the handle's `debug` is set.
#ifndef PARVANE_IACP_IACP_H
#define PARVANE_IACP_IACP_H

#include "util/util.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

// Frame layout.
#define IACP_TAG "IACP"
#define IACP_PREAMBLE_LEN 16
#define IACP_SIGPREAMBLE_LEN 8
#define IACP_MAXSIGLEN 40

// Transport frame types (ISI uses 1000 and above).
#define IACP_TYPE_END 0
#define IACP_TYPE_HANDSHAKE 1
#define IACP_TYPE_ALERT 100
#define IACP_TYPE_HEARTBEAT 101
#define IACP_TYPE_NOTSUPPORTED 102

// Handshake parameter types and the client's handshake payload size.
#define IACP_HS_PID 2
#define IACP_HS_TIMEOUT 3
#define IACP_HS_SNDBUF 4
#define IACP_HS_RCVBUF 5
#define IACP_HANDSHAKE_LEN 52
#define IACP_HANDSHAKE_REPLY_MAX 64
#define IACP_HANDSHAKE_MAXPARAMS 5

// Alert codes (iacpAlertString gives the text).
#define IACP_ALERT_NONE 0
#define IACP_ALERT_DISCONNECT 1
#define IACP_ALERT_REQUEST_COMPLETE 2
#define IACP_ALERT_IO_ERROR 3
#define IACP_ALERT_SERVER_FAULT 4
#define IACP_ALERT_SERVER_BUSY 5
#define IACP_ALERT_FAILED_AUTH 6
#define IACP_ALERT_ACCESS_DENIED 7
#define IACP_ALERT_REQUEST_DENIED 8
#define IACP_ALERT_SHUTDOWN 9
#define IACP_ALERT_PROTOCOL_ERROR 10
#define IACP_ALERT_ILLEGAL_DATA 11

// Error levels that classify a failure; a connection attempt is retried up to `retryLevel`.
#define IACP_ERR_NONE 0
#define IACP_ERR_TRANSIENT 1
#define IACP_ERR_NONFATAL 2
#define IACP_ERR_FATAL 3

// Defaults of IacpAttributes.
#define IACP_DEF_TIMEOUT 30000u
#define IACP_MINTIMEOUT 30000u
#define IACP_DEF_SNDBUF 0u
#define IACP_DEF_RCVBUF 0u
#define IACP_DEF_RETRY_LEVEL IACP_ERR_NONFATAL
#define IACP_DEF_RETRY 1u
#define IACP_DEF_RETRY_DELAY 10000u
#define IACP_HANDSHAKE_IACP 0u
#define IACP_HANDSHAKE_NRTS 1u

// Connection attributes, copied into the handle when it is opened.
struct IacpAttributes {
    uint32_t timeout = IACP_DEF_TIMEOUT;          // ms for any one wait; raised to the minimum
    uint32_t sndbuf = IACP_DEF_SNDBUF;            // socket send buffer, 0 = system default
    uint32_t rcvbuf = IACP_DEF_RCVBUF;            // socket receive buffer, 0 = system default
    uint32_t retryLevel = IACP_DEF_RETRY_LEVEL;   // highest error level that is retried
    uint32_t retry = IACP_DEF_RETRY;              // 0: the first failure ends the open
    uint32_t retryDelay = IACP_DEF_RETRY_DELAY;   // ms between connection attempts
    const char* trafficLog = nullptr;             // frame dump file, null for none
    uint32_t handshakeKind = IACP_HANDSHAKE_IACP; // 1 (older NRTS handshake) is not supported
    // Optional stop flag of the caller (null: none). Once it is non-zero the retry delay ends
    // and iacpConnect gives up with ECANCELED instead of trying again; a wait for data to read
    // (looked at every 100 ms) fails with ECANCELED too. Read without the lock: fixed at opening.
    const std::atomic<int>* cancel = nullptr;
    // When set, called with retryDelay instead of sleeping it (tests observe the delay).
    SleepHook sleeper;
    // When set, called on the connecting thread after each failed connection attempt that is
    // tried again, with its errno and the delay before the next one (a client tells its
    // operator that it is still trying). Read without the lock: fixed at opening.
    std::function<void(int error, uint32_t delayMsec)> onRetry;
    // When set, called instead of each receive that refills the handle's read-ahead buffer
    // (tests count the receives and cut them short). Read without the lock: fixed at opening.
    RecvHook recv;
};

// One frame in memory. On receive `payload` points into the caller's buffer.
struct IacpFrame {
    uint32_t seqno = 0;
    uint32_t type = 0;
    uint32_t length = 0;
    uint8_t* payload = nullptr;
    uint32_t sigId = 0;
    uint32_t sigLength = 0;
    uint8_t signature[IACP_MAXSIGLEN] = {};
};

// One connection. Owned by whoever opened it; released only by iacpClose.
struct IacpHandle {
    int sock = -1;                 // -1 when not connected
    double connectTime = 0;        // seconds since 1970 of the current TCP connection
    int port = 0;                  // server port
    char peerAddr[16] = {};        // dotted IPv4 address of the peer
    char host[255] = {};           // server name; the peer's name after the TCP connect
    uint32_t peerPid = 0;          // server process id, from the handshake
    char ident[300] = {};          // "pid@host" after connect, "pid<peerPid>@host" after handshake
    IacpAttributes attributes;     // timeout, sndbuf, rcvbuf updated by the handshake
    std::string trafficLogPath;    // the handle's own copy; attributes.trafficLog points here
    uint32_t nextSeqno = 0;        // seqno of the next frame sent, 0 after opening
    bool broken = false;           // a send failed: every later send fails
    std::mutex lock;               // attributes, nextSeqno, broken and each whole frame send
    LogioHandle* logger = nullptr; // null: the default logger
    int debug = 0;                 // non-zero: frame-level failures logged at LOG_INFO
    FILE* traffic = nullptr;       // open traffic log, or null
    // errno of the last frame sent or received (0 after success) and its IACP_ERR_* level;
    // written under the lock, read without it.
    std::atomic<int> lastError{0};
    std::atomic<int> lastErrorLevel{IACP_ERR_NONE};
    NetReadAhead readAhead; // received bytes not yet read; used by the receiving thread only
};

// --- Test parameter ---------------------------------------------------------------------------
// Sets the process-wide minimum time-out (ms) that iacpInitHandle raises `timeout` to, and
// returns the previous one. The default is IACP_MINTIMEOUT (30000); tests lower it so that a
// stalled peer ends a wait in milliseconds. Never called by the program itself.
uint32_t iacpSetMinTimeout(uint32_t msec);
// Current minimum time-out in ms.
uint32_t iacpGetMinTimeout();

// --- Connection -------------------------------------------------------------------------------
// Opens a connection to host:port: iacpInitHandle, then iacpConnect (which retries as the
// attributes say). `attr` null means the defaults; `logger` may be null. debug > 0 raises the
// logger's threshold to LOG_DEBUG. Returns a new handle (free with iacpClose) or null with errno
// set (EINVAL for a null host or port <= 0, else the error that ended the attempts).
IacpHandle* iacpOpen(const char* host, int port, const IacpAttributes* attr, LogioHandle* logger,
                     int debug);

// Fills a new handle (not connected): copies the attributes (timeout raised to the minimum),
// host (cut to 254 characters) and port, and opens the traffic log when one is named (a log that
// cannot be opened is ignored with a warning). Returns false with EINVAL for null arguments.
bool iacpInitHandle(IacpHandle* iacp, const char* host, int port, const IacpAttributes* attr,
                    LogioHandle* logger, int debug);

// Connects and runs the client handshake, retrying failures up to attributes.retryLevel after
// attributes.retryDelay ms, without limit on the attempts. True when connected; false with errno
// set (an unresolvable host, NET_ENOHOST, and a failed socket() are never retried; nor is a peer
// whose answer to the handshake does not begin with the IACP tag, EPROTOTYPE: it speaks another
// protocol; ECANCELED when the attributes' cancel flag was raised while waiting to retry).
bool iacpConnect(IacpHandle* iacp);

// Client handshake on a freshly connected handle: sends the 52-byte parameter list, reads the
// server's reply (at most 64 bytes) and takes its pid, timeout and buffer sizes. False with
// errno: EOPNOTSUPP for handshakeKind 1, EPROTO for a malformed reply, or the transfer error.
bool iacpClientHandshake(IacpHandle* iacp);

// Shuts down and closes the socket, closes the traffic log and frees the handle. Null is
// ignored. Always returns null.
IacpHandle* iacpClose(IacpHandle* iacp);

// Connection name used in every message ("pid<n>@host"), or "NULL" for a null handle. The text
// belongs to the handle.
const char* iacpPeerIdent(const IacpHandle* iacp);

// Receive/send time-out of the handle in ms; -1 with EINVAL for a null handle.
int64_t iacpGetTimeout(IacpHandle* iacp);

// --- Frames -----------------------------------------------------------------------------------
// Sends one frame (type, length, payload set by the caller): assigns frame->seqno from the
// handle, sends preamble, payload and an empty signature block with the handle's lock held for
// the whole frame. A failed send marks the handle broken: every later send fails at once.
// False with errno (EINVAL for null arguments, ETIMEDOUT, ECONNRESET, EPIPE ...).
bool iacpSendFrame(IacpHandle* iacp, IacpFrame* frame);

// Receives one whole frame; the payload goes into `buf` (`buflen` bytes) and frame->payload
// points to it. The handle receives up to NET_READAHEAD bytes at a time and keeps what follows
// the frame for the next call; each wait for more bytes is bounded by the time-out and ends with
// ECANCELED once the cancel flag is raised (looked at by every read, buffered bytes or not). False
// with errno: ETIMEDOUT or ECONNRESET at the start of a frame (not logged), EPROTOTYPE for a
// missing "IACP" tag (checked as soon as its 4 bytes are in), EINVAL for a payload longer than
// `buflen` (not read) or a signature longer than IACP_MAXSIGLEN. Frames of every type are returned
// to the caller.
bool iacpRecvFrame(IacpHandle* iacp, IacpFrame* frame, uint8_t* buf, uint32_t buflen);

// Sends a frame of `type` with no payload. As iacpSendFrame.
bool iacpSendEmptyMessage(IacpHandle* iacp, uint32_t type);

// Sends a frame of `type` whose payload is the one big-endian 32-bit `value`. As iacpSendFrame.
bool iacpSendU32(IacpHandle* iacp, uint32_t type, uint32_t value);

// Alert code of an IACP_TYPE_ALERT frame with a payload; 0xFFFFFFFF with EINVAL otherwise.
uint32_t iacpAlertCode(const IacpFrame* frame);

// Text of an alert code; an unknown code is formatted as "alert code %lu" into a buffer of the
// calling thread that its next unknown code overwrites.
const char* iacpAlertString(uint32_t code);

// --- Error levels -----------------------------------------------------------------------------
// IACP_ERR_TRANSIENT for errors worth retrying (interrupted, network down/unreachable/reset,
// connection reset/refused, timed out, host down/unreachable), IACP_ERR_FATAL for any other.
int iacpErrorLevel(int error);

// Name of an error level: "NONE", "TRANSIENT", "NON-FATAL", "FATAL", or "UNKNOWN?".
const char* iacpErrorLevelString(int level);

#endif
