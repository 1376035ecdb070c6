// The ring: the newest packets of each station in append-only segment files, with an index in
// memory rebuilt from the files when the ring is opened.
#include "seedlink/SlRecord.h"
#include "seedlink/SlRingEntry.h"
#include "seedlink/SlText.h"
#include "seedlink/seedlink.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

// The index's records; named for the ring's own use (the handle holds them).
namespace slring {

// A packet held, by its position.
struct Held {
    // Counted per station from 0. Numbers may skip but must rise, because searches bisect on them.
    uint64_t number;
    int64_t startUs;
    int64_t endUs;
    uint32_t offset;  // in its segment
    uint32_t station; // index
    uint32_t stream;  // index
    uint32_t samples;
};

// A segment file and its open descriptor, which the ring owns until the segment is dropped or the
// ring destroyed. bytes covers the whole entries accepted so far, so it is also the offset of the
// next write.
struct Segment {
    uint64_t id;
    int fd;
    uint64_t bytes;
    uint64_t firstPosition; // of its first packet (or of the next when it holds none)
};

struct Stream {
    uint32_t station;
    std::string location, channel;
};

// The codes are kept in upper case, as stationOf stores them. nextNumber outlives the packets: it
// stays when the last of them is dropped, so a number is not given twice.
struct Station {
    std::string network, station;
    uint64_t nextNumber = 0;
    std::deque<uint64_t> positions; // of its packets held, oldest first
};

} // namespace slring

