#ifndef PARVANE_OUTPUT_DATAFILENAME_H
#define PARVANE_OUTPUT_DATAFILENAME_H

#include <QByteArray>
#include <QSet>
#include <QString>

// Width of the dfile column of a wfdisc row: a data file name must fit it whole.
constexpr int WFDISC_DFILE_WIDTH = 32;

// The data file name of a stream: station "." channel "." location ".w", with "__" for a
// stream without a location code (empty or two blanks), e.g. KIV.BHZ.__.w.
// The codes come from a server, so each is made safe for a file name: letters, digits, "_" and
// "-" stay as they are; every other byte of its UTF-8 form (".", "/", "\", blanks, control
// characters, "%", ...) is written as "%" and two upper-case hex digits. The result never
// leaves the output folder; it can be longer than the dfile column, and a location code of
// "__" gives the same name as none (distinctDataFileName settles both).
QByteArray wfdiscDataFileName(const QString& station, const QString& channel,
                              const QString& location);

// The name under which a stream's data file is written, given the name it asks for (from
// wfdiscDataFileName) and the names already given to the other streams of the retrieval:
// `wanted` itself when it fits the dfile column and is not taken; otherwise the start of it
// followed by "%_", eight hex digits of a hash and ".w" (e.g. KIV.BHZ.__%_351D7FD0.w), the
// same for the same wanted name and taken set. An escaped code has two hex digits after every
// "%", so such a name never equals a stream's own name, and the result is never in `taken`.
QByteArray distinctDataFileName(const QByteArray& wanted, const QSet<QByteArray>& taken);

// True when name can be created inside the data directory and named by a wfdisc row: 1 to 32
// bytes of letters, digits, ".", "_", "-" and "%", and neither "." nor "..".
bool isSafeDataFileName(const QByteArray& name);

#endif
