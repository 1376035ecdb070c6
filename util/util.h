// Support library shared by the protocol code (IACP, ISI, XFER), the IDA decoders and the
// waveform writer: byte order and packing, lists and tokenizers, sockets and process helpers,
// time conversion and formatting, and logging.
//
// Every platform call of the protocol code lives behind this header. Failures are reported by
// the return value (false / -1 / null) with the reason left in errno; nothing here throws.
// No function here keeps global state unless its comment says so.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Byte order and packing
// ---------------------------------------------------------------------------------------------

// Byte-order descriptors of stored multi-byte sample words, compared as whole words; any other
// value means the order is unknown.
constexpr uint32_t ORDER_BIG_ENDIAN = 0x76543210;    // most significant byte first (network)
constexpr uint32_t ORDER_LITTLE_ENDIAN = 0x10325476; // least significant byte first (Intel)

// Returns the descriptor of the host's byte order (ORDER_LITTLE_ENDIAN on Intel hosts).
uint32_t nativeByteOrder();

// Pack and unpack of big-endian wire fields (packU32, unpackReal64, ...): bigendian.h.
#include "bigendian.h"

// Reverse the bytes of each of count 16-, 32- or 64-bit words at values, in place.
void swap16Array(void* values, size_t count);
void swap32Array(void* values, size_t count);
void swap64Array(void* values, size_t count);

// Copies src into dst of size bytes, always terminated: a shorter text is copied whole, a longer
// one is cut to size - 1 characters. Returns dst; null (copying nothing, errno EINVAL) when dst
// or src is null or size is 0.
char* boundedCopy(char* dst, const char* src, size_t size);

// ---------------------------------------------------------------------------------------------
// Doubly linked list owning copies of its elements
// ---------------------------------------------------------------------------------------------

struct LinkedList;

struct LinkedListNode {
    LinkedListNode* prev;
    LinkedListNode* next;
    size_t length;    // bytes of data
    void* data;       // heap copy owned by the node; null when length is 0
    LinkedList* list; // owning list; null while the node is not linked
};

// An empty list has head.next == &tail and tail.prev == &head; tail.next points to the tail.
// The sentinels point into the object itself, so a list object must never be copied or moved.
struct LinkedList {
    LinkedListNode head; // sentinel before the first element
    LinkedListNode tail; // sentinel after the last element
    size_t count;        // number of element nodes
    void** array;        // optional view: count pointers to the elements' data, or null
    int allocated;       // 1 when made by listCreate (listDestroy frees the object)
};

// Allocates an empty list (allocated = 1); null with ENOMEM when memory runs out.
LinkedList* listCreate();
// Initialises a list embedded in another structure (allocated = 0); false with EINVAL for null.
bool listInit(LinkedList* list);
// Appends a copy of length bytes of data after the last element. Length 0 appends nothing and
// succeeds. False with EINVAL for a null list (or null data with a length), ENOMEM when out of
// memory (the list is unchanged). Drops the array view.
bool listAppend(LinkedList* list, const void* data, size_t length);
// Inserts a copy of length bytes after node (an element or the head sentinel) and returns the
// new node; null with EINVAL for a null/unlinked node or the tail sentinel, ENOMEM when out of
// memory. Drops the array view.
LinkedListNode* listInsertAfter(LinkedListNode* node, const void* data, size_t length);
// First element node, or null for an empty or null list.
LinkedListNode* listFirst(LinkedList* list);
// The element node after node, or null at the end (or for a null node).
LinkedListNode* listNext(LinkedListNode* node);
// Unlinks node, frees its data and the node, and returns the node that followed it (null at the
// end). Null with EINVAL for a null node, a sentinel or a node that is not linked.
LinkedListNode* listRemove(LinkedListNode* node);
// Builds list->array (count pointers to the data, in list order); does nothing when count is 0
// or the array exists. False with ENOMEM (list unchanged) or EINVAL for a null list.
bool listArray(LinkedList* list);
// Removes every element; the list stays usable.
void listClear(LinkedList* list);
// Removes every element, frees the array view, sets count to 0 and frees the list object when
// it was made by listCreate. A null list is ignored.
void listDestroy(LinkedList* list);

// Splits a copy of text at any of the delimiter characters, skipping empty tokens, and returns
// a new list (free with listDestroy) whose elements are the terminated tokens. Null with EINVAL
// for null arguments or ENOMEM when out of memory (nothing is left allocated).
LinkedList* tokenList(const char* text, const char* delimiters);
// Splits text in place at any of the delimiter characters, skipping empty tokens, stores up to
// max token pointers and returns their number (0 for a text with no token). -1 with EINVAL when
// max is 0 or less or an argument is null.
int tokenArray(char* text, char** tokens, int max, const char* delimiters);

