#ifndef PARVANE_OUTPUT_MINISEEDCODES_H
#define PARVANE_OUTPUT_MINISEEDCODES_H

#include <QByteArray>
#include <QString>

// The four codes that name a stream in a miniSEED record: network (1 or 2 characters), station
// (1 to 5), location (none, or 1 or 2) and channel (1 to 3). A record has fixed fields of these
// widths and carries upper-case letters and digits only.
struct MiniSeedCodes {
    QByteArray network;
    QByteArray station;
    QByteArray location; // empty, or two blanks, for none
    QByteArray channel;

    // The location as a record carries it: empty for none (two blanks or nothing).
    QByteArray recordLocation() const;
    // True when other names the same stream (the locations compared as records carry them).
    bool sameStream(const MiniSeedCodes& other) const {
        return network == other.network && station == other.station &&
               recordLocation() == other.recordLocation() && channel == other.channel;
    }
    // "NET.STA.LOC.CHA" (LOC empty for none), with characters that are not printable shown
    // as '?'.
    QString text() const;
};

// Empty when the codes fit a miniSEED record as they are; otherwise why not, naming the stream
// ("station code PARVANE1 of XX.PARVANE1..BHZ is longer than 5 characters"). Codes are never cut
// or changed to fit: a cut code could name another station.
QString miniSeedCodeProblem(const MiniSeedCodes& codes);

#endif