namespace {

// Caps segmentLimit. A packet's offset in its segment is held in 32 bits, which 64 MiB fits
// easily.
constexpr uint64_t kMaxSegmentBytes = 64ull << 20;
// The least number of packets a segment must have room for; it also sets the smallest maxBytes
// accepted, 16 * 560 = 8960.
constexpr uint64_t kMinSegmentEntries = 16;
constexpr const char* kLockName = "lock";
constexpr const char* kSegmentPrefix = "ring-";
constexpr const char* kSegmentSuffix = ".seg";

// Rounds down for times before 1970 too, where plain division would round towards zero: -1 us
// gives -(1000000 / 1000000) = -1, and -1000000 us gives -(1999999 / 1000000) = -1 as well.
int64_t secondOf(int64_t us) {
    return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
}

// Twelve digits with leading zeros; segmentIds accepts exactly this form, so the two must change
// together.
std::string segmentName(uint64_t id) {
    char name[40];
    std::snprintf(name, sizeof name, "%s%012" PRIu64 "%s", kSegmentPrefix, id, kSegmentSuffix);
    return name;
}

// The ids of the segment files in folder, oldest first.
std::vector<uint64_t> segmentIds(const std::string& folder) {
    std::vector<uint64_t> ids;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return ids;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        const size_t prefix = std::strlen(kSegmentPrefix), suffix = std::strlen(kSegmentSuffix);
        if (name.size() != prefix + 12 + suffix || name.compare(0, prefix, kSegmentPrefix) != 0 ||
            name.compare(prefix + 12, suffix, kSegmentSuffix) != 0)
            continue;
        // Only digits reach stoull, and twelve of them always fit in 64 bits, so it cannot throw
        // here.
        const std::string digits = name.substr(prefix, 12);
        if (digits.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(std::stoull(digits));
    }
    closedir(dir);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Makes the path one level at a time: "/a/b" tries "/a", then "/a/b". The search starts at index
// 1, so a leading slash does not yield an empty first part.
bool makeFolders(const std::string& folder) {
    std::string path;
    size_t at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        path = folder.substr(0, at);
        if (!path.empty() && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST was accepted above even if the name belongs to a plain file, so the end result is
    // checked to be a folder.
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? true : (errno = ENOTDIR, false);
}

// Reads at an explicit offset, leaving the descriptor's file position alone. A short read
// continues where it stopped.
bool readFully(int fd, void* buf, size_t len, off_t at) {
    auto* p = static_cast<unsigned char*>(buf);
    while (len > 0) {
        const ssize_t n = pread(fd, p, len, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // End of file is no error to pread and sets no errno, so EIO is supplied for the
            // caller.
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        len -= size_t(n);
        at += n;
    }
    return true;
}

// The counterpart of readFully. On failure a part of the data may already be in the file, and the
// callers clean that up.
bool writeFully(int fd, const void* buf, size_t len, off_t at) {
    const auto* p = static_cast<const unsigned char*>(buf);
    while (len > 0) {
        const ssize_t n = pwrite(fd, p, len, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        p += n;
        len -= size_t(n);
        at += n;
    }
    return true;
}

} // namespace

// The state behind the handle. A record goes through slRingAppend to append, which writes it to
// the last segment and then enters it in held and in its station's positions; readers find a
// position through one of these and read fetches the bytes from the file. mutex guards the index
// and the files, and the methods here expect it to be taken already, except wake. The listeners
// have their own mutex.
struct SlRing {
    using Held = slring::Held;
    using Segment = slring::Segment;
    using Stream = slring::Stream;
    using Station = slring::Station;

    SlRingParams params;
    // The size at which append begins a new segment; many stations can raise the limit in effect,
    // see append.
    uint64_t segmentLimit = 0;
    // Holds the folder's lock for as long as it is open.
    int lockFd = -1;
    mutable std::mutex mutex;
    // Oldest first, with rising ids. After a successful open there is at least one, and the last
    // takes the new packets.
    std::deque<Segment> segments;
    std::deque<Held> held; // by position
    // The position of held.front(), equal to the first segment's firstPosition. Positions count
    // across stations from 0 at each open, so they mean nothing to a later process.
    uint64_t firstPosition = 0;
    // Only grows: an index given out by slRingDeclare or slRingStation stays valid until the ring
    // is closed.
    std::vector<Station> stations;
    std::map<std::pair<std::string, std::string>, uint32_t> stationIndex;
    std::vector<Stream> streams;
    std::map<std::tuple<uint32_t, std::string, std::string>, uint32_t> streamIndex;
    // The sum of the segments' bytes, numbering entries included; fitSize holds it against
    // params.maxBytes.
    uint64_t bytes = 0;

    std::mutex listenMutex;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListener = 1;

    ~SlRing();
    bool open();
    bool loadSegment(uint64_t id, bool last);
    bool acceptEntry(const SlRingEntry& entry, uint32_t offset);
    uint32_t stationOf(const std::string& network, const std::string& station);
    uint32_t streamOf(uint32_t station, const std::string& location, const std::string& channel);
    bool startSegment();
    void dropOldestSegment();
    void fitSize();
    bool append(const SlRecordHeader& header, const char* record, SlRingPacket* packet);
    bool read(uint64_t position, SlRingPacket* packet) const;
    const Held& at(uint64_t position) const { return held[size_t(position - firstPosition)]; }
    uint64_t nextPosition() const { return firstPosition + held.size(); }
    // The index in the station's positions of its first packet with a number >= number.
    size_t lowerBound(const Station& s, uint64_t number) const;
    // The position of the station's newest packet whose sequence number is seq; false if none.
    bool findSeq(const Station& s, uint32_t seq, uint64_t* position) const;
    std::string path(const std::string& name) const { return params.folder + "/" + name; }
    void wake();
};

// Closing lockFd last gives up the folder only after the segment files are closed. Also runs after
// a failed open, with whatever was opened by then.
SlRing::~SlRing() {
    for (const Segment& s : segments)
        close(s.fd);
    if (lockFd >= 0)
        close(lockFd);
}

// Finds or adds the station, ignoring case. Adding can move the stations vector, so references
// into it must be taken after this call.
uint32_t SlRing::stationOf(const std::string& network, const std::string& station) {
    const auto key = std::make_pair(slUpper(network), slUpper(station));
    const auto it = stationIndex.find(key);
    if (it != stationIndex.end())
        return it->second;
    const auto index = uint32_t(stations.size());
    Station s;
    s.network = key.first;
    s.station = key.second;
    stations.push_back(s);
    stationIndex[key] = index;
    return index;
}

// Finds or adds the stream. Streams stay listed after their last packet is dropped, so a known
// stream may hold none.
uint32_t SlRing::streamOf(uint32_t station, const std::string& location,
                          const std::string& channel) {
    const auto key = std::make_tuple(station, slUpper(location), slUpper(channel));
    const auto it = streamIndex.find(key);
    if (it != streamIndex.end())
        return it->second;
    const auto index = uint32_t(streams.size());
    streams.push_back({station, std::get<1>(key), std::get<2>(key)});
    streamIndex[key] = index;
    return index;
}

// Takes an entry read from a segment into the index; false when it cannot be one of this ring
// (a packet numbered below its station's next number).
bool SlRing::acceptEntry(const SlRingEntry& entry, uint32_t offset) {
    const uint32_t station = stationOf(entry.network, entry.station);
    Station& s = stations[station];
    if (entry.kind == SlEntryKind::Numbering) {
        // A numbering entry can only raise the number. In the segments loaded after the first it
        // usually repeats what the packets before it already gave.
        s.nextNumber = std::max(s.nextNumber, entry.number);
        return true;
    }
    SlRecordHeader header;
    // Refusing lower numbers keeps positions sorted by number, which lowerBound needs. A jump is
    // accepted: with next number 3, a packet numbered 5 is taken and the next becomes 6.
    if (entry.number < s.nextNumber || !slReadRecordHeader(entry.record, SL_RECORD_LENGTH, &header))
        return false;
    const uint32_t stream = streamOf(station, entry.location, entry.channel);
    s.positions.push_back(nextPosition());
    // The sample count is not part of the entry, so it comes from the record's own header, capped
    // to 32 bits.
    held.push_back({entry.number, entry.startUs, entry.endUs, offset, station, stream,
                    uint32_t(std::min<int64_t>(header.samples, UINT32_MAX))});
    s.nextNumber = entry.number + 1;
    return true;
}

// Reads a segment's entries into the index; a damaged entry and all after it are cut off.
bool SlRing::loadSegment(uint64_t id, bool last) {
    const std::string file = path(segmentName(id));
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return false;
    }
    Segment segment{id, fd, 0, nextPosition()};
    const auto size = uint64_t(st.st_size);
    std::vector<unsigned char> buf(SL_RING_ENTRY_LENGTH);
    // Stops before a partial entry at the end. With 1500 bytes, entries at 0 and 560 are read, and
    // as 1120 + 560 > 1500 the last 380 bytes are left to the cut below.
    while (segment.bytes + SL_RING_ENTRY_LENGTH <= size) {
        SlRingEntry entry;
        // entry.record points into buf, which the next pass overwrites; acceptEntry keeps only the
        // values it takes from it.
        if (!readFully(fd, buf.data(), buf.size(), off_t(segment.bytes)) ||
            !slDecodeEntry(buf.data(), &entry) || !acceptEntry(entry, uint32_t(segment.bytes)))
            break;
        segment.bytes += SL_RING_ENTRY_LENGTH;
    }
    if (segment.bytes != size) {
        logioMsg(params.logger, LOG_WARNING,
                 "ring %s: %s entry at byte %" PRIu64 " cut off with the %" PRIu64
                 " bytes after it",
                 file.c_str(), last ? "torn or damaged" : "damaged", segment.bytes,
                 size - segment.bytes);
        // The file must end where the index says, because the next entry is written at
        // segment.bytes.
        if (ftruncate(fd, off_t(segment.bytes)) != 0) {
            close(fd);
            return false;
        }
    }
    bytes += segment.bytes;
    segments.push_back(segment);
    return true;
}

bool SlRing::open() {
    if (!makeFolders(params.folder))
        return false;
    // The lock comes before any segment is read, since loading may already cut files that another
    // process would be writing.
    lockFd = ::open(path(kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0)
        return false;
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        // Another holder is reported as EBUSY, apart from the other reasons why a ring may not
        // open.
        if (errno == EWOULDBLOCK)
            errno = EBUSY;
        return false;
    }
    const std::vector<uint64_t> ids = segmentIds(params.folder);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!loadSegment(ids[i], i + 1 == ids.size()))
            return false;
    }
    // maxBytes may be smaller than when the files were written.
    fitSize();
    // The last segment found goes on being filled; a new one is made only when the folder has
    // none.
    return !segments.empty() || startSegment();
}

// A new segment after the last, beginning with the numbering of every station.
bool SlRing::startSegment() {
    const uint64_t id = segments.empty() ? 1 : segments.back().id + 1;
    const std::string file = path(segmentName(id));
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::vector<unsigned char> block(stations.size() * SL_RING_ENTRY_LENGTH);
    for (size_t i = 0; i < stations.size(); ++i) {
        SlRingEntry entry;
        entry.kind = SlEntryKind::Numbering;
        entry.network = stations[i].network;
        entry.station = stations[i].station;
        entry.number = stations[i].nextNumber;
        slEncodeEntry(entry, block.data() + i * SL_RING_ENTRY_LENGTH);
    }
    // With no stations yet the block is empty and the segment starts at 0 bytes.
    if (!writeFully(fd, block.data(), block.size(), 0)) {
        const int error = errno;
        close(fd);
        // The file is removed so that a later open does not find a half-written block; errno is
        // put aside because close and unlink may change it.
        unlink(file.c_str());
        errno = error;
        return false;
    }
    segments.push_back({id, fd, block.size(), nextPosition()});
    bytes += block.size();
    return true;
}

// Needs at least two segments, as the second's firstPosition tells where the first one's packets
// end.
void SlRing::dropOldestSegment() {
    // A copy, because pop_front destroys the element while its descriptor, id and size are still
    // needed.
    const Segment oldest = segments.front();
    segments.pop_front();
    const uint64_t end = segments.front().firstPosition;
    while (firstPosition < end) {
        // held is in order of position, and so is each station's list, so the packet leaving held
        // is also the first in its station's list.
        stations[held.front().station].positions.pop_front();
        held.pop_front();
        ++firstPosition;
    }
    close(oldest.fd);
    unlink(path(segmentName(oldest.id)).c_str());
    bytes -= oldest.bytes;
}

// Drops whole segments, never the last one, so the ring may stay above maxBytes when that segment
// alone is larger.
void SlRing::fitSize() {
    while (segments.size() > 1 && bytes > params.maxBytes)
        dropOldestSegment();
}

// Writes first and indexes afterwards, so a failed write leaves held, positions and the station's
// next number as they were. packet may be null when the caller does not want the stored packet
// back.
bool SlRing::append(const SlRecordHeader& header, const char* record, SlRingPacket* packet) {
    // A new segment begins with one entry per station, so the limit grows with them to leave room
    // for packets. With 100 stations the block takes 56000 bytes; a limit of 8960 would start a
    // segment for each packet, while (100 + 16) * 560 = 64960 leaves room for 16.
    const uint64_t limit =
        std::max(segmentLimit, (stations.size() + kMinSegmentEntries) * SL_RING_ENTRY_LENGTH);
    if (segments.back().bytes + SL_RING_ENTRY_LENGTH > limit) {
        if (!startSegment()) {
            logioMsg(params.logger, LOG_ERR, "ring %s: no new segment: %s", params.folder.c_str(),
                     std::strerror(errno));
            return false;
        }
    }
    const uint32_t station = stationOf(header.network, header.station);
    Station& s = stations[station];
    SlRingEntry entry;
    entry.network = s.network;
    entry.station = s.station;
    entry.location = slUpper(header.location);
    entry.channel = slUpper(header.channel);
    entry.number = s.nextNumber;
    entry.startUs = header.startUs;
    entry.endUs = header.endUs;
    entry.record = record;
    unsigned char bytesOut[SL_RING_ENTRY_LENGTH];
    slEncodeEntry(entry, bytesOut);
    // Taken only now, as startSegment above may have added another last segment.
    Segment& segment = segments.back();
    if (!writeFully(segment.fd, bytesOut, sizeof bytesOut, off_t(segment.bytes))) {
        const int error = errno;
        logioMsg(params.logger, LOG_ERR, "ring %s: a packet cannot be written: %s",
                 params.folder.c_str(), std::strerror(error));
        // A part written is no entry: the file keeps whole entries only.
        if (ftruncate(segment.fd, off_t(segment.bytes)) != 0)
            logioMsg(params.logger, LOG_ERR, "ring %s: the torn entry stays until the next open",
                     params.folder.c_str());
        errno = error;
        return false;
    }
    const uint32_t stream = streamOf(station, entry.location, entry.channel);
    const uint64_t position = nextPosition();
    held.push_back({entry.number, entry.startUs, entry.endUs, uint32_t(segment.bytes), station,
                    stream, uint32_t(std::min<int64_t>(header.samples, UINT32_MAX))});
    s.positions.push_back(position);
    s.nextNumber = entry.number + 1;
    segment.bytes += SL_RING_ENTRY_LENGTH;
    bytes += SL_RING_ENTRY_LENGTH;
    // The packet just written is in the last segment, which fitSize keeps, so its position is
    // still held for the read below.
    fitSize();
    return packet == nullptr || read(position, packet);
}

// The position must be held: at does not check it, and the callers do. Codes and times come from
// the index, only the record from the file.
bool SlRing::read(uint64_t position, SlRingPacket* packet) const {
    const Held& h = at(position);
    // The segment holding it: the last whose first position is at or before it.
    auto it = std::upper_bound(segments.begin(), segments.end(), position,
                               [](uint64_t p, const Segment& s) { return p < s.firstPosition; });
    // There is always one before it, as the first segment starts at firstPosition. Segments
    // without packets share their first position with the next: with 0, 16 and 16, position 16
    // gives the third, the one that holds it.
    const Segment& segment = *(it - 1);
    unsigned char buf[SL_RING_ENTRY_LENGTH];
    if (!readFully(segment.fd, buf, sizeof buf, off_t(h.offset)) || !slEntryHolds(buf, h.number)) {
        logioMsg(params.logger, LOG_ERR, "ring %s: the packet at byte %u of %s cannot be read back",
                 params.folder.c_str(), h.offset, segmentName(segment.id).c_str());
        errno = EIO;
        return false;
    }
    const Station& s = stations[h.station];
    const Stream& stream = streams[h.stream];
    packet->position = position;
    packet->number = h.number;
    packet->stationIndex = int(h.station);
    packet->network = s.network;
    packet->station = s.station;
    packet->location = stream.location;
    packet->channel = stream.channel;
    packet->startUs = h.startUs;
    packet->endUs = h.endUs;
    std::memcpy(packet->record, buf + slEntryRecordOffset(), SL_RECORD_LENGTH);
    return true;
}

// Bisects, looking up each position's number in held. Gives positions.size() when no packet has
// such a number.
size_t SlRing::lowerBound(const Station& s, uint64_t number) const {
    const auto it = std::lower_bound(s.positions.begin(), s.positions.end(), number,
                                     [this](uint64_t p, uint64_t n) { return at(p).number < n; });
    return size_t(it - s.positions.begin());
}

bool SlRing::findSeq(const Station& s, uint32_t seq, uint64_t* position) const {
    if (s.positions.empty())
        return false;
    const uint64_t newest = at(s.positions.back()).number;
    // How many numbers seq lies behind the newest, going round the modulus. If the newest is
    // number 10 with sequence number 10, seq 7 gives 3 and so number 7.
    const uint64_t back = (slSeqOf(newest) + SL_SEQ_MODULUS - seq) % SL_SEQ_MODULUS;
    // Such a packet would be numbered below 0; without this test the unsigned subtraction below
    // would wrap.
    if (back > newest)
        return false;
    const size_t i = lowerBound(s, newest - back);
    // lowerBound gives the next higher number when this one was dropped or skipped, so equality is
    // checked.
    if (i == s.positions.size() || at(s.positions[i]).number != newest - back)
        return false;
    *position = s.positions[i];
    return true;
}

// Runs the listeners with listenMutex held but not mutex, so a listener may read the ring. It must
// not append, listen or unlisten on it, which would lock listenMutex a second time in the same
// thread.
void SlRing::wake() {
    std::lock_guard<std::mutex> lock(listenMutex);
    for (const auto& listener : listeners)
        listener.second();
}

SlRing* slRingOpen(const SlRingParams& params) {
    if (params.folder.empty() || params.maxBytes < kMinSegmentEntries * SL_RING_ENTRY_LENGTH) {
        errno = EINVAL;
        return nullptr;
    }
    auto ring = std::make_unique<SlRing>();
    ring->params = params;
    // Without a wanted size, a sixteenth of the whole, so that dropping one segment loses only a
    // small share. For maxBytes 1600000 that is 100000 bytes, or 178 entries.
    const uint64_t wanted = params.segmentBytes != 0 ? params.segmentBytes : params.maxBytes / 16;
    ring->segmentLimit =
        std::clamp<uint64_t>(wanted, kMinSegmentEntries * SL_RING_ENTRY_LENGTH, kMaxSegmentBytes);
    if (!ring->open()) {
        const int error = errno;
        // Destroying the ring closes files and may change errno, hence the copy around it.
        ring.reset();
        errno = error;
        return nullptr;
    }
    return ring.release();
}

void slRingClose(SlRing* ring) {
    delete ring;
}

bool slRingAppend(SlRing* ring, const char* record, size_t length, SlRingPacket* packet) {
    SlRecordHeader header;
    // Records without samples, station or channel are refused; network and location may be empty.
    // The parsing is done before the lock, so readers do not wait for it.
    if (length != SL_RECORD_LENGTH || !slReadRecordHeader(record, length, &header) ||
        header.samples <= 0 || header.station.empty() || header.channel.empty()) {
        errno = EINVAL;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(ring->mutex);
        if (!ring->append(header, record, packet))
            return false;
    }
    // Outside the lock and after the packet is in the index, so a woken reader can find it at
    // once.
    ring->wake();
    return true;
}

// Makes a station known before it has a packet and gives its index. This alone writes nothing: the
// station reaches the files with its first packet or the next segment's numbering.
int slRingDeclare(SlRing* ring, const std::string& network, const std::string& station) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    return int(ring->stationOf(network, station));
}

