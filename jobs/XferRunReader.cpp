/*
 * Reads XFER records from a file one at a time and presents each as a sample run for a wfdisc
 * writer. next fills the one record buffer, looks up the word size and points the one run at that
 * buffer, so a run holds good only until next is called again. The run's append and
 * describeSegment then take samples and instrument fields straight from the buffer.
 */
#include "jobs/XferRunReader.h"

#include "jobs/JobTexts.h"
#include "jobs/WfdiscAppend.h"
#include "output/CWfdisc.h"
#include "util/util.h"

#include <QByteArray>

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// Looks at no more than width bytes, so a name may fill its field without a terminator.
QByteArray fieldText(const char* field, size_t width) {
    return QByteArray(field, int(strnlen(field, width)));
}

} // namespace

int xferWordSize(const XferConfig& cnf, const char* station, const char* channel) {
    int size = 0;
    const QByteArray sta = fieldText(station, XFER_NAMLEN);
    const QByteArray chn = fieldText(channel, XFER_NAMLEN);
    for (int s = 0; s < cnf.nsta && s < XFER_MAXSTA; ++s) {
        const XferStaConfig& sc = cnf.sta[s];
        if (fieldText(sc.name, XFER_NAMLEN).compare(sta, Qt::CaseInsensitive) != 0)
            continue;
        for (int c = 0; c < sc.nchn && c < XFER_MAXCHN; ++c) {
            // The loops go on after a match, so a later duplicate overwrites: sizes 2 and then 4
            // give 4.
            if (fieldText(sc.chn[c].name, XFER_NAMLEN).compare(chn, Qt::CaseInsensitive) == 0)
                size = sc.chn[c].wrdsiz;
        }
    }
    return size;
}

XferRunReader::XferRunReader(FILE* fp, const XferConfig& cnf, QString readError)
    : m_file(fp), m_cnf(cnf), m_readError(std::move(readError)), m_record(new XferRecord) {}

const SampleRun* XferRunReader::next(QString* error) {
    if (xferReadRecord(m_file, m_record.get()) != 0) {
        // Only the end of the file ends the records quietly; a read error, or a record whose
        // header was read whole but is damaged, is reported.
        if (std::ferror(m_file) != 0 || std::feof(m_file) == 0)
            *error = m_readError;
        // At a quiet end *error is left untouched, so the caller must pass it in empty to tell the
        // end from a failure.
        return nullptr;
    }
    const int wordSize = xferWordSize(m_cnf, m_record->sta.name, m_record->chn.name);
    if (wordSize == 0) {
        *error = QString::fromLatin1(XFER_WRDSIZ_NOT_FOUND);
        return nullptr;
    }
    m_run.assign(*m_record, wordSize);
    return &m_run;
}

void XferRunReader::Run::assign(const XferRecord& record, int wordSize) {
    m_record = &record;
    sta = fieldText(record.sta.name, XFER_NAMLEN);
    // The channel name is the channel code followed by the location code.
    const QByteArray name = fieldText(record.chn.name, XFER_NAMLEN);
    // BHZ00 splits into BHZ and 00; plain BHZ gets two blanks, as makeWfdiscWriter does for chan.
    const QByteArray loc = name.mid(3);
    chan = name.left(3) + (loc.isEmpty() ? QByteArray("  ") : loc);
    tofs = record.tofs;
    interval = xferRecordInterval(record);
    nsamp = record.nsamp;
    sampleSize = wordSize;
}

bool XferRunReader::Run::integers(std::vector<int32_t>* out) const {
    // Cleared first, so that a refused record leaves no samples of an earlier run.
    out->clear();
    if (m_record->nsamp < 0 || m_record->nsamp > XFER_MAXRECSAMP)
        return false;
    out->assign(m_record->data, m_record->data + m_record->nsamp);
    return true;
}

void XferRunReader::Run::describeSegment(CWfdisc& writer) const {
    // The date comes from the writer's time, which must therefore be set before this call.
    writer.jdate = CWfdisc::julianDate(writer.time);
    writer.instype = fieldText(m_record->chn.instype, XFER_NAMLEN);
    writer.calib = m_record->chn.calib;
    writer.calper = m_record->chn.calper;
}

int XferRunReader::Run::append(CWfdisc& writer, int32_t first, int32_t count,
                               const QByteArray& datatype) const {
    return appendXferSamples(writer, *m_record, first, count, datatype);
}
