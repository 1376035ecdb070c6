// SeedLink 3.1 (server side) and DataLink (feeder side): how Parvane serves the records it
// makes to every SeedLink tool, and feeds them to an existing ring server.
//
// This header holds, in sections: the constants of the wire; sequence numbers and times as
// the protocol writes them; the command lines of a client and their parsing; the selection of
// stations and streams; the INFO documents and their packets; the ring, in which the newest
// packets of each station are kept on disk with their numbers; the server; and the DataLink
// feeder.
//
// Records are 512-byte miniSEED 2 records with blockette 1000; a data packet on the wire is
// "SL", six upper-case hexadecimal digits of its sequence number, and the record. Codes
// (network, station, location, channel) are compared ignoring letter case and held as the
// record carries them, without padding blanks ("" for no location).
//
// Failures return false / -1 / null with errno set: EINVAL for bad arguments or a text that
// is not what it should be, EMSGSIZE for a line or document beyond its bound, EIO for a damaged
// file, and the system's own errno where a system call failed. The parsing, selection and INFO
// sections neither log nor keep state. The ring, the server and the feeder log through the
// logger of their parameters (null: the default logger), each declaration says when; they are
// opaque handles, safe to use from any thread, and owned by the caller until closed or
// stopped.
#ifndef PARVANE_SEEDLINK_SEEDLINK_H
#define PARVANE_SEEDLINK_SEEDLINK_H

#include "util/util.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// =============================================================================================
// The wire
// =============================================================================================

constexpr int SL_DEFAULT_PORT = 18000;
constexpr int DL_DEFAULT_PORT = 16000;        // ringserver's DataLink port
constexpr int SL_RECORD_LENGTH = 512;         // every record served
constexpr int SL_HEADER_LENGTH = 8;           // "SL" and six digits, or "SLINFO *" / "SLINFO  "
constexpr int SL_PACKET_LENGTH = 520;         // header and record
constexpr uint32_t SL_SEQ_MODULUS = 1u << 24; // sequence numbers wrap after FFFFFF
// The longest command line a client may send by default (the line end not counted).
constexpr size_t SL_MAX_LINE_LENGTH = 255;

// =============================================================================================
// Sequence numbers and times
// =============================================================================================

// The ring numbers each station's packets 0, 1, 2 ... for ever (64 bits); the wire carries the
// number modulo SL_SEQ_MODULUS.
inline uint32_t slSeqOf(uint64_t number) {
    return static_cast<uint32_t>(number % SL_SEQ_MODULUS);
}
// The sequence number before seq (FFFFFF before 000000).
inline uint32_t slSeqBefore(uint32_t seq) {
    return (seq + SL_SEQ_MODULUS - 1) % SL_SEQ_MODULUS;
}
// Writes seq (modulo SL_SEQ_MODULUS) as six upper-case hexadecimal digits and a zero into out.
void slSeqFormat(uint32_t seq, char out[7]);
// Reads 1 to 6 hexadecimal digits (either case). False with EINVAL for anything else.
bool slSeqParse(const std::string& text, uint32_t* seq);

// Reads a time "YYYY,MM,DD,hh,mm,ss" (UTC; fields need not have leading zeros; fields left out
// at the end count as the start of the day, month or year: "2026,1,1" is midnight) into
// microseconds since 1970. False with EINVAL for another text or a field out of range.
bool slTimeParse(const std::string& text, int64_t* us);
// A time as the INFO documents give it: "YYYY/MM/DD hh:mm:ss.ffff" (UTC, tenths of
// milliseconds, truncated).
std::string slTimeText(int64_t us);

// =============================================================================================
// Command lines
// =============================================================================================

// Cuts a client's bytes into command lines: a line ends at CR, LF or CR LF (the empty lines
// between are skipped). A line longer than maxLength is refused.
struct SlLineReader {
    explicit SlLineReader(size_t maxLength = SL_MAX_LINE_LENGTH) : maxLength(maxLength) {}
    size_t maxLength;
    std::string partial; // the line begun (internal)
};

// Feeds len bytes; each line completed is appended to *lines (without its line end). 0, or -1
// with errno EMSGSIZE when a line grows beyond maxLength (the lines before it are appended;
// the reader is of no further use).
int slLineFeed(SlLineReader* reader, const char* data, size_t len, std::vector<std::string>* lines);

enum class SlVerb {
    Hello,
    Capabilities,
    Batch,
    Station,
    Select,
    Data,
    Fetch,
    Time,
    End,
    Bye,
    Info
};