// Only looks up, unlike slRingDeclare: an unknown station gives -1 and ENOENT.
int slRingStation(SlRing* ring, const std::string& network, const std::string& station) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    const auto it = ring->stationIndex.find({slUpper(network), slUpper(station)});
    if (it == ring->stationIndex.end()) {
        errno = ENOENT;
        return -1;
    }
    return int(it->second);
}

namespace {

// A break between two records of a stream: the second begins more than one and a half of the
// first's sample intervals after the first's last sample.
bool breaksBetween(const slring::Held& a, const slring::Held& b) {
    // For 100 samples from 0 to 99 s the interval is 99 / 99 = 1 s: a next start at 100 s is no
    // break, one at 101 s is, as 2 > 1.5. A single sample gives no interval and thus no break, and
    // an overlap is negative and passes too.
    const int64_t interval = a.samples > 1 ? (a.endUs - a.startUs) / (a.samples - 1) : 0;
    return interval > 0 && b.startUs - a.endUs > interval + interval / 2;
}

} // namespace

std::vector<std::pair<std::string, std::string>> slRingStationCodes(SlRing* ring) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    std::vector<std::pair<std::string, std::string>> codes;
    for (const slring::Station& s : ring->stations)
        codes.emplace_back(s.network, s.station);
    return codes;
}

