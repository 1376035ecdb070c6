/*
 * Cuts a range of samples out of a packet or record and hands it to a CWfdisc as an integer run
 * with its own start time and rate. Both append functions check the range first, then derive the
 * run's time from the source's first sample time and interval.
 */
#include "jobs/WfdiscAppend.h"

#include "isi/isi.h"
#include "jobs/IsiSamples.h"
#include "output/CWfdisc.h"
#include "xfer/xfer.h"

#include <cmath>

namespace {

bool isUnsetTime(double t) {
    return std::fabs(t) <= 0.000001;
}

// The sum is taken in 64 bits: first 2147483647 with count 1 gives 2147483648 instead of
// overflowing.
bool within(int32_t first, int32_t count, int64_t size) {
    return first >= 0 && count >= 0 && int64_t(first) + count <= size;
}

double rateOf(double interval) {
    return interval > 0 ? 1.0 / interval : 0;
}

// Time of sample first of a source whose first sample lies at tofs.
double timeOf(double tofs, int32_t first, double interval) {
    // With tofs 100, first 20 and interval 0.05 the run starts at 101.
    return first == 0 ? tofs : tofs + double(first) * interval;
}

} // namespace

int appendIsiSamples(CWfdisc& writer, const IsiGenericTs& packet, int32_t first, int32_t count,
                     const QByteArray& datatype, std::vector<int32_t>* scratch) {
    if (!isiSamplesAsInt32(packet, scratch) || !within(first, count, int64_t(scratch->size())))
        return -1;
    const double interval = isiSampleInterval(&packet.hdr.srate);
    const IntegerRun run{scratch->data() + first, count,
                         timeOf(packet.hdr.tofs.value, first, interval), rateOf(interval)};
    return writer.appendSamples(run, datatype);
}

double xferRecordInterval(const XferRecord& record) {
    // sintUs counts microseconds, so 50000 gives 0.05.
    if (record.sintUs > 0)
        return double(record.sintUs) / 1.0e6;
    return double(record.chn.sint);
}

int appendXferSamples(CWfdisc& writer, const XferRecord& record, int32_t first, int32_t count,
                      const QByteArray& datatype) {
    if (record.nsamp < 0 || record.nsamp > XFER_MAXRECSAMP || !within(first, count, record.nsamp))
        return -1;
    const double interval = xferRecordInterval(record);
    const IntegerRun run{record.data + first, count, timeOf(record.tofs, first, interval),
                         rateOf(interval)};
    const double time = writer.time;
    const int32_t jdate = writer.jdate;
    const bool earlier = isUnsetTime(time) || run.tofs < time;
    if (earlier) {
        writer.time = run.tofs;
        writer.jdate = CWfdisc::julianDate(run.tofs);
    }
    const int written = writer.appendSamples(run, datatype);
    // The time and date were changed ahead of the append, so one that added nothing has to put the
    // old values back.
    if (written <= 0 && earlier) {
        writer.time = time;
        writer.jdate = jdate;
    }
    return written;
}
