// An XFER waveform record that the client refuses while the message framing holds is skipped:
// the transfer goes on, every other sample is stored exactly once, and the skipped record's
// samples are a gap.
#include "JobFixture.h"

#include "tools/nrtssim/SimCatalogue.h"

namespace {

using Ending = RetrievalJob::Ending;

TEST_F(JobTest, XferRecordRefusedByTheClientIsAGapNotTheEnd) {
    const Stream bhz{"PAR1", "BHZ", ""};
    nrtssim::SimXferOptions options;
    options.samplesPerPacket = 40; // one second of PAR1.BHZ per record
    options.mutate = [](int index, nrtssim::XferBytes& body) {
        if (index == 3)
            body[3] = 99; // a station index outside the configuration
    };
    startXfer(options);
    const double beg = simTime(30), end = simTime(40);
    EXPECT_EQ(run(Xfer, {bhz}, beg, end), Ending::Done);
    EXPECT_EQ(lastMessage(), "Done");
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

} // namespace
