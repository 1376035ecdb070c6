// The DataLink feeder against the tests' own DataLink server: messages byte for byte as the
// protocol gives them, every record acknowledged once and in the order of the ring across
// broken connections, a refused record not sent again, and a feeder started again going on
// after the last record acknowledged.
#include "seedlink/seedlink.h"
#include "tests/seedlink/DataLinkReceiver.h"
#include "tests/seedlink/SlTestRing.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Records compared by their place, without printing 512 bytes of each.
void expectRecords(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
    EXPECT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
        if (got[i] != expected[i]) {
            ADD_FAILURE() << "record " << i << " is not the one appended there";
            return;
        }
    }
}

class DlFeederTest : public ::testing::Test {
protected:
    void SetUp() override {
        SlRingParams params;
        params.folder = folder_.path() + "/ring";
        params.logger = log_.handle();
        ring_ = slRingOpen(params);
        ASSERT_NE(ring_, nullptr) << std::strerror(errno);
    }
    void TearDown() override {
        dlFeederStop(feeder_);
        slRingClose(ring_);
    }

    void startFeeder(int port, const std::string& statePath = {}) {
        DlFeederParams params;
        params.host = "127.0.0.1";
        params.port = port;
        params.window = 4;
        params.timeoutMs = 5000;
        params.reconnectDelayMs = 5;
        params.statePath = statePath;
        params.logger = log_.handle();
        feeder_ = dlFeederStart(params, ring_);
        ASSERT_NE(feeder_, nullptr);
    }

    // Waits (at most a minute) until the feeder has read n acknowledgments.
    bool waitForFeederAcknowledged(uint64_t n) {
        for (int i = 0; i < 60000; ++i) {
            if (dlFeederStats(feeder_).acknowledged >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Appends n records, alternately of two stations; returns them in the ring's order.
    std::vector<std::string> append(size_t n) {
        std::vector<std::string> out;
        for (size_t i = 0; i < n; ++i) {
            TestStream* s = i % 2 == 0 ? &bhz_ : &bhz10_;
            out.push_back(appendRecords(ring_, s, 1).front().bytes);
        }
        return out;
    }

    ScratchFolder folder_;
    testsupport::LogCapture log_;
    SlRing* ring_ = nullptr;
    DlFeeder* feeder_ = nullptr;
    TestStream bhz_{"PAR1", "BHZ", ""};
    TestStream bhz10_{"PAR2", "BHZ", "10"};
};

TEST_F(DlFeederTest, WritesEachRecordAsTheProtocolGivesIt) {
    DataLinkReceiver receiver;
    startFeeder(receiver.port());
    const auto records = append(2);
    ASSERT_TRUE(receiver.waitForAcknowledged(2));
    EXPECT_EQ(receiver.problems(), std::vector<std::string>{});
    expectRecords(receiver.acknowledged(), records);
    ASSERT_EQ(receiver.ids().size(), 1u);
    EXPECT_EQ(receiver.ids()[0].rfind("ID parvane:serve:", 0), 0u) << receiver.ids()[0];
    const nrtssim::SimChannel* ch = nrtssim::simFindChannel("PAR1", "BHZ", "");
    EXPECT_EQ(receiver.firstWriteHeader(),
              "WRITE XX_PAR1__BHZ/MSEED " + std::to_string(ch->timeUs(0)) + " " +
                  std::to_string(ch->timeUs(bhz_.nextIndex - 1)) + " A 512");
    EXPECT_TRUE(waitForFeederAcknowledged(2));
}

TEST_F(DlFeederTest, LosesNothingAndDoublesNothingAcrossBrokenConnections) {
    DataLinkReceiver receiver({3, 1, 6, 2}, {});
    startFeeder(receiver.port(), folder_.path() + "/feeder.state");
    const auto records = append(30);
    ASSERT_TRUE(receiver.waitForAcknowledged(30));
    ASSERT_TRUE(waitForFeederAcknowledged(30));
    EXPECT_EQ(receiver.problems(), std::vector<std::string>{});
    expectRecords(receiver.acknowledged(), records);
    const DlFeederStats stats = dlFeederStats(feeder_);
    EXPECT_EQ(stats.connections, 5u);
    EXPECT_EQ(stats.acknowledged, 30u);
    EXPECT_GE(stats.sent, 34u); // each cut message sent again, and those in flight with it
    EXPECT_EQ(stats.lost, 0u);
}

TEST_F(DlFeederTest, ARefusedRecordIsLoggedAndNotSentAgain) {
    DataLinkReceiver receiver({}, {2});
    startFeeder(receiver.port(), folder_.path() + "/feeder.state");
    const auto records = append(6);
    ASSERT_TRUE(receiver.waitForAcknowledged(5));
    // The feeder reads the replies in order: once it has read the fifth acknowledgment, it has
    // read the refusal before it.
    ASSERT_TRUE(waitForFeederAcknowledged(5));
    std::vector<std::string> expected = records;
    expected.erase(expected.begin() + 2);
    expectRecords(receiver.acknowledged(), expected);
    EXPECT_EQ(dlFeederStats(feeder_).refused, 1u);
    EXPECT_EQ(log_.count("refused packet 1 of XX.PAR1: packet refused on purpose"), 1);
}

TEST_F(DlFeederTest, AFeederStartedAgainGoesOnAfterTheLastAcknowledged) {
    const std::string state = folder_.path() + "/feeder.state";
    {
        DataLinkReceiver receiver;
        startFeeder(receiver.port(), state);
        append(10);
        ASSERT_TRUE(waitForFeederAcknowledged(10));
        dlFeederStop(feeder_);
        feeder_ = nullptr;
    }
    const auto later = append(5);
    DataLinkReceiver receiver;
    startFeeder(receiver.port(), state);
    ASSERT_TRUE(receiver.waitForAcknowledged(5));
    dlFeederStop(feeder_); // nothing more comes
    feeder_ = nullptr;
    expectRecords(receiver.acknowledged(), later);
}

} // namespace
