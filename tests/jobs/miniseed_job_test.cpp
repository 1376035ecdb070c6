// A retrieval whose request asks for miniSEED: one file NET.STA.LOC.CHA.mseed per stream in the
// data folder, holding every sample of the window once with the simulator's value, and streams
// whose codes a record cannot carry refused by name.
#include "JobFixture.h"

#include "jobs/MiniSeedFileOutput.h"
#include "tests/output/MiniSeedTestSupport.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

using Ending = RetrievalJob::Ending;

class MiniSeedJob : public JobTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        JobTest::SetUp();
        outputFormat_ = 1;
        network_ = QStringLiteral("IU");
        if (GetParam() == Isi)
            startIsi();
        else
            startXfer();
    }
    Ending fetch(const std::vector<Stream>& streams, double beg, double end) {
        job_ = makeJob(Protocol(GetParam()), streams, beg, end);
        job_->start();
        return finish(*job_);
    }
    // The samples of the stream's file, by the simulator's sample index; a sample whose value
    // is not the simulator's fails the test.
    std::map<int64_t, int> samplesOf(const QString& file, const Stream& stream) const {
        const nrtssim::SimChannel* sim =
            nrtssim::simFindChannel(stream.sta, stream.chn, stream.loc);
        std::map<int64_t, int> counts;
        int wrong = 0;
        for (const ReadSegment& segment : readBackSegments(dir_.filePath(file))) {
            const int64_t first =
                std::llround(double(segment.startUs - sim->beginUs) / double(sim->intervalUs));
            EXPECT_EQ(sim->timeUs(first), segment.startUs) << file.toStdString();
            for (size_t k = 0; k < segment.samples.size(); ++k) {
                const int64_t index = first + int64_t(k);
                ++counts[index];
                int32_t expected =
                    nrtssim::simSampleValue(stream.sta, stream.chn, stream.loc, index);
                if (sim->wordSize == 2)
                    expected = int16_t(expected);
                if (segment.samples[k] != expected && ++wrong <= 3)
                    ADD_FAILURE() << file.toStdString() << " sample " << index << " is "
                                  << segment.samples[k] << ", expected " << expected;
            }
        }
        return counts;
    }

    std::unique_ptr<RetrievalJob> job_;
};

TEST_P(MiniSeedJob, WritesOneFilePerStreamWithEverySampleOnce) {
    {
        QFile old(dir_.filePath("IU.PAR1..BHZ.mseed")); // an earlier retrieval's: replaced
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not miniSEED");
    }
    const double beg = simTime(30), end = simTime(60);
    ASSERT_EQ(fetch({kBhz, kShz, kBhz10}, beg, end), Ending::Done);
    EXPECT_EQ(lastMessage(), "Done");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({".parvane.lock", "IU.PAR1..BHZ.mseed", "IU.PAR2.10.BHZ.mseed",
                           "IU.PAR3..SHZ.mseed"}))
        << "no table, data file, temporary or partial file is left, only the folder's lock";
    EXPECT_TRUE(job_->miniSeedRefusals().isEmpty());

    const struct {
        Stream stream;
        QString file;
        int gaps;
    } expected[] = {{kBhz, "IU.PAR1..BHZ.mseed", 0}, // in catalogue order
                    {kBhz10, "IU.PAR2.10.BHZ.mseed", 0},
                    {kShz, "IU.PAR3..SHZ.mseed", 1}};
    const MiniSeedFileOutput* files = job_->miniSeedFiles();
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->summaries().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.file.toStdString());
        const std::map<int64_t, int> counts = samplesOf(e.file, e.stream);
        expectExactlyOnce(counts, e.stream, beg, end);
        // The dialog's account of the file is what the file holds.
        const MiniSeedFileSummary& s = files->summaries()[i];
        EXPECT_EQ(s.path, dir_.filePath(e.file));
        EXPECT_EQ(s.samples, int64_t(counts.size()));
        EXPECT_EQ(s.gaps, e.gaps);
        const nrtssim::SimChannel* sim =
            nrtssim::simFindChannel(e.stream.sta, e.stream.chn, e.stream.loc);
        ASSERT_NE(sim, nullptr);
        ASSERT_FALSE(counts.empty());
        EXPECT_DOUBLE_EQ(s.rate, sim->rate());
        EXPECT_DOUBLE_EQ(s.first, sim->time(counts.begin()->first));
        EXPECT_DOUBLE_EQ(s.last, sim->time(counts.rbegin()->first));
    }
}