// ---------------------------------------------------------------------------------------------
// Code patterns
// ---------------------------------------------------------------------------------------------
// Patterns over the codes of streams (network, station, channel, location), by one set of rules
// wherever a code is matched: stream selectors (select/select.h), the ISI client's wildcard
// requests, the desktop window's station filter and channel mask.
//   "*"       any run of characters, none included
//   "?"       any one character
//   "[abc]"   one character of the set; "a-z" in a set is a range, "-" first or last itself
//   "[!abc]"  one character not in the set; "]" first in a set is itself
// Letters A-Z and a-z are compared without regard to case; every other byte stands for itself.
// A "[" that no "]" closes stands for itself too (utilGlobWellFormed tells such patterns apart).
// Matching takes time linear in the text for each "*" of the pattern, never exponential.

// True when the whole of text matches pattern. False (errno EINVAL) when either is null.
bool utilGlobMatch(const char* pattern, const char* text);
// True when every "[" of pattern opens a set that a "]" closes; false for null.
bool utilGlobWellFormed(const char* pattern);
// True when text holds a "*", "?" or "[": a pattern rather than a code; false for null.
bool utilGlobHasWildcard(const char* text);

// ---------------------------------------------------------------------------------------------
// Sockets, processes and threads
// ---------------------------------------------------------------------------------------------
// A socket is an int; -1 means no socket. Errors are left in errno (ETIMEDOUT, ECONNRESET,
// ECONNREFUSED, EWOULDBLOCK, EINTR, ...). Sending never raises SIGPIPE.

// Initialises the socket layer; nothing is needed on POSIX. Always true.
bool netStartup();
// Puts sock into non-blocking mode; 0 on success, -1 with errno.
int netSetNonBlocking(int sock);
// Closes sock unless it is -1; always returns -1 for the caller to store in its handle.
int netCloseSocket(int sock);
// Closes sock with a connection reset sent to the peer (no orderly shutdown); returns -1.
int netResetSocket(int sock);
// Fills addr with family IPv4, port (host order in, network order stored) and the address of
// host. A null host gives the wildcard address; a dotted IPv4 address is used as it is (no
// lookup), any other text is looked up as a host name. False with errno NET_ENOHOST (no such
// host) or EINVAL (null addr, port outside 0-65535).
bool netResolveAddress(struct sockaddr_in* addr, int port, const char* host);
// Splits a server as people name one on command lines, "HOST" or "HOST:PORT": *host gets the
// text before the ":" (all of it without one), *port the decimal PORT from 1 to 65535 when one
// is given and stays as it was otherwise. False with EINVAL (nothing set) for null arguments, an
// empty HOST, a second ":" or a PORT that is no such number.
bool utilSplitHostPort(const char* text, std::string* host, int* port);
// The errno of a host name that cannot be resolved: outside the system's codes, so that callers
// tell it from a host that cannot be reached; utilErrorText names it, and it is no transient
// error (netIsTransientError), so nothing retries it.
constexpr int NET_ENOHOST = 0x4e48;
// Writes the dotted IPv4 address of the peer of sock into buf; returns buf. Null with EINVAL
// when size < 16 or buf is null, or with the system's errno when the peer is unknown.
char* netPeerAddress(int sock, char* buf, size_t size);
// Writes the peer's host name (reverse lookup; the dotted address when that fails) into buf;
// returns buf. Null with EINVAL when size < 255, or with errno when the peer is unknown.
char* netPeerHostName(int sock, char* buf, size_t size);
// Suspends the calling thread for msec milliseconds (interruptions are resumed).
void sleepMsec(unsigned long msec);
// As sleepMsec, but ends early once *cancel is non-zero (checked at least every 20 ms). A null
// cancel sleeps the whole time. Returns false (errno ECANCELED) when cancelled, else true.
bool sleepMsecUnless(unsigned long msec, const std::atomic<int>* cancel);
// Stands in for the sleep of a fixed delay (a retry delay, a reconnect pause) when set: called
// with the delay in msec instead of sleeping; tests observe and shorten the delays with it.
using SleepHook = std::function<void(unsigned long msec)>;
// As sleepMsecUnless, but through hook when it is set (then *cancel is looked at before and
// after the call).
bool sleepMsecUnless(unsigned long msec, const std::atomic<int>* cancel, const SleepHook& hook);

