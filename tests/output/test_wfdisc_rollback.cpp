// No data file keeps bytes that no row describes: a segment whose row cannot be written is
// taken out of its data file again.
#include "OutputTestSupport.h"

#include "output/CWfdisc.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Appends count samples from t0 (one per second) as the jobs do for a new segment.
void startSegment(CWfdisc& writer, double t0, int count) {
    const std::vector<int32_t> samples(size_t(count), 0);
    writer.nsamp = 0;
    writer.time = t0;
    ASSERT_EQ(writer.appendSamples(IntegerRun{samples.data(), count, t0, 0}, "i4"), 4 * count);
}

struct RowFault {
    const char* name;
    // Breaks the row or the table path before the second row is written.
    std::function<void(CWfdisc& writer, QString* table)> apply;
    std::function<void(CWfdisc& writer, QString* table)> undo;
};

const RowFault kFaults[] = {
    {"ValueWiderThanItsColumn", [](CWfdisc& w, QString*) { w.wfid = 1000000000; },
     [](CWfdisc& w, QString*) { w.wfid = -1; }},
    {"TableCannotBeOpened",
     [](CWfdisc&, QString* table) { *table = QFileInfo(*table).absolutePath(); },
     [](CWfdisc&, QString* table) { *table = QDir(*table).filePath("t.wfdisc"); }},
};

class WfdiscRollback : public ::testing::TestWithParam<RowFault> {};

TEST_P(WfdiscRollback, SegmentWithoutRowLeavesNoBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString table = dir.filePath("t.wfdisc");
    CWfdisc writer;
    writer.setDirectory(dir.path());
    writer.dfile = "STA.BHZ.__.w";
    writer.samprate = 1.0f;
    const QString data = dir.filePath("STA.BHZ.__.w");

    startSegment(writer, 1.6e9, 10);
    ASSERT_EQ(writer.writeRow(table), 0);
    startSegment(writer, 1.6e9 + 100, 5);
    GetParam().apply(writer, &table);
    EXPECT_EQ(writer.writeRow(table), -1);
    EXPECT_EQ(writer.nsamp, 0);
    EXPECT_EQ(QFileInfo(data).size(), 40) << "the second segment's bytes are taken out";
    GetParam().undo(writer, &table);

    startSegment(writer, 1.6e9 + 200, 3);
    ASSERT_EQ(writer.writeRow(table), 0);
    writer.closeData();
    EXPECT_EQ(QFileInfo(data).size(), 52);
    const QList<QByteArray> rows = lines(readAll(table));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(column(rows[1], 247, 10), "        40") << "the third segment took its place";
}

INSTANTIATE_TEST_SUITE_P(, WfdiscRollback, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<RowFault>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