std::vector<SlInfoStation> slRingStations(SlRing* ring) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    std::vector<SlInfoStation> out;
    for (const slring::Station& s : ring->stations) {
        SlInfoStation info;
        info.network = s.network;
        info.station = s.station;
        // By stream index: the summary so far and the stream's latest packet, against which the
        // next is checked for a gap.
        std::map<uint32_t, std::pair<SlInfoStream, slring::Held>> streams;
        for (uint64_t p : s.positions) {
            const slring::Held& h = ring->at(p);
            auto it = streams.find(h.stream);
            if (it == streams.end()) {
                SlInfoStream stream;
                stream.location = ring->streams[h.stream].location;
                stream.channel = ring->streams[h.stream].channel;
                stream.beginUs = h.startUs;
                stream.endUs = h.endUs;
                streams.emplace(h.stream, std::make_pair(stream, h));
                continue;
            }
            SlInfoStream& stream = it->second.first;
            if (breaksBetween(it->second.second, h)) {
                stream.gaps.push_back({it->second.second.endUs, h.startUs});
                // Beyond the limit the oldest gap goes, so the latest ones remain; a limit of 0
                // keeps none.
                if (stream.gaps.size() > ring->params.maxGapsPerStream)
                    stream.gaps.erase(stream.gaps.begin());
            }
            // Packets are in order of arrival, not necessarily of time, so both ends are compared
            // instead of taken from the first and last.
            stream.beginUs = std::min(stream.beginUs, h.startUs);
            stream.endUs = std::max(stream.endUs, h.endUs);
            it->second.second = h;
        }
        if (!s.positions.empty()) {
            info.beginSeq = slSeqOf(ring->at(s.positions.front()).number);
            info.endSeq = slSeqOf(ring->at(s.positions.back()).number);
        }
        for (auto& entry : streams)
            info.streams.push_back(entry.second.first);
        out.push_back(info);
    }
    return out;
}