// Creates a TCP/IPv4 socket (close-on-exec); the socket or -1 with errno.
int netCreateSocket();
// Turns on the keep-alive option of sock; 0 or -1 with errno.
int netSetKeepAlive(int sock);
// Sends small writes of sock at once instead of holding them until the peer acknowledges the
// last (Nagle); a request of a few frames is otherwise held for the peer's delayed
// acknowledgment at each of them. 0 or -1 with errno.
int netSetNoDelay(int sock);
// Sets the send / receive buffer size of sock to bytes; 0 or -1 with errno.
int netSetSendBuffer(int sock, int bytes);
int netSetRecvBuffer(int sock, int bytes);
// Blocking connect of sock to addr; 0 or -1 with errno (ECONNREFUSED, ETIMEDOUT, ...).
// An interrupted connect is completed rather than reported.
int netConnect(int sock, const struct sockaddr_in* addr);
// Waits at most timeoutMsec milliseconds (negative: no limit) until sock is readable (or has
// reached end of file / an error) or writable. 1 ready, 0 timed out (errno ETIMEDOUT), -1 with
// errno on failure. Interrupted waits are resumed with the remaining time.
int netWaitReadable(int sock, int timeoutMsec);
int netWaitWritable(int sock, int timeoutMsec);
// As netWaitReadable (writable false) / netWaitWritable, looking at *cancel before the wait and
// at least every pollMsec during it: -1 with errno ECANCELED once it is raised. cancel null: a
// plain wait. Lets a caller who wants to stop leave a stalled peer before the time-out.
int netWaitUnless(int sock, bool writable, int timeoutMsec, const std::atomic<int>* cancel,
                  int pollMsec);
// Sends up to len bytes once; the count sent, or -1 with errno (EWOULDBLOCK on a full
// non-blocking socket, EPIPE / ECONNRESET on a closed peer). Never raises SIGPIPE.
long netSend(int sock, const void* buf, size_t len);
// Receives up to len bytes once; the count received, 0 when the peer has closed the
// connection, or -1 with errno (EWOULDBLOCK when nothing is waiting on a non-blocking socket).
long netRecv(int sock, void* buf, size_t len);
// As netRecv, but never waits, whatever the socket's mode: -1 with EWOULDBLOCK when nothing is
// there yet.
long netRecvNow(int sock, void* buf, size_t len);
// Stands in for netRecvNow when set (tests count the receives and cut them short).
using RecvHook = std::function<long(int sock, void* buf, size_t len)>;

// Bytes received from a socket ahead of their reader. A reader takes what it needs from the
// buffer first; an empty buffer is refilled by one receive of up to NET_READAHEAD bytes, so
// that a run of small reads costs one system call instead of a wait and a receive each. One
// reader at a time; the bytes belong to the one connection they came from (clear() when the
// socket changes).
constexpr size_t NET_READAHEAD = 64 * 1024;
class NetReadAhead {
public:
    // Bytes held.
    size_t buffered() const { return end_ - begin_; }
    // Moves up to n held bytes to dst; returns how many.
    size_t take(uint8_t* dst, size_t n);
    // One receive without waiting, for a reader that has taken every held byte and still needs
    // n bytes at dst: straight into dst when n is at least NET_READAHEAD, else into the buffer
    // (as much as it holds), from which up to n bytes go to dst. The count moved to dst (> 0),
    // 0 when the peer has closed, or -1 with errno (EWOULDBLOCK: nothing there yet). Through
    // hook when it is set.
    long receive(int sock, uint8_t* dst, size_t n, const RecvHook& hook);
    // Drops the held bytes.
    void clear();

private:
    std::vector<uint8_t> bytes_; // NET_READAHEAD bytes once used
    size_t begin_ = 0;
    size_t end_ = 0;
};
// Shuts sock down for reading, writing or both; 0 or -1 with errno.
constexpr int NET_SHUT_READ = 0;
constexpr int NET_SHUT_WRITE = 1;
constexpr int NET_SHUT_BOTH = 2;
int netShutdown(int sock, int how);
// Listens on host (null: 127.0.0.1) at port (0: a free port chosen by the system). Returns the
// listening socket and stores the bound port in *boundPort when it is not null; -1 with errno.
int netListen(const char* host, int port, int* boundPort);
// Accepts one connection on a listening socket, waiting at most timeoutMsec (negative: no
// limit). The connected socket, or -1 with errno (ETIMEDOUT when nobody connected in time).
int netAccept(int listenSock, int timeoutMsec);
// The local port of a bound socket (host order), or -1 with errno.
int netLocalPort(int sock);
// True when a connection failure with this errno is worth another attempt: the network or
// the server may come back (interrupted call, network down or unreachable, reset, time-out,
// refused, host down or unreachable).
bool netIsTransientError(int error);

