// The ring: packets numbered per station and read back byte for byte, numbers that go on
// across a reopen and across dropped segments, a torn or damaged tail cut off, a process killed
// while appending leaving every packet whole, and where a client's DATA seq [begin] resumes.
#include "seedlink/seedlink.h"
#include "tests/seedlink/SlTestRing.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SeedLinkTestClient.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Bytes one packet takes in a segment file: the 512 of its record and 48 more, with the checksum
// at the end. A sound segment is a whole multiple of this.
constexpr size_t kEntry = 560;

// Gives the tests a ring in a scratch folder. Every open goes to the same folder, so opening after
// a close finds the packets written before, and the two streams keep their place meanwhile.
class SlRingTest : public ::testing::Test {
protected:
    // The default of 1 << 20 bytes has room for 1872 entries, far more than the tests that use it
    // append themselves.
    SlRing* open(uint64_t maxBytes = 1 << 20, uint64_t segmentBytes = 0) {
        SlRingParams params;
        params.folder = folder_.path() + "/ring";
        params.maxBytes = maxBytes;
        params.segmentBytes = segmentBytes;
        params.logger = log_.handle();
        return slRingOpen(params);
    }

    std::vector<std::string> segments() const {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(folder_.path() + "/ring")) {
            if (e.path().extension() == ".seg")
                files.push_back(e.path().string());
        }
        // A directory is listed in no fixed order; sorted by name, the segment written last is at
        // the back, which the damage test relies on.
        std::sort(files.begin(), files.end());
        return files;
    }

    ScratchFolder folder_;
    testsupport::LogCapture log_;
    TestStream bhz_{"PAR1", "BHZ", ""};
    TestStream bhz10_{"PAR2", "BHZ", "10"};
};

TEST_F(SlRingTest, NumbersEachStationsPacketsAndReadsThemBack) {
    SlRing* ring = open();
    ASSERT_NE(ring, nullptr) << std::strerror(errno);
    const auto a = appendRecords(ring, &bhz_, 10);
    const auto b = appendRecords(ring, &bhz10_, 5);
    // Stations are found in either letter case.
    const int par1 = slRingStation(ring, "xx", "par1");
    const int par2 = slRingStation(ring, "XX", "PAR2");
    ASSERT_GE(par1, 0);
    ASSERT_GE(par2, 0);
    EXPECT_EQ(slRingNextNumber(ring, par1), 10u);
    EXPECT_EQ(slRingNextNumber(ring, par2), 5u);
    for (uint64_t n = 0; n < 10; ++n) {
        SlRingPacket p;
        ASSERT_TRUE(slRingNextOf(ring, par1, n, &p));
        EXPECT_EQ(p.number, n);
        // The position counts through the whole ring and the number within a station. They agree
        // here because PAR1's ten packets were appended first.
        EXPECT_EQ(p.position, n);
        EXPECT_EQ(std::string(p.record, 512), a[n].bytes);
        EXPECT_EQ(p.channel, "BHZ");
        EXPECT_EQ(p.location, "");
    }
    SlRingPacket p;
    // Position 12 comes after PAR1's 0 to 9, so it is PAR2's third packet, number 2.
    ASSERT_TRUE(slRingNextAt(ring, 12, &p));
    EXPECT_EQ(p.number, 2u);
    EXPECT_EQ(p.location, "10");
    EXPECT_EQ(std::string(p.record, 512), b[2].bytes);
    // Number 5 is the next to come, so there is nothing to read yet.
    EXPECT_FALSE(slRingNextOf(ring, par2, 5, &p));
    int64_t end = 0;
    ASSERT_TRUE(slRingStreamEnd(ring, "XX", "PAR2", "10", "BHZ", &end));
    const nrtssim::SimChannel* ch = nrtssim::simFindChannel("PAR2", "BHZ", "10");
    // The end of a stream is the time of its last sample, and nextIndex is already one past that.
    EXPECT_EQ(end, ch->timeUs(bhz10_.nextIndex - 1));
    // A byte short of a record is refused, and so are 512 bytes that are no record at all.
    EXPECT_FALSE(slRingAppend(ring, a[0].bytes.data(), 511, nullptr));
    std::string notARecord(512, 'x');
    EXPECT_FALSE(slRingAppend(ring, notARecord.data(), 512, nullptr));
    EXPECT_EQ(errno, EINVAL);
    slRingClose(ring);
}