uint64_t slRingNextNumber(SlRing* ring, int station) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    // at throws std::out_of_range for an index outside the list, a negative one included, since
    // the cast makes it huge.
    return ring->stations.at(size_t(station)).nextNumber;
}

uint64_t slRingNextPosition(SlRing* ring) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    return ring->nextPosition();
}

bool slRingStreamEnd(SlRing* ring, const std::string& network, const std::string& station,
                     const std::string& location, const std::string& channel, int64_t* endUs) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    const auto s = ring->stationIndex.find({slUpper(network), slUpper(station)});
    // An unknown station skips the stream lookup, which needs its index.
    const auto stream = s == ring->stationIndex.end()
                            ? ring->streamIndex.end()
                            : ring->streamIndex.find(
                                  std::make_tuple(s->second, slUpper(location), slUpper(channel)));
    if (stream == ring->streamIndex.end()) {
        errno = ENOENT;
        return false;
    }
    bool found = false;
    for (uint64_t p : ring->stations[s->second].positions) {
        const slring::Held& h = ring->at(p);
        // Takes the latest end, not the last packet's, as arrival order need not follow time.
        // endUs is untouched when the stream has no packet held.
        if (h.stream == stream->second && (!found || h.endUs > *endUs)) {
            *endUs = h.endUs;
            found = true;
        }
    }
    if (!found)
        errno = ENOENT;
    return found;
}

