// How long serve's feed lets a record wait, in process: a record that is not full leaves the feed
// short only once its first sample has waited the flush interval (on the receive clock the
// packets carry), what full records leave waits from the packet of its first sample, and the
// records that follow a short one go on with the next sample: every sample once, in order, the
// simulator's value.
#include "cli/ServeFeed.h"
#include "seedlink/seedlink.h"
#include "tests/support/SeedLinkTestClient.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

const LiveStream kPar1{"PAR1", "BHZ", ""};
constexpr double kFlush = 10;
constexpr double kArrival = 500; // receive clock of the first packet

class ServeFeedFlush : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        SlRingParams params;
        params.folder = dir_.filePath("ring").toStdString();
        params.maxBytes = 4 << 20;
        ring_ = slRingOpen(params);
        ASSERT_NE(ring_, nullptr);
        channel_ = nrtssim::simFindChannel(kPar1.station, kPar1.channel, kPar1.location);
        ASSERT_NE(channel_, nullptr);
        feed_ = std::make_unique<ServeFeed>(ring_, "XX", QStringLiteral("sim"));
        QString problem;
        ASSERT_TRUE(feed_->addStream(kPar1, std::nan(""), &problem)) << problem.toStdString();
    }
    void TearDown() override {
        feed_.reset();
        slRingClose(ring_);
    }

    // The simulator's samples next_ to next_ + count - 1, received at `received`.
    void deliver(int count, double received) {
        LivePacket p;
        p.stream = kPar1;
        p.start = double(channel_->beginUs + next_ * channel_->intervalUs) / 1e6;
        p.interval = double(channel_->intervalUs) / 1e6;
        p.received = received;
        for (int k = 0; k < count; ++k)
            p.ints.push_back(
                nrtssim::simSampleValue(kPar1.station, kPar1.channel, kPar1.location, next_ + k));
        next_ += count;
        feed_->packet(p);
    }

    // The sample counts of the records in the ring, each checked against the simulator and
    // against the one before it: no sample twice, none skipped.
    std::vector<size_t> records() {
        std::vector<size_t> counts;
        int64_t expected = 0;
        SlRingPacket packet;
        for (uint64_t at = 0; slRingNextAt(ring_, at, &packet); at = packet.position + 1) {
            testsupport::SlDecoded d;
            EXPECT_TRUE(testsupport::slDecode(std::string(packet.record, SL_RECORD_LENGTH), &d));
            const int64_t first = (d.startUs - channel_->beginUs) / channel_->intervalUs;
            EXPECT_EQ(first, expected) << "record " << counts.size();
            for (size_t k = 0; k < d.samples.size(); ++k)
                EXPECT_EQ(d.samples[k], nrtssim::simSampleValue(kPar1.station, kPar1.channel,
                                                                kPar1.location, first + int64_t(k)))
                    << "sample " << first + int64_t(k);
            expected = first + int64_t(d.samples.size());
            counts.push_back(d.samples.size());
        }
        return counts;
    }

    QTemporaryDir dir_;
    SlRing* ring_ = nullptr;
    const nrtssim::SimChannel* channel_ = nullptr;
    std::unique_ptr<ServeFeed> feed_;
    int64_t next_ = 0;
};

TEST_F(ServeFeedFlush, AShortRecordLeavesOnceItsFirstSampleHasWaitedTheInterval) {
    for (int k = 0; k < 5; ++k)
        deliver(10, kArrival + 0.1 * k);
    ASSERT_TRUE(feed_->flushWaiting(kArrival + 9.99, kFlush));
    EXPECT_TRUE(records().empty()) << "nothing short before the interval has passed";
    ASSERT_TRUE(feed_->flushWaiting(kArrival + kFlush, kFlush));
    EXPECT_EQ(records(), std::vector<size_t>{50});
    ASSERT_TRUE(feed_->flushWaiting(kArrival + 1000, kFlush));
    EXPECT_EQ(records().size(), 1u) << "no record when nothing waits";
}

TEST_F(ServeFeedFlush, WhatFullRecordsLeftWaitsFromThePacketOfItsFirstSample) {
    constexpr int kPacket = 10;
    double received = kArrival;
    while (feed_->recordsStored() == 0) {
        deliver(kPacket, received);
        received += 1;
    }
    size_t stored = 0;
    for (size_t n : records())
        stored += n;
    const double last = received - 1;
    const double firstWaiting = kArrival + double(stored / kPacket);
    ASSERT_LT(firstWaiting, last) << "the samples left should span several packets";
    const int64_t full = feed_->recordsStored();
    ASSERT_TRUE(feed_->flushWaiting(firstWaiting + kFlush - 0.01, kFlush));
    EXPECT_EQ(feed_->recordsStored(), full);
    ASSERT_TRUE(feed_->flushWaiting(firstWaiting + kFlush, kFlush));
    EXPECT_GT(feed_->recordsStored(), full);
    EXPECT_EQ(records().size(), size_t(feed_->recordsStored()));
}

TEST_F(ServeFeedFlush, RecordsAfterAShortOneGoOnWithTheNextSample) {
    // A long flush interval: only full records.
    double received = kArrival;
    for (int k = 0; k < 30; ++k, received += 0.5) {
        deliver(37, received);
        ASSERT_TRUE(feed_->flushWaiting(received, 86400));
    }
    const std::vector<size_t> full = records();
    ASSERT_FALSE(full.empty());
    // Each packet waits a second and is served short; then full records again.
    for (int k = 0; k < 10; ++k, received += 1) {
        deliver(37, received);
        ASSERT_TRUE(feed_->flushWaiting(received + 1, 1));
    }
    for (int k = 0; k < 60; ++k, received += 0.5)
        deliver(37, received);
    ASSERT_TRUE(feed_->flush());
    const std::vector<size_t> all = records();
    ASSERT_GE(all.size(), full.size() + 10 + 1);
    size_t samples = 0;
    for (size_t n : all)
        samples += n;
    EXPECT_EQ(int64_t(samples), next_) << "every sample served once";
}

} // namespace