TEST_F(SlRingTest, NumbersGoOnAfterAReopenAndAfterTheirPacketsWereDropped) {
    // Room for 40 entries in segments of 10, so that the 123 packets appended below push out the
    // oldest.
    SlRing* ring = open(40 * kEntry, 10 * kEntry);
    ASSERT_NE(ring, nullptr);
    appendRecords(ring, &bhz10_, 3);
    appendRecords(ring, &bhz_, 120);
    EXPECT_LE(slRingBytes(ring), 40 * kEntry);
    const int par2 = slRingStation(ring, "XX", "PAR2");
    SlRingPacket p;
    EXPECT_FALSE(slRingNextOf(ring, par2, 0, &p)) << "PAR2's packets are long dropped";
    slRingClose(ring);

    ring = open(40 * kEntry, 10 * kEntry);
    ASSERT_NE(ring, nullptr);
    // No packet of PAR2 is left to count from, yet its next number must survive the reopen: a
    // number used twice would mislead a client that resumes by it.
    EXPECT_EQ(slRingNextNumber(ring, slRingStation(ring, "XX", "PAR2")), 3u);
    const int par1 = slRingStation(ring, "XX", "PAR1");
    EXPECT_EQ(slRingNextNumber(ring, par1), 120u);
    ASSERT_TRUE(slRingNextOf(ring, par1, 0, &p));
    // Asking from 0 gives the oldest packet still held. With room for 40, none of PAR1's first 80
    // can be left.
    EXPECT_GT(p.number, 80u);
    appendRecords(ring, &bhz10_, 1);
    ASSERT_TRUE(slRingNextOf(ring, slRingStation(ring, "XX", "PAR2"), 0, &p));
    EXPECT_EQ(p.number, 3u);
    slRingClose(ring);
}

TEST_F(SlRingTest, ASecondProcessIsKeptOut) {
    SlRing* ring = open();
    ASSERT_NE(ring, nullptr);
    const pid_t child = fork();
    // The child reports through its exit code, as a failed check in it would not reach the parent.
    // _exit skips the destructors and exit handlers, so the child does not remove the scratch
    // folder the parent still uses.
    if (child == 0)
        _exit(open() == nullptr && errno == EBUSY ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    slRingClose(ring);
}

// One kind of damage to the end of a ring and the number of packets that must outlast it.
struct DamageCase {
    const char* name;
    // Damages the last segment (of `size` bytes).
    std::function<void(const std::string& path, off_t size)> damage;
    uint64_t held; // of 6 packets appended
};

class SlRingDamage : public SlRingTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SlRingDamage, IsCutOffWhenTheRingOpens) {
    SlRing* ring = open();
    ASSERT_NE(ring, nullptr);
    appendRecords(ring, &bhz_, 6);
    slRingClose(ring);
    const std::string last = segments().back();
    struct stat st {};
    ASSERT_EQ(stat(last.c_str(), &st), 0);
    GetParam().damage(last, st.st_size);
    // Forgets what the first opening and closing logged, so that the count below is of the
    // reopening alone.
    log_.clear();

    ring = open();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(slRingPackets(ring), GetParam().held);
    EXPECT_EQ(log_.count("cut off"), 1);
    ASSERT_EQ(stat(last.c_str(), &st), 0);
    EXPECT_EQ(st.st_size % off_t(kEntry), 0);
    const int par1 = slRingStation(ring, "XX", "PAR1");
    // The numbers of packets cut off are given out again: with 5 held, the next is 5.
    EXPECT_EQ(slRingNextNumber(ring, par1), GetParam().held);
    for (uint64_t n = 0; n < GetParam().held; ++n) {
        SlRingPacket p;
        ASSERT_TRUE(slRingNextOf(ring, par1, n, &p));
        EXPECT_EQ(checkSimRecord(std::string(p.record, 512)) >= 0, true);
    }
    slRingClose(ring);
}

void appendBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// Changes one bit of the byte, so the new value is sure to differ from the old.
void flipByte(const std::string& path, off_t at) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekg(at);
    const char c = char(f.get() ^ 0x20);
    // Reading moved the position on by one; the seek goes back to the same byte and is also needed
    // to switch the stream from reading to writing.
    f.seekp(at);
    f.put(c);
}

