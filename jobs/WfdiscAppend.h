#ifndef PARVANE_JOBS_WFDISCAPPEND_H
#define PARVANE_JOBS_WFDISCAPPEND_H

#include <QByteArray>

#include <cstdint>
#include <vector>

class CWfdisc;
struct IsiGenericTs;
struct XferRecord;

// The samples of the protocols' packets and records handed to a wfdisc writer as integer runs
// (CWfdisc::appendSamples), samples [first, first + count) of each; the writer's result (bytes
// added, or -1 without a change of the row). first and count must lie within the source's
// samples; a source whose samples cannot be read as integers gives -1.

// An ISI packet of 8-, 16- or 32-bit integers (isiSamplesAsInt32, read into *scratch): sets the
// row's time only when it has none.
int appendIsiSamples(CWfdisc& writer, const IsiGenericTs& packet, int32_t first, int32_t count,
                     const QByteArray& datatype, std::vector<int32_t>* scratch);

// An XFER record (nsamp 0 to XFER_MAXRECSAMP): also moves the row's time to an earlier first
// sample, and then sets jdate from it.
int appendXferSamples(CWfdisc& writer, const XferRecord& record, int32_t first, int32_t count,
                      const QByteArray& datatype);

// Seconds between the samples of an XFER record: the exact interval the server sent, or the
// rounded one when the record has none.
double xferRecordInterval(const XferRecord& record);

#endif
