#ifndef PARVANE_CATALOGUE_CNRTSCHANINFO_H
#define PARVANE_CATALOGUE_CNRTSCHANINFO_H

#include <QString>

// One data stream of a station: channel code, location code, sample rate, the span of data the
// server holds and whether the operator marked it. The tables, the jobs and the persistence
// code read and write the fields directly.
class CNRTSCHANINFO {
public:
    // tbeg and tend start as -1 (unknown).
    CNRTSCHANINFO(const QString& name, const QString& lcode, double sps, int selected);
    virtual ~CNRTSCHANINFO();

    double sps;    // samples per second
    QString name;  // channel code, e.g. BHZ
    QString lcode; // location code; two blanks when the stream has none, never empty
    int selected;  // 1 when marked in the channel table
    double tbeg;   // first sample held by the server (epoch seconds), -1 until known
    double tend;   // last sample held by the server (epoch seconds), -1 until known
};

#endif
