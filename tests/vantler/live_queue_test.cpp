// The queue between a live session's thread and the window: everything in order, and bounded:
// a window that falls behind gets a break where packets were left out, never unbounded memory.
#include "LiveTestSupport.h"

#include "vantler/live/LiveChannels.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A bound of samples small enough to be passed quickly, and the packets that fill it.
constexpr int64_t kBound = 1 << 14;
constexpr int kPacket = 1 << 8;

TEST(LiveQueue, HandsOverEverythingInOrder) {
    LiveQueue queue;
    const LiveStream s = liveStream("PAR1");
    queue.state(LiveState::Receiving, "");
    queue.packet(livePacket(s, kLiveT0, 20, 20, [](int i) { return i; }));
    queue.gap(s, kLiveT0 + 1, kLiveT0 + 5);
    queue.packet(livePacket(s, kLiveT0 + 5, 20, 20, [](int i) { return i; }));
    const std::vector<LiveEvent> events = queue.take();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, LiveEvent::State);
    EXPECT_EQ(events[1].kind, LiveEvent::Packet);
    EXPECT_EQ(events[2].kind, LiveEvent::Gap);
    EXPECT_DOUBLE_EQ(events[2].gapEnd, kLiveT0 + 5);
    EXPECT_DOUBLE_EQ(events[3].packet.start, kLiveT0 + 5);
    EXPECT_TRUE(queue.take().empty());
}

// Refusals of one stream for one reason in a row are one event that counts them; the channels
// add them up per stream, with the reason of the last one.
TEST(LiveQueue, CountsRefusalsInARowAsOneEvent) {
    LiveQueue queue;
    const LiveStream a = liveStream("PAR1");
    const LiveStream b = liveStream("PAR2");
    for (int k = 0; k < 3; ++k)
        queue.refused(a, kLiveT0 + k, kLiveT0 + k + 0.5, kLiveRefusedAhead);
    queue.refused(b, kLiveT0, kLiveT0 + 1, kLiveRefusedAhead);
    queue.refused(a, kLiveT0 + 7, kLiveT0 + 8, kLiveRefusedRate);
    const std::vector<LiveEvent> events = queue.take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, LiveEvent::Refused);
    EXPECT_EQ(events[0].refusals, 3);
    EXPECT_DOUBLE_EQ(events[0].packet.start, kLiveT0 + 2);
    EXPECT_DOUBLE_EQ(events[0].gapEnd, kLiveT0 + 2.5);
    LiveChannels channels;
    EXPECT_TRUE(channels.apply(events));
    ASSERT_EQ(channels.sessionRefusals().size(), 2u);
    EXPECT_EQ(channels.sessionRefusals().at(a).count, 4);
    EXPECT_EQ(channels.sessionRefusals().at(a).reason, kLiveRefusedRate);
    EXPECT_EQ(channels.sessionRefusals().at(b).count, 1);
    EXPECT_TRUE(channels.channels().empty());
}

TEST(LiveQueue, LeavesOutWhatPassesItsBoundAsOneGap) {
    LiveQueue queue(std::chrono::milliseconds(0), kBound);
    const LiveStream s = liveStream("PAR1");
    const int packets = int(kBound / kPacket) + 5;
    LivePacket packet = livePacket(s, kLiveT0, 1, kPacket, [](int i) { return i; });
    for (int p = 0; p < packets; ++p) {
        packet.start = kLiveT0 + p * kPacket;
        queue.packet(packet);
    }
    EXPECT_EQ(queue.dropped(), 5);
    std::vector<LiveEvent> events = queue.take();
    ASSERT_EQ(events.size(), size_t(packets - 5 + 1));
    const LiveEvent& gap = events.back();
    EXPECT_EQ(gap.kind, LiveEvent::Gap);
    EXPECT_DOUBLE_EQ(gap.packet.start, kLiveT0 + double(packets - 5) * kPacket);
    EXPECT_DOUBLE_EQ(gap.gapEnd, kLiveT0 + double(packets) * kPacket - 1);
    // Taken, it has room again; the stream shows the break where the packets were left out.
    queue.packet(
        livePacket(s, kLiveT0 + double(packets) * kPacket, 1, 10, [](int i) { return i; }));
    std::vector<LiveEvent> more = queue.take();
    ASSERT_EQ(more.size(), 1u);
    events.push_back(more[0]);
    LiveChannels channels(1e9);
    channels.apply(events);
    const auto set = channels.stretch(0, kLiveT0, kLiveT0 + 1e9);
    ASSERT_EQ(set->traces.size(), 1u);
    EXPECT_EQ(set->traces[0].segments.size(), 2u);
}

// A backfill arrives faster than the window takes it: the session's thread waits for room
// instead of losing packets, and a closed queue lets a waiting packet go at once.
TEST(LiveQueue, MakesTheSessionWaitForRoomRatherThanLoseABackfill) {
    LiveQueue queue(std::chrono::hours(1), kBound);
    const LiveStream s = liveStream("PAR1");
    const int packets = int(3 * kBound / kPacket);
    std::thread session([&] {
        LivePacket packet = livePacket(s, kLiveT0, 1, kPacket, [](int i) { return i; });
        for (int p = 0; p < packets; ++p) {
            packet.start = kLiveT0 + double(p) * kPacket;
            queue.packet(packet);
        }
    });
    LiveChannels channels(1e9);
    int64_t taken = 0;
    while (taken < packets) {
        const std::vector<LiveEvent> events = queue.take();
        for (const LiveEvent& e : events)
            ASSERT_EQ(e.kind, LiveEvent::Packet);
        taken += int64_t(events.size());
        channels.apply(events);
        std::this_thread::yield();
    }
    session.join();
    EXPECT_EQ(queue.dropped(), 0);
    EXPECT_EQ(channels.channels()[0].ring->total(), int64_t(packets) * kPacket);

    // Full and closed: the next packet is left out at once, as a gap.
    LivePacket big = livePacket(s, kLiveT0, 1, int(kBound), [](int) { return 0; });
    queue.packet(big);
    std::thread late([&] {
        big.start += double(kBound);
        queue.packet(big);
    });
    queue.close();
    late.join();
    EXPECT_EQ(queue.dropped(), 1);
}

} // namespace