// A station code longer than a record holds is refused by name; the other streams are written.
TEST_P(MiniSeedJob, RefusesAStreamItsRecordsCannotNameAndWritesTheOthers) {
    ASSERT_EQ(fetch({kBhz, {"PARVANE1", "BHZ", ""}}, simTime(30), simTime(40)), Ending::Done);
    const QString refusal =
        QStringLiteral("station code PARVANE1 of IU.PARVANE1..BHZ is longer than 5 characters");
    EXPECT_EQ(job_->miniSeedRefusals(), QStringList{refusal});
    bool warned = false;
    for (const JobMessage& m : messages())
        warned = warned || (m.type == 2 && m.text == refusal);
    EXPECT_TRUE(warned) << "the refusal is shown as a warning";
    EXPECT_EQ(files(), QStringList{"IU.PAR1..BHZ.mseed"});
}

// Two retrievals of the same stream into one folder write the same file: they take turns, and
// the file is the whole of the one that wrote last, never a mix of both.
TEST_P(MiniSeedJob, TwoRetrievalsIntoOneFolderTakeTurns) {
    const Protocol protocol = Protocol(GetParam());
    auto [first, second] =
        startTakingTurns([&] { return makeJob(protocol, {kBhz}, simTime(0), simTime(20)); },
                         [&] { return makeJob(protocol, {kBhz}, simTime(10), simTime(30)); });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(finish(*second), Ending::Done);
    EXPECT_EQ(finish(*first), Ending::Done);
    expectExactlyOnce(samplesOf(QStringLiteral("IU.PAR1..BHZ.mseed"), kBhz), kBhz, simTime(10),
                      simTime(30));
    EXPECT_EQ(files(), QStringList{"IU.PAR1..BHZ.mseed"});
}

// Told not to replace (the file was not there when it began), the retrieval that gets the
// folder second keeps the file the other one wrote meanwhile, and says so.
TEST_P(MiniSeedJob, AFileWrittenMeanwhileIsKeptWhenNotToBeReplaced) {
    const Protocol protocol = Protocol(GetParam());
    replaceOutput_ = false;
    auto [first, second] =
        startTakingTurns([&] { return makeJob(protocol, {kBhz}, simTime(0), simTime(20)); },
                         [&] { return makeJob(protocol, {kBhz}, simTime(10), simTime(30)); });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(finish(*second), Ending::Failed);
    EXPECT_TRUE(second->localFailure());
    EXPECT_EQ(second->miniSeedFiles(), nullptr);
    EXPECT_EQ(lastMessage(), dir_.filePath("IU.PAR1..BHZ.mseed") +
                                 " was written by another retrieval while this one ran: it was "
                                 "kept, and nothing was written");
    EXPECT_EQ(finish(*first), Ending::Done);
    expectExactlyOnce(samplesOf(QStringLiteral("IU.PAR1..BHZ.mseed"), kBhz), kBhz, simTime(0),
                      simTime(20));
    EXPECT_EQ(files(), QStringList{"IU.PAR1..BHZ.mseed"});
}

INSTANTIATE_TEST_SUITE_P(Protocols, MiniSeedJob, ::testing::Values(0, 1), [](const auto& info) {
    return std::string(info.param == 0 ? "Isi" : "Xfer");
});

} // namespace