// A stream selector of SELECT: LLCCC or LLCCC.T, ? matching one character, "--" or two blanks
// for the empty location, a leading ! excluding what it matches. Three characters (CCC or
// CCC.T), as clients also send, select the channel in any location.
struct SlSelector {
    bool exclude = false;
    bool anyLocation = false; // CCC: any location
    std::string location;     // "" (the empty location) or two characters, ? allowed
    std::string channel;      // three characters, ? allowed
    char type = 'D';          // D, E, C, T, L, or ? for any
};

// One command line, parsed.
struct SlCommand {
    SlVerb verb = SlVerb::Hello;
    std::vector<std::string> capabilities; // CAPABILITIES: the flags, upper case
    std::string station;                   // STATION: the codes as sent, ? and * allowed
    std::string network;                   // STATION: empty when not given
    std::vector<SlSelector> selectors;     // SELECT: none for an empty SELECT
    bool hasSeq = false;                   // DATA, FETCH
    uint32_t seq = 0;
    bool hasBegin = false; // DATA, FETCH (after seq), TIME
    int64_t beginUs = 0;
    bool hasEnd = false; // TIME
    int64_t endUs = 0;
    std::string infoLevel; // INFO: upper case
};

// Parses one line (keywords in any case, words separated by blanks or tabs). False with errno
// EINVAL and *reason ("unknown command", "bad sequence number 'X'" ...) when it is no command
// or its arguments are wrong.
bool slParseCommand(const std::string& line, SlCommand* command, std::string* reason);
// Parses one selector. False with errno EINVAL and *reason.
bool slParseSelector(const std::string& text, SlSelector* selector, std::string* reason);

// =============================================================================================
// Selection
// =============================================================================================

// Whether text matches pattern: ? any one character, * any run of characters; letter case
// ignored.
bool slWildcardMatch(const std::string& pattern, const std::string& text);
// Whether a STATION command's codes name the station: the station code and, unless network is
// empty, the network code, each through slWildcardMatch.
bool slStationMatches(const std::string& station, const std::string& network,
                      const std::string& sta, const std::string& net);
// Whether one selector matches a stream (location "" for none). ? in a location matches a
// character of the two-character field, the blanks of the empty location too.
bool slSelectorMatches(const SlSelector& selector, const std::string& location,
                       const std::string& channel, char type);
// Whether the selectors of a station take a stream: one that no excluding selector matches and,
// when there are including selectors, one of them matches. No selectors take every stream.
bool slSelectionTakes(const std::vector<SlSelector>& selectors, const std::string& location,
                      const std::string& channel, char type);

// =============================================================================================
// INFO documents
// =============================================================================================

enum class SlInfoLevel { Id, Capabilities, Stations, Streams, Gaps, Connections, All };

// Reads a level (any case). False with EINVAL for another word.
bool slInfoLevelParse(const std::string& text, SlInfoLevel* level);

struct SlInfoGap {
    int64_t beginUs; // last sample before the gap, first sample after it
    int64_t endUs;
};

struct SlInfoStream {
    std::string location; // "" for none
    std::string channel;
    char type = 'D';
    int64_t beginUs = 0; // first and last sample the ring holds
    int64_t endUs = 0;
    std::vector<SlInfoGap> gaps; // breaks between records held, oldest first
};

struct SlInfoStation {
    std::string network;
    std::string station;
    std::string description;
    uint32_t beginSeq = 0; // oldest and newest packet held (both 0 when none)
    uint32_t endSeq = 0;
    std::vector<SlInfoStream> streams;
};

struct SlInfoConnection {
    std::string host; // the client's address
    int port = 0;
    int64_t connectedUs = 0;
    uint64_t packets = 0; // data packets sent
    std::string state;    // "handshake", "streaming", "closing"
};

struct SlInfoServer {
    std::string software;     // "Parvane 1.0"
    std::string organization; // the site's name
    int64_t startedUs = 0;
};

// The XML document of a level: the root element <seedlink software= organization= started=>
// holding, for CAPABILITIES (and ALL) a <capability name=.../> per capability; for STATIONS a
// <station name= network= description= begin_seq= end_seq=/> per station; for STREAMS the
// station elements each holding <stream location= seedname= type= begin_time= end_time=/>; for
// GAPS the same with a <gap begin_time= end_time=/> per break in each stream; for CONNECTIONS a
// <connection host= port= ctime= packets= state=/> per client; ALL all of these. Texts are
// XML-escaped.
std::string slInfoXml(SlInfoLevel level, const SlInfoServer& server,
                      const std::vector<SlInfoStation>& stations,
                      const std::vector<SlInfoConnection>& connections);

