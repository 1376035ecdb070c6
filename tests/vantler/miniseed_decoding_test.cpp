// The samples vantler reads from miniSEED against libmseed's own reading of the same files, for
// each encoding and sample type the writer makes, record lengths mixed in one file, and the
// records of several streams interleaved in one file: every sample the same, as float.
#include "output/MiniSeedStream.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "vantler/InputSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libmseed.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kDecodingStart = 1609459200.0 + 3600.0 * 23; // an hour before midnight
constexpr double kDecodingRate = 100.0;

// The records of one stream, in the order made.
class RecordList : public MiniSeedSink {
public:
    int sequenceFor(int64_t) override { return int(records.size() % 999999) + 1; }
    bool store(const char* record, int length, int64_t) override {
        records.emplace_back(record, length);
        return true;
    }
    std::vector<QByteArray> records;
};

enum class SampleKind { Integers, Floats, Doubles };

struct StreamCase {
    const char* channel;
    SampleKind kind;
    MiniSeedEncoding encoding;
    int recordLength;
    int64_t samples;
};

// The simulator's values: slow waves, noise and a spike beyond 1e9 about once in a thousand
// samples, which a Steim record cannot hold (such records are written as plain integers).
std::vector<int32_t> simulatorValues(const char* channel, int64_t count) {
    std::vector<int32_t> v(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        v[size_t(i)] = nrtssim::simSampleValue("PAR1", channel, "", i);
    return v;
}

RecordList writeCaseStream(const StreamCase& c) {
    RecordList list;
    MiniSeedFormat format;
    format.recordLength = c.recordLength;
    format.encoding = c.encoding;
    MiniSeedStream stream({"XX", "PAR1", "", c.channel}, format, &list);
    const std::vector<int32_t> values = simulatorValues(c.channel, c.samples);
    bool ok = false;
    if (c.kind == SampleKind::Integers) {
        ok = stream.addIntegers(kDecodingStart, 1.0 / kDecodingRate, values.data(), c.samples);
    } else if (c.kind == SampleKind::Floats) {
        const std::vector<float> f(values.begin(), values.end());
        ok = stream.addFloats(kDecodingStart, 1.0 / kDecodingRate, f.data(), c.samples);
    } else {
        std::vector<double> d(values.begin(), values.end());
        for (size_t i = 0; i < d.size(); ++i)
            d[i] += 0.125 * double(i % 8); // not all integers
        ok = stream.addDoubles(kDecodingStart, 1.0 / kDecodingRate, d.data(), c.samples);
    }
    EXPECT_TRUE(ok && stream.flush()) << c.channel << ": " << qPrintable(stream.error());
    return list;
}

void writeRecordFile(const QString& path, const std::vector<QByteArray>& records) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QByteArray& r : records)
        file.write(r);
}

// Every sample of every stream of the files as libmseed decodes them, in file order.
std::map<std::string, std::vector<float>> libmseedSamples(const QStringList& files) {
    std::map<std::string, std::vector<float>> streams;
    for (const QString& path : files) {
        const QByteArray name = QFile::encodeName(path);
        MSFileParam* param = nullptr;
        MSRecord* msr = nullptr;
        while (ms_readmsr_r(&param, &msr, name.constData(), -1, nullptr, nullptr, 1, 1, 0) ==
               MS_NOERROR) {
            std::vector<float>& out = streams[std::string(msr->network) + "." + msr->station + "." +
                                              msr->location + "." + msr->channel];
            for (int64_t i = 0; i < msr->numsamples; ++i) {
                if (msr->sampletype == 'i')
                    out.push_back(float(static_cast<const int32_t*>(msr->datasamples)[i]));
                else if (msr->sampletype == 'f')
                    out.push_back(static_cast<const float*>(msr->datasamples)[i]);
                else
                    out.push_back(float(static_cast<const double*>(msr->datasamples)[i]));
            }
        }
        ms_readmsr_r(&param, &msr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
    }
    return streams;
}

void expectSameAsLibmseed(const QStringList& inputs, const QStringList& files, size_t streams) {
    const auto set = loadInputs(inputs);
    EXPECT_TRUE(set->messages.isEmpty()) << qPrintable(set->messages.join('\n'));
    const auto expected = libmseedSamples(files);
    ASSERT_EQ(expected.size(), streams);
    ASSERT_EQ(set->traces.size(), streams);
    for (const Trace& trace : set->traces) {
        const std::string name = trace.name().toStdString();
        ASSERT_EQ(trace.segments.size(), 1u) << name;
        const SampleVector& got = trace.segments[0].samples.samples();
        const auto it = expected.find(name);
        ASSERT_NE(it, expected.end()) << name;
        ASSERT_EQ(got.size(), it->second.size()) << name;
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], it->second[i]) << name << " sample " << i;
    }
}

const StreamCase kStreams[] = {
    {"HHZ", SampleKind::Integers, MiniSeedEncoding::Steim2, 4096, 400000},
    {"HHN", SampleKind::Integers, MiniSeedEncoding::Steim1, 512, 60000},
    {"HHE", SampleKind::Integers, MiniSeedEncoding::Int32, 4096, 70000},
    {"HH1", SampleKind::Floats, MiniSeedEncoding::Steim2, 1024, 50000},
    {"HH2", SampleKind::Doubles, MiniSeedEncoding::Steim2, 8192, 50000},
    {"HH3", SampleKind::Integers, MiniSeedEncoding::Steim2, 256, 30000},
};

class MiniSeedDecoding : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(MiniSeedDecoding, EachEncodingInAFileOfItsOwnReadsAsLibmseedReadsIt) {
    QStringList files;
    for (const StreamCase& c : kStreams) {
        // The records of each stream in two files, the stream running on from one to the next.
        const RecordList list = writeCaseStream(c);
        const size_t half = list.records.size() / 2;
        for (int day = 0; day < 2; ++day) {
            files << path(QStringLiteral("folder/%1.%2").arg(c.channel).arg(day));
            writeRecordFile(files.back(),
                            std::vector<QByteArray>(
                                list.records.begin() + (day == 0 ? 0 : long(half)),
                                day == 0 ? list.records.begin() + long(half) : list.records.end()));
        }
    }
    expectSameAsLibmseed({path("folder")}, files, std::size(kStreams));
}

TEST_F(MiniSeedDecoding, StreamsInterleavedInOneFileOfMixedRecordLengthsReadAsLibmseedReadsThem) {
    // Record by record from each stream in turn, as a multiplexed file: each stream's records
    // lie far apart, at offsets no whole record length divides.
    std::vector<RecordList> lists;
    for (const StreamCase& c : kStreams)
        lists.push_back(writeCaseStream(c));
    std::vector<QByteArray> mixed;
    for (size_t r = 0;; ++r) {
        bool any = false;
        for (const RecordList& list : lists) {
            if (r < list.records.size()) {
                mixed.push_back(list.records[r]);
                any = true;
            }
        }
        if (!any)
            break;
    }
    writeRecordFile(path("mixed.mseed"), mixed);
    expectSameAsLibmseed({path("mixed.mseed")}, {path("mixed.mseed")}, std::size(kStreams));
}

} // namespace
