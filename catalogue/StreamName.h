#ifndef PARVANE_CATALOGUE_STREAMNAME_H
#define PARVANE_CATALOGUE_STREAMNAME_H

#include <QString>

// The token of a missing location code in stream names: "--".
inline const char STREAM_NO_LOCATION[] = "--";

// "STA.CHN.LOC", the name of a stream in messages: the location "--" when it is empty or blank,
// so that PAR2.BHZ.00, PAR2.BHZ.10 and PAR2.BHZ.-- are told apart.
QString streamName(const QString& station, const QString& channel, const QString& location);

// The location code as messages show it: "--" for none, else the code.
QString locationToken(const QString& location);

#endif
