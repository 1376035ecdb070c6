// The protocols' packets and records handed to a wfdisc writer: which samples they hold, and
// the row times each protocol sets.
#include "isi/isi.h"
#include "jobs/WfdiscAppend.h"
#include "output/CWfdisc.h"
#include "tests/output/OutputTestSupport.h"
#include "xfer/xfer.h"

#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<XferRecord> xferRecord(double tofs, const std::vector<int32_t>& samples) {
    auto rec = std::make_unique<XferRecord>();
    std::memset(rec.get(), 0, sizeof(XferRecord));
    rec->tofs = tofs;
    rec->nsamp = int32_t(samples.size());
    std::copy(samples.begin(), samples.end(), rec->data);
    return rec;
}

int appendXfer(CWfdisc& w, const XferRecord& record, const QByteArray& form = "s4") {
    return appendXferSamples(w, record, 0, record.nsamp, form);
}

// An uncompressed ISI packet whose data are the given bytes (borrowed).
IsiGenericTs isiPacket(double tofs, uint8_t type, uint8_t order, uint8_t size, uint32_t nsamp,
                       QByteArray& bytes) {
    IsiGenericTs ts;
    isiInitGenericTs(&ts);
    isiMakeStreamName("KIV", "BHZ", nullptr, &ts.hdr.name);
    ts.hdr.srate = {20, 1};
    ts.hdr.tofs.value = tofs;
    ts.hdr.nsamp = nsamp;
    ts.hdr.desc = {ISI_COMP_NONE, type, order, size};
    ts.hdr.nbytes = uint32_t(bytes.size());
    ts.data = reinterpret_cast<uint8_t*>(bytes.data());
    ts.borrowed = true;
    return ts;
}

class WfdiscAppendTest : public LocaleTest {
protected:
    QTemporaryDir dir;
    std::vector<int32_t> scratch;
    QString data() const { return dir.filePath("KIV.BHZ.__.w"); }

    std::unique_ptr<CWfdisc> writer(float rate = 20) { return kivWriter(dir.path(), rate); }
    int appendIsi(CWfdisc& w, const IsiGenericTs& ts, const QByteArray& form) {
        return appendIsiSamples(w, ts, 0, int32_t(ts.hdr.nsamp), form, &scratch);
    }
};

// An XFER record sets jdate with the time, and moves both to an earlier first sample.
TEST_P(WfdiscAppendTest, XferRecordMovesTimeToAnEarlierFirstSample) {
    auto w = writer(1);
    ASSERT_EQ(appendXfer(*w, *xferRecord(1304467200.0, {1})), 4); // 2011-05-04
    EXPECT_EQ(w->jdate, 2011124);
    ASSERT_EQ(appendXfer(*w, *xferRecord(1304380800.0, {2})), 4); // 2011-05-03
    EXPECT_EQ(w->time, 1304380800.0);
    EXPECT_EQ(w->jdate, 2011123);
    EXPECT_EQ(w->endtime, 1304380801.0);
}

TEST_P(WfdiscAppendTest, BadXferRecordsChangeNothing) {
    auto w = writer();
    auto rec = xferRecord(1.0, {1});
    rec->nsamp = XFER_MAXRECSAMP + 1;
    EXPECT_EQ(appendXfer(*w, *rec), -1);
    rec->nsamp = -1;
    EXPECT_EQ(appendXfer(*w, *rec), -1);
    rec->nsamp = 1;
    EXPECT_EQ(appendXferSamples(*w, *rec, 1, 1, "s4"), -1); // beyond the record
    rec->nsamp = 0;                                         // nothing to write: no file, no change
    EXPECT_EQ(appendXfer(*w, *rec), 0);
    EXPECT_FALSE(QFile::exists(data()));
    EXPECT_EQ(w->nsamp, -1);
    EXPECT_EQ(w->time, 0.0);
    EXPECT_EQ(w->jdate, -1);

    w->setDirectory(dir.filePath("missing-folder"));
    EXPECT_EQ(appendXfer(*w, *xferRecord(1.0, {1})), -1);
    EXPECT_EQ(w->time, 0.0);
    EXPECT_EQ(w->jdate, -1);
}