// Appends the packets of an INFO document to *out: 520 bytes each, "SLINFO *" before all but
// the last, "SLINFO  " before the last, each holding a 512-byte miniSEED record (station INFO,
// network SL, channel INF, start time nowUs, ASCII encoding) with the next part of the XML as
// its samples. False with errno ENOMEM when a record cannot be made (*out unchanged).
bool slInfoPackets(const std::string& xml, int64_t nowUs, std::string* out);

// =============================================================================================
// The ring
// =============================================================================================
//
// The newest packets of each station, kept in a folder: append-only segment files
// (ring-NNNNNNNNNNNN.seg) of fixed-size entries, each with its own checksum. A segment begins
// with an entry per station giving the number its next packet gets, so that numbers go on
// across restarts even for a station whose packets were all dropped since. When the segments
// together pass maxBytes, the oldest is deleted. Each packet is written with one write() as it
// is appended: a process killed at any moment leaves every packet it appended (the system
// holds them); a torn or damaged tail is cut off when the ring is opened again (logged), never
// read as a packet. A lock file keeps a second process out.
//
// In memory: about 48 bytes per packet held (a 1 GiB ring holds about 1.9 million).

struct SlRing;

struct SlRingParams {
    std::string folder;             // made when missing
    uint64_t maxBytes = 1ull << 30; // the segments together
    uint64_t segmentBytes = 0;      // 0: maxBytes / 16, within [16 entries, 64 MiB]
    size_t maxGapsPerStream = 100;  // breaks listed per stream (the newest)
    LogioHandle* logger = nullptr;
};

// A packet held.
struct SlRingPacket {
    uint64_t position = 0; // in the order of appending, over all stations
    uint64_t number = 0;   // of its station
    int stationIndex = -1; // slRingStation's index
    std::string network, station, location, channel;
    int64_t startUs = 0; // first and last sample
    int64_t endUs = 0;
    char record[SL_RECORD_LENGTH] = {};
};

// Opens (or makes) the ring in params.folder: reads every segment, cuts a damaged tail (and
// logs it), and takes the lock. Null with errno: EBUSY when another process holds it, EINVAL
// for bad parameters, the system's errno otherwise.
SlRing* slRingOpen(const SlRingParams& params);
// Closes the ring and its files (null is ignored).
void slRingClose(SlRing* ring);

// Appends a 512-byte miniSEED 2 record: it gets the next number of its station (known or new)
// and is written at once. *packet (may be null) is what is held. False with EINVAL for a record
// that libmseed cannot read, that has no sample or does not have 512 bytes, or with the
// system's errno (the packet is then not held); logs failures to write.
bool slRingAppend(SlRing* ring, const char* record, size_t length, SlRingPacket* packet);
// Makes a station known before it has packets (numbers from 0). Returns its index.
int slRingDeclare(SlRing* ring, const std::string& network, const std::string& station);

// The index of a station, or -1 (ENOENT).
int slRingStation(SlRing* ring, const std::string& network, const std::string& station);
// The network and station codes of each station known, by index (in the order they became
// known).
std::vector<std::pair<std::string, std::string>> slRingStationCodes(SlRing* ring);
// The stations known, by index, with what is held of each (for INFO).
std::vector<SlInfoStation> slRingStations(SlRing* ring);
// The number the next packet of the station will get.
uint64_t slRingNextNumber(SlRing* ring, int station);
// The position the next packet of any station will get.
uint64_t slRingNextPosition(SlRing* ring);
// The time of the last sample held of a stream; false (ENOENT) when none is held.
bool slRingStreamEnd(SlRing* ring, const std::string& network, const std::string& station,
                     const std::string& location, const std::string& channel, int64_t* endUs);

// The first packet of the station held with a number >= number; false (ENOENT) when none is
// (or EIO when its entry cannot be read back).
bool slRingNextOf(SlRing* ring, int station, uint64_t number, SlRingPacket* packet);
// The first packet of any station held at a position >= position; false as slRingNextOf.
bool slRingNextAt(SlRing* ring, uint64_t position, SlRingPacket* packet);
// The number of a station's packet with which a client that asks DATA seq [begin] goes on:
// after the packet held numbered seq - 1 when there is one (and, with begin, it started in
// begin's second); else, with begin, the first packet held that starts in a later second than
// begin; else the packet held numbered seq; else the oldest packet held (or the next one to
// come when none is held).
uint64_t slRingResume(SlRing* ring, int station, uint32_t seq, bool hasBegin, int64_t beginUs);
// The number of the first packet of the station held whose last sample is at or after t (the
// next one to come when none is).
uint64_t slRingFirstEndingAfter(SlRing* ring, int station, int64_t tUs);
// Calls wake (from the appending thread, with no lock of the ring held) after each packet
// appended; returns an id for slRingUnlisten. wake must be quick and must not call the ring.
int slRingListen(SlRing* ring, std::function<void()> wake);
void slRingUnlisten(SlRing* ring, int id);
// Bytes of the segment files, packets held.
uint64_t slRingBytes(SlRing* ring);
uint64_t slRingPackets(SlRing* ring);

