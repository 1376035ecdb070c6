#ifndef PARVANE_ARCHIVE_TSINDEXTEXT_H
#define PARVANE_ARCHIVE_TSINDEXTEXT_H

// The text forms of the time-series index's columns, as mseedindex writes them and ObsPy's
// TSIndex client reads them. Every form is independent of the C library's locale.

#include <QByteArray>

#include <cstdint>

// "YYYY-MM-DDTHH:MM:SS.ffffff" (UTC) of a time in microseconds since 1970, without the fraction
// when it is zero ("2011-05-03T12:00:00"): starttime and endtime.
QByteArray tsIndexTimeText(int64_t us);

// "YYYY-MM-DDTHH:MM:SS" (UTC) of a time in seconds since 1970: filemodtime, updated, scanned
// and the summary's updt.
QByteArray tsIndexSecondText(int64_t seconds);

// Seconds since 1970 with six decimals ("1609459200.250000", "-0.500000"): the times of
// timeindex and timespans.
QByteArray tsIndexEpochText(int64_t us);

// Reads that form back (also with fewer decimals, or none; digits past the sixth are
// dropped). False when text is not one.
bool parseTsIndexEpoch(const QByteArray& text, int64_t* us);

// A sample rate with six significant digits ("100", "0.1", "19.9999"): samplerate, timerates.
QByteArray tsIndexRateText(double rate);

// The rate that text stands for: rate rounded to six significant digits.
double tsIndexRate(double rate);

#endif
