#ifndef PARVANE_CATALOGUE_PRINTABLECODE_H
#define PARVANE_CATALOGUE_PRINTABLECODE_H

#include <QByteArray>
#include <QString>

// A station, channel or location code from a server as one line of text for a listing: its
// Latin-1 bytes with every control character (0-31, 127-159) written as "\n", "\r", "\t" or
// "\xHH" and a backslash doubled, so that a code can neither break a line nor pass for another
// code.
QByteArray printableCode(const QString& code);
// printableCode as text.
QString printableText(const QString& code);
// streamName of the printable codes: "STA.CHN.LOC" ("--" for no location) on one line.
QString printableStreamName(const QString& station, const QString& channel,
                            const QString& location);

#endif