bool slRingNextOf(SlRing* ring, int station, uint64_t number, SlRingPacket* packet) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    const slring::Station& s = ring->stations.at(size_t(station));
    // A number already dropped leads to the oldest packet above it, so a slow reader moves on
    // without an error. ENOENT means nothing that new is held yet.
    const size_t i = ring->lowerBound(s, number);
    if (i == s.positions.size()) {
        errno = ENOENT;
        return false;
    }
    return ring->read(s.positions[i], packet);
}

bool slRingNextAt(SlRing* ring, uint64_t position, SlRingPacket* packet) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    // A reader left behind by dropped segments goes on with the oldest packet held. To follow the
    // ring across stations, it asks for packet->position + 1 next.
    position = std::max(position, ring->firstPosition);
    if (position >= ring->nextPosition()) {
        errno = ENOENT;
        return false;
    }
    return ring->read(position, packet);
}

// Returns the number to pass to slRingNextOf; it may be the station's next number, for which no
// packet exists yet.
uint64_t slRingResume(SlRing* ring, int station, uint32_t seq, bool hasBegin, int64_t beginUs) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    const slring::Station& s = ring->stations.at(size_t(station));
    uint64_t p = 0;
    // First choice: the packet before seq is still held and, when a time is given, starts in the
    // same second. The time guards against an equal sequence number from another round of the
    // modulus. Reading goes on right after that packet.
    if (ring->findSeq(s, slSeqBefore(seq), &p) &&
        (!hasBegin || secondOf(ring->at(p).startUs) == secondOf(beginUs)))
        return ring->at(p).number + 1;
    // The sequence number did not fit, so the time decides: the first packet in order of arrival
    // that starts in a later second, or the next one to come.
    if (hasBegin) {
        for (uint64_t q : s.positions) {
            if (secondOf(ring->at(q).startUs) > secondOf(beginUs))
                return ring->at(q).number;
        }
        return s.nextNumber;
    }
    if (ring->findSeq(s, seq, &p))
        return ring->at(p).number;
    // Without a time or a known sequence number, starts from the oldest packet held.
    return s.positions.empty() ? s.nextNumber : ring->at(s.positions.front()).number;
}

uint64_t slRingFirstEndingAfter(SlRing* ring, int station, int64_t tUs) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    const slring::Station& s = ring->stations.at(size_t(station));
    for (uint64_t p : s.positions) {
        // A packet ending exactly at tUs counts. The first match in order of arrival wins, which
        // need not be the earliest in time.
        if (ring->at(p).endUs >= tUs)
            return ring->at(p).number;
    }
    return s.nextNumber;
}

int slRingListen(SlRing* ring, std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(ring->listenMutex);
    const int id = ring->nextListener++;
    ring->listeners.emplace_back(id, std::move(wake));
    return id;
}

// wake holds the same mutex while it calls the listeners, so once this returns the listener is
// neither running nor called again. An unknown id is ignored.
void slRingUnlisten(SlRing* ring, int id) {
    std::lock_guard<std::mutex> lock(ring->listenMutex);
    auto& l = ring->listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }),
            l.end());
}

uint64_t slRingBytes(SlRing* ring) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    return ring->bytes;
}

uint64_t slRingPackets(SlRing* ring) {
    std::lock_guard<std::mutex> lock(ring->mutex);
    return ring->held.size();
}