// Six entries make 3360 bytes. Cutting 100 leaves five whole ones. The 700 bytes of garbage are
// longer than an entry, so their length alone does not give them away. The flipped record byte is
// at 3360 - 1680 + 200 = 1880, inside the fourth entry, and the sound two behind it go as well,
// since the ring is cut at the first bad entry. The last byte belongs to the sixth entry's
// checksum, which costs that packet alone.
INSTANTIATE_TEST_SUITE_P(
    Tails, SlRingDamage,
    ::testing::Values(
        DamageCase{
            "TornEntry",
            [](const std::string& p, off_t size) { ASSERT_EQ(truncate(p.c_str(), size - 100), 0); },
            5},
        DamageCase{"GarbageAfter",
                   [](const std::string& p, off_t) { appendBytes(p, std::string(700, 'G')); }, 6},
        DamageCase{"FlippedRecordByte",
                   [](const std::string& p, off_t size) { flipByte(p, size - 3 * 560 + 200); }, 3},
        DamageCase{"FlippedChecksum",
                   [](const std::string& p, off_t size) { flipByte(p, size - 1); }, 5}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A child appends records as fast as it can and says how many it has appended; killed with
// SIGKILL at an unknown moment, it leaves a ring that holds at least those, all whole, each
// the record appended under its number, and numbers that go on from there.
TEST_F(SlRingTest, AProcessKilledWhileAppendingLeavesEveryPacketWhole) {
    const nrtssim::SimStation* station = nrtssim::simFindStation("PAR1");
    const nrtssim::SimChannel* channel = nrtssim::simFindChannel("PAR1", "BHZ", "");
    // Made before the fork, so that parent and child hold the same records to compare.
    const std::vector<testsupport::SimRecord> records =
        testsupport::simRecords("XX", *station, *channel, 0, 400);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // Segments of 16 entries, so that 250 appends go through more than 15 of them and the kill
        // may also fall near a change of segment.
        SlRing* ring = open(1 << 20, 16 * kEntry);
        for (uint32_t n = 0; ring != nullptr; n = (n + 1) % 400) {
            if (!slRingAppend(ring, records[n].bytes.data(), 512, nullptr))
                _exit(2);
            // Sent after the append has returned, so a count the parent reads is one the ring must
            // hold.
            const uint32_t done = n + 1;
            if (write(pipeFds[1], &done, sizeof done) != sizeof done)
                _exit(3);
        }
        _exit(1);
    }
    // While the parent kept its own writing end open, read would wait for good if the child ended
    // early.
    close(pipeFds[1]);
    uint32_t reported = 0;
    while (reported < 250 && read(pipeFds[0], &reported, sizeof reported) == sizeof reported) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    // Killed by the signal, not ended by itself: an exit code would mean that opening, appending
    // or writing to the pipe had failed.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(reported, 250u);

    SlRing* ring = open(1 << 20, 16 * kEntry);
    ASSERT_NE(ring, nullptr);
    const int par1 = slRingStation(ring, "XX", "PAR1");
    const uint64_t held = slRingNextNumber(ring, par1);
    // The child may have gone on between its last report read here and the kill, so more than
    // reported may be held.
    EXPECT_GE(held, reported);
    EXPECT_EQ(slRingPackets(ring), held);
    for (uint64_t n = 0; n < held; ++n) {
        SlRingPacket p;
        ASSERT_TRUE(slRingNextOf(ring, par1, n, &p));
        ASSERT_EQ(p.number, n);
        // The child starts again at record 0 after 400, so packet 400 holds the same bytes as
        // packet 0.
        ASSERT_EQ(std::string(p.record, 512), records[n % 400].bytes) << n;
    }
    SlRingPacket p;
    ASSERT_TRUE(slRingAppend(ring, records[0].bytes.data(), 512, &p));
    EXPECT_EQ(p.number, held);
    slRingClose(ring);
}

// Where DATA seq [begin] goes on, for a station holding packets 0 to 19.
TEST_F(SlRingTest, ResumesAfterThePacketTheClientHad) {
    SlRing* ring = open();
    ASSERT_NE(ring, nullptr);
    const auto records = appendRecords(ring, &bhz_, 20);
    const int par1 = slRingStation(ring, "XX", "PAR1");
    const auto startOf = [&](size_t n) {
        testsupport::SlDecoded d;
        EXPECT_TRUE(testsupport::slDecode(records[n].bytes, &d));
        return d.startUs;
    };
    // Cuts a time to its full second, as a client's begin has no fraction: 3999999 becomes
    // 3000000.
    const auto second = [](int64_t us) { return us / 1000000 * 1000000; };
    // The first packet starting in a later second than t.
    const auto firstAfter = [&](int64_t t) {
        uint64_t n = 0;
        // Gives 20, the next packet to come, when none of those held starts late enough.
        while (n < 20 && second(startOf(n)) <= t)
            ++n;
        return n;
    };
    struct Case {
        const char* what;
        // The number asked for, one past the last packet the client had: 5 means it had packet 4.
        uint32_t seq;
        bool hasBegin;
        int64_t beginUs;
        uint64_t next;
    };
    // A begin that fits the start of packet seq - 1 confirms the number, so 5 with packet 4's
    // second gives 5. With packet 11's second it does not fit, and the time decides instead.
    // 0x1234 is 4660, far beyond the 20 held: without a begin the oldest packet is next, with one
    // the first after it.
    const Case cases[] = {
        {"packet seq", 5, false, 0, 5},
        {"after the packet the client had", 5, true, second(startOf(4)), 5},
        {"the client had the newest: the next to come", 20, true, second(startOf(19)), 20},
        {"from the start", 0, false, 0, 0},
        {"not held: the oldest", 0x1234, false, 0, 0},
        {"begin does not fit packet 4: after begin", 5, true, second(startOf(11)),
         firstAfter(second(startOf(11)))},
        {"not held, after begin", 0x1234, true, second(startOf(8)), firstAfter(second(startOf(8)))},
        {"begin after everything held: the next to come", 0x1234, true,
         second(startOf(19)) + 3600000000LL, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slRingResume(ring, par1, c.seq, c.hasBegin, c.beginUs), c.next) << c.what;
    // A microsecond into packet 7: packet 6 has ended by then and packet 7 has not, so 7 is the
    // first.
    EXPECT_EQ(slRingFirstEndingAfter(ring, par1, startOf(7) + 1), 7u);
    slRingClose(ring);
}

} // namespace