// =============================================================================================
// The server
// =============================================================================================
//
// Listens on one address and serves any number of clients (up to maxClients) from one thread,
// with poll(). Each client's output waits in a queue of its own: data packets are read from the
// ring into it while it holds less than refillBytes, so a client catching up never holds more.
// A streaming client's backlog is the packets of its stations appended since it began that it
// has not been sent; when it passes maxBacklogPackets, or when the queue would pass
// maxQueueBytes (a client that sends commands and never reads the replies), the client is
// dropped, with the reason logged. A line beyond maxLineLength, more stations or selectors than
// the bounds, or a client silent in the handshake for longer than handshakeTimeoutMs ends the
// connection likewise. Logs each connection, its end and why.

struct SlServer;

struct SlServerParams {
    std::string host = "127.0.0.1"; // address to listen on; "" or "0.0.0.0" any
    int port = SL_DEFAULT_PORT;     // 0: a free port (slServerPort says which)
    SlInfoServer info;              // software and organization (startedUs: set by start)
    size_t maxClients = 1000;
    size_t maxLineLength = SL_MAX_LINE_LENGTH;
    size_t maxStationsPerClient = 1000;
    size_t maxSelectorsPerStation = 64;
    size_t refillBytes = 64 * 1024;
    size_t maxQueueBytes = 4 * 1024 * 1024;
    uint64_t maxBacklogPackets = 10000;
    int handshakeTimeoutMs = 300000;
    int sendBufferBytes = 0; // SO_SNDBUF of each client socket; 0: the system's
    // Microseconds since 1970 now (INFO records, connection times); null: the system clock.
    std::function<int64_t()> clock;
    LogioHandle* logger = nullptr;
};

struct SlServerStats {
    size_t clients = 0;       // connected now
    uint64_t accepted = 0;    // in all
    uint64_t dropped = 0;     // ended by a bound (see above)
    uint64_t packetsSent = 0; // data packets queued to clients
};

// Listens and starts the server's thread; the ring outlives the server. Null with errno: the
// error of socket/bind/listen (EADDRINUSE ...), EINVAL for bad parameters.
SlServer* slServerStart(const SlServerParams& params, SlRing* ring);
// The port listened on.
int slServerPort(const SlServer* server);
SlServerStats slServerStats(const SlServer* server);
// Ends every connection, stops the thread and frees the server (null is ignored).
void slServerStop(SlServer* server);

// =============================================================================================
// The DataLink feeder
// =============================================================================================
//
// Sends every packet appended to the ring, in the order of appending, to a DataLink server as
// WRITE NET_STA_LOC_CHA/MSEED hpstart hpend A 512, up to window packets waiting for their
// acknowledgment. After a broken connection, a reply not received within timeoutMs or a
// refused ID, it connects again after reconnectDelayMs (doubling up to maxReconnectDelayMs) and
// sends again from the oldest packet not acknowledged: a packet is sent until acknowledged
// (OK) or refused (ERROR, logged with its message), and only packets the ring has dropped
// meanwhile are lost (logged). With statePath, the last packet acknowledged is kept in that
// file (replaced whole, at most every stateIntervalMs and at the stop), and a feeder started
// again goes on after it; otherwise it begins with the packets appended after its start. Logs
// connections, refusals and losses.

struct DlFeeder;

struct DlFeederParams {
    std::string host;
    int port = DL_DEFAULT_PORT;
    std::string clientId; // sent as "ID clientId"; empty: "parvane:serve:PID"
    size_t window = 32;
    int timeoutMs = 10000;
    int reconnectDelayMs = 2000;
    int maxReconnectDelayMs = 60000;
    std::string statePath;
    int stateIntervalMs = 1000;
    LogioHandle* logger = nullptr;
};

struct DlFeederStats {
    uint64_t connections = 0;  // made
    uint64_t sent = 0;         // WRITE messages sent, sending again included
    uint64_t acknowledged = 0; // OK received
    uint64_t refused = 0;      // ERROR received
    uint64_t lost = 0;         // dropped by the ring before they were acknowledged
};

// Starts the feeder's thread; the ring outlives it. Null with EINVAL for bad parameters.
DlFeeder* dlFeederStart(const DlFeederParams& params, SlRing* ring);
DlFeederStats dlFeederStats(const DlFeeder* feeder);
// Stops the thread (within a tenth of a second), keeps the state and frees the feeder.
void dlFeederStop(DlFeeder* feeder);

#endif
