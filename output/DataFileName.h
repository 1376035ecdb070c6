#ifndef PARVANE_OUTPUT_DATAFILENAME_H
#define PARVANE_OUTPUT_DATAFILENAME_H

#include <QByteArray>
#include <QString>

// Width of the dfile column of a wfdisc row: a data file name must fit it whole.
constexpr int WFDISC_DFILE_WIDTH = 32;

// The data file name of a stream: station "." channel "." location ".w", with "__" for a
// stream without a location code (empty or two blanks), e.g. KIV.BHZ.__.w.
// The codes come from a server, so each is made safe for a file name: letters, digits, "_" and
// "-" stay as they are; every other byte of its UTF-8 form (".", "/", "\", blanks, control
// characters, "%", ...) is written as "%" and two upper-case hex digits. The result never
// leaves the output folder, and two different streams never share a file (except a location
// code of "__" beside one without a location code).
QByteArray wfdiscDataFileName(const QString& station, const QString& channel,
                              const QString& location);

// True when name can be created inside the data directory and named by a wfdisc row: 1 to 32
// bytes of letters, digits, ".", "_", "-" and "%", and neither "." nor "..".
bool isSafeDataFileName(const QByteArray& name);

#endif
