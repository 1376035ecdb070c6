// An XFER waveform record that the client refuses while the message framing holds, or whose time
// is no valid data time, is skipped: the transfer goes on, every other sample is stored exactly
// once, and the skipped record's samples are a gap. A record skipped for its time makes the end
// a warning that counts the packets skipped, in the request's language.
#include "JobFixture.h"

#include "tools/nrtssim/SimCatalogue.h"

namespace {

using Ending = RetrievalJob::Ending;

// The seconds of a gen1 record's first-sample time, a big-endian 32-bit number.
constexpr size_t kSecondsAt = 6;

struct SkippedRecordCase {
    const char* name;
    std::function<void(nrtssim::XferBytes&)> spoil;
    int language;
    const char* lastMessage;
    int skipped; // packets skipped for a bad time, as the job counts them
};

const SkippedRecordCase kSkipped[] = {
    {"StationOutsideTheConfiguration", [](nrtssim::XferBytes& body) { body[3] = 99; }, 0, "Done",
     0},
    {"TimeBefore1970", [](nrtssim::XferBytes& body) { body[kSecondsAt] = 0xFF; }, 0,
     "Done with warnings (packets skipped for a bad time: 1)", 1},
    {"TimeBefore1970InRussian", [](nrtssim::XferBytes& body) { body[kSecondsAt] = 0xFF; }, 1,
     "Готово с предупреждениями (пакетов пропущено из-за неверного времени: 1)", 1},
};

class XferSkippedRecord : public JobTest,
                          public ::testing::WithParamInterface<SkippedRecordCase> {};

TEST_P(XferSkippedRecord, IsAGapNotTheEnd) {
    const SkippedRecordCase& c = GetParam();
    const Stream bhz{"PAR1", "BHZ", ""};
    nrtssim::SimXferOptions options;
    options.samplesPerPacket = 40; // one second of PAR1.BHZ per record
    options.mutate = [&c](int index, nrtssim::XferBytes& body) {
        if (index == 3)
            c.spoil(body);
    };
    startXfer(options);
    language_ = c.language;
    const double beg = simTime(30), end = simTime(40);
    EXPECT_EQ(run(Xfer, {bhz}, beg, end), Ending::Done);
    EXPECT_EQ(lastMessage(), QString::fromUtf8(c.lastMessage));
    EXPECT_EQ(skippedPackets_, c.skipped);
    auto counts = checkedSamples(0)[bhz.key()];
    const std::vector<WfdiscRow> table = rows();
    ASSERT_EQ(table.size(), 2u) << "the skipped record splits the stream";
    // The gap is the skipped record's samples; on each side every sample is there once.
    const double gapStart = table[0].endtime;
    const double gapEnd = table[1].time;
    EXPECT_NEAR(gapEnd - gapStart, 41.0 / 40, 1e-6) << "one record of 40 samples";
    const nrtssim::SimChannel* sim = nrtssim::simFindChannel("PAR1", "BHZ", "");
    ASSERT_NE(sim, nullptr);
    std::map<int64_t, int> before, after;
    for (const auto& [index, n] : counts)
        (sim->time(index) <= gapStart ? before : after)[index] = n;
    expectExactlyOnce(before, bhz, beg, gapStart);
    expectExactlyOnce(after, bhz, gapEnd, end);
}

INSTANTIATE_TEST_SUITE_P(, XferSkippedRecord, ::testing::ValuesIn(kSkipped),
                         [](const ::testing::TestParamInfo<SkippedRecordCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