// The id of the calling process.
long utilProcessId();
// Bounds the heap arenas of the C library (glibc) to count. Without a bound each thread that
// allocates while others do may get an arena of its own, up to eight per core, and every arena
// keeps memory freed into it: a program that runs a thread per job then grows in resident
// memory with the jobs it has run. Call first thing in main, before any thread starts. True
// when the bound was set (false where the C library has no such setting).
bool utilBoundHeapArenas(int count);
// The bound the programs set: with one arena the memory a finished job freed is where the next
// one allocates, and the main heap gives its free top back to the system.
constexpr int UTIL_PROGRAM_HEAP_ARENAS = 1;
// The number of heap arenas of the C library in use (malloc_info); -1 when it cannot be told.
int utilHeapArenas();
// The kernel id of the calling thread.
unsigned long utilThreadId();
// The text of a system error code (or NET_ENOHOST), thread-safe (a per-thread buffer, valid
// until the next call in the same thread).
const char* utilErrorText(int err);
// The current time as epoch seconds with fraction.
double utilCurrentTime();
// A monotonic clock in milliseconds for measuring time-outs (unrelated to the calendar).
int64_t utilMonotonicMsec();
// snprintf / vsnprintf formatted under the "C" locale whatever the process locale is, so that
// %f and %g always write a full stop. Same results as the standard functions.
int utilSnprintf(char* buf, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int utilVsnprintf(char* buf, size_t size, const char* format, va_list args);

// ---------------------------------------------------------------------------------------------
// Time conversion and formatting
// ---------------------------------------------------------------------------------------------
// Times are epoch seconds (double, fraction kept) in UTC, without leap seconds. The calendar is
// proleptic Gregorian and works with 64-bit day counts: dates after 2038-01-19 03:14:07 are
// ordinary. Conversions accept years 1 to 9999; times outside fail with EINVAL.

// Broken-down time of the library's calendar.
struct TimeFields {
    double epoch;
    long yyyyddd; // year * 1000 + day of year
    int year;
    int month;         // 1-12
    char monthName[4]; // "Jan" ... "Dec"
    int day;           // day of month
    int doy;           // day of year, 1-based
    int hour;
    int minute;
    float second; // seconds with fraction
};

// Splits t into year, day of year (1-based), hour, minute, whole second and milliseconds
// (fraction rounded half up; 1000 carries into the second). Thread-safe. False with EINVAL
// (outputs set to 0) for a time outside the supported years or not finite.
bool timeSplit(double t, int* year, int* doy, int* hour, int* minute, int* second, int* msec);
// True when t is a time that data from a server may carry: finite, from 1970 up to 2200.
bool utilPlausibleDataTime(double t);
// Reads a duration into *seconds: a decimal number N of seconds, or N with the unit s, m, h or
// d (seconds, minutes, hours, days), N finite and not negative; locale-independent. False with
// EINVAL (*seconds unchanged) for anything else.
bool utilParseDuration(const char* text, double* seconds);
// Reads a time as people give it on a command line into *seconds (epoch seconds, UTC), every
// program's time options alike; locale-independent:
//   epoch seconds               1304426063, 1304426063.5
//   a calendar date and time    2011-05-03T12:34:23, 2011-05-03 12:34:23.5, 2011-05-03T12:34
//   a date alone                2011-05-03 (midnight)
//   a day of the year           2011-123T12:34:23, 2011-123
//   the form utilAttodt 0 gives 2011:123-12:34:23.000 (what parvane-cli times prints)
//   relative to now             now, now-1h, now+30m, -30m, -2d (units s, m, h, d)
// A trailing "Z" is allowed after a date or time. False with EINVAL (*seconds unchanged) for
// anything else, for a date or time of day that does not exist, or for null arguments.
bool utilParseTime(const char* text, double now, double* seconds);
// Builds an epoch time; a day of year of 0 is taken as 1. The seconds are carried as a
// single-precision value (sub-microsecond error).
double timeCompose(int year, int doy, int hour, int minute, int second, int msec);
// Converts a day of year to month (1-12) and day of month; false with EINVAL when doy is not a
// day of that year.
bool dayOfYearToMonthDay(int year, int doy, int* month, int* day);
// Converts a date to its day of year; -1 with EINVAL for a month or day not in that year.
int monthDayToDayOfYear(int year, int month, int day);
// Fills every field of tf from tf->epoch; false with EINVAL outside the supported years.
bool timeFieldsFromEpoch(TimeFields* tf);
// Sets tf->epoch from tf->yyyyddd, hour, minute and second and returns it.
double epochFromTimeFields(TimeFields* tf);

// Size of the buffer utilAttodt needs (41 characters and a terminator).
constexpr size_t UTIL_ATTODT_BUFLEN = 42;
// Formats t by format code (0-9, 14, 15; code + 1000 counts t from 1999-01-01). buf must hold
// UTIL_ATTODT_BUFLEN bytes; a null buf uses a per-thread library buffer overwritten by the next
// call. Never fails: unsupported codes give "<UNSUPPORTED FORMAT CODE>", times before 1970 or
// after year 9999 give blanks of the code's width. Locale-independent and thread-safe with a
// caller buffer. Returns the text.
char* utilAttodt(double t, int code, char* buf);
// utilAttodt into a per-thread library buffer of 25 characters (longer texts are cut).
const char* timeString(double t, int code);

// ---------------------------------------------------------------------------------------------
// Logging
// ---------------------------------------------------------------------------------------------

// Syslog levels; smaller is more important (same definitions as <syslog.h>).
#ifndef LOG_EMERG
#define LOG_EMERG 0
#define LOG_ALERT 1
#define LOG_CRIT 2
#define LOG_ERR 3
#define LOG_WARNING 4
#define LOG_NOTICE 5
#define LOG_INFO 6
#define LOG_DEBUG 7
#endif

// Receives each finished message text (no time or tag) of a handle made with a callback;
// context is the handle's callbackContext.
typedef void (*LogioCallback)(void* context, const char* message);

constexpr size_t LOGIO_PATH_MAX = 256;
constexpr size_t LOGIO_MESSAGE_MAX = 1024;

// A logger. Construct it as a C++ object (`LogioHandle h{};` or new, not malloc) and set it up
// with logioInit or logioInitStream; it holds no open file between messages, needs no release
// and is never copied.
struct LogioHandle {
    char target[LOGIO_PATH_MAX];     // "-" standard output, "stderr", or an absolute path
    FILE* stream;                    // set by logioInitStream instead of a target
    LogioCallback callback;          // set instead of a target; receives each message
    void* callbackContext;           // handed to the callback; the caller may set it
    char prefix[LOGIO_PATH_MAX];     // tag prefix, may be empty
    std::atomic<int> threshold;      // messages of a greater level are dropped
    std::mutex lock;                 // held around each message
    char message[LOGIO_MESSAGE_MAX]; // formatting buffer
};

// Sets up handle with a target path or a callback (not both; neither means standard output)
// and a prefix (null: empty); threshold LOG_INFO. "stdout" or "-" is standard output, "stderr"
// standard error, a relative path is made absolute with the current directory. A target
// starting with "syslog" is refused. A file target is opened for appending once as a test.
// False with EINVAL (bad arguments, path or prefix longer than 255) or the open error.
bool logioInit(LogioHandle* handle, const char* target, LogioCallback callback, const char* prefix);
// Sets up handle to write whole lines (time, tag, text) to an open stream owned by the caller
// (tests capture log lines this way). False with EINVAL for a null handle or stream.
bool logioInitStream(LogioHandle* handle, FILE* stream, const char* prefix);
// Writes one message when level <= the handle's threshold: "%Y:%j-%H:%M:%S <prefix>[pid:tid]
// <text>" with trailing newlines removed and the text cut to 1023 characters. A null handle
// uses the default logger: standard output, prefix "logioMsg", threshold LOG_INFO. Numbers are
// formatted under the "C" locale.
void logioMsg(LogioHandle* handle, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Sets the threshold; returns level, or -1 (threshold kept) for a null handle (EINVAL) or a
// level outside 0-7.
int logioSetThreshold(LogioHandle* handle, int level);
// The threshold, or -1 with EINVAL for a null handle.
int logioGetThreshold(LogioHandle* handle);
// The short name of a level ("EMERG" ... "DEBUG"), or null for a level outside 0-7.
const char* logioLevelName(int level);
// Sends the default logger's lines to stream instead of standard output (null restores it).
// Process-wide; meant for tests that check the lines of code given no logger.
void logioRedirectDefault(FILE* stream);

// The older library log of the XFER client and the IDA decompressors, levels 1 (most important)
// to 3. Closed by default: then nothing is formatted or written.
void utilLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Opens the library log onto a logger (level 1 as LOG_INFO, 2 and 3 as LOG_DEBUG), or closes
// it with null. Process-wide; the handle must outlive its use.
void utilLogSetHandle(LogioHandle* handle);