// Part of a source: its own samples, and the time of its first one.
TEST_P(WfdiscAppendTest, PartsStartAtTheirOwnSample) {
    auto rec = xferRecord(100.0, {1, 2, 3, 4, 5});
    rec->sintUs = 250000;
    QByteArray bytes = bigEndian32({1, 2, 3, 4, 5});
    const IsiGenericTs ts = isiPacket(100.0, ISI_TYPE_INT32, ISI_ORDER_BIG_ENDIAN, 4, 5, bytes);
    for (const bool isi : {false, true}) {
        SCOPED_TRACE(isi ? "ISI" : "XFER");
        QFile::remove(data());
        auto w = writer(4);
        ASSERT_EQ(isi ? appendIsiSamples(*w, ts, 2, 3, "s4", &scratch)
                      : appendXferSamples(*w, *rec, 2, 3, "s4"),
                  12);
        w->closeData();
        EXPECT_EQ(readAll(data()), bigEndian32({3, 4, 5}));
        EXPECT_EQ(w->time, isi ? 100.1 : 100.5); // the packet's rate is 20, the record's 4
        // Only an XFER record dates the row; an ISI packet leaves jdate as it is.
        EXPECT_EQ(w->jdate, isi ? -1 : CWfdisc::julianDate(100.5));
    }
}

// ISI packets of 8-, 16- and 32-bit samples in either order become the same 32-bit values;
// samples of other widths or kinds, compressed data and short data are refused.
TEST_P(WfdiscAppendTest, IsiSamplesAreReadAtTheirOwnWidth) {
    const struct {
        const char* what;
        uint8_t comp, type, order, size;
        uint32_t nsamp;
        QByteArray data;
        bool accepted;
    } cases[] = {
        {"int32 host", ISI_COMP_NONE, ISI_TYPE_INT32, 0, 4, 2,
         QByteArray("\x01\x00\x00\x00\xfe\xff\xff\xff", 8), true},
        {"int32 big-endian", ISI_COMP_NONE, ISI_TYPE_INT32, 1, 4, 2,
         QByteArray("\x00\x00\x00\x01\xff\xff\xff\xfe", 8), true},
        {"int16 host", ISI_COMP_NONE, ISI_TYPE_INT16, 0, 2, 2, QByteArray("\x01\x00\xfe\xff", 4),
         true},
        {"int16 big-endian", ISI_COMP_NONE, ISI_TYPE_INT16, 1, 2, 2,
         QByteArray("\x00\x01\xff\xfe", 4), true},
        {"int8", ISI_COMP_NONE, ISI_TYPE_INT8, 0, 1, 2, QByteArray("\x01\xfe", 2), true},
        {"int64", ISI_COMP_NONE, ISI_TYPE_INT64, 0, 8, 2, QByteArray(16, '\0'), false},
        {"real32", ISI_COMP_NONE, ISI_TYPE_REAL32, 0, 4, 2, QByteArray(8, '\0'), false},
        {"raw packet", ISI_COMP_NONE, 11, 0, 4, 2, QByteArray(8, '\0'), false},
        {"still compressed", ISI_COMP_IDA, ISI_TYPE_INT32, 0, 4, 2, QByteArray(8, '\0'), false},
        {"size not the type's", ISI_COMP_NONE, ISI_TYPE_INT32, 0, 2, 2, QByteArray(8, '\0'), false},
        {"data shorter than nsamp", ISI_COMP_NONE, ISI_TYPE_INT32, 0, 4, 3, QByteArray(8, '\0'),
         false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(data());
        auto w = writer();
        IsiGenericTs ts = isiPacket(1304426063.5, c.type, c.order, c.size, c.nsamp, c.data);
        ts.hdr.desc.comp = c.comp;
        if (!c.accepted) {
            EXPECT_EQ(appendIsi(*w, ts, "s4"), -1);
            EXPECT_EQ(w->nsamp, -1);
            EXPECT_FALSE(QFile::exists(data()));
            continue;
        }
        ASSERT_EQ(appendIsi(*w, ts, "s4"), 8);
        w->closeData();
        EXPECT_EQ(readAll(data()), bigEndian32({1, -2}));
        EXPECT_EQ(w->time, 1304426063.5);
        EXPECT_DOUBLE_EQ(w->endtime, 1304426063.55);
    }
}

INSTANTIATE_LOCALES(WfdiscAppendTest);

} // namespace
