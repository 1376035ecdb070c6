#ifndef PARVANE_JOBS_WFDISCWRITERS_H
#define PARVANE_JOBS_WFDISCWRITERS_H

#include <QString>

class CWfdisc;

// A retrieval job owns the writers it makes (one per selected channel) and hands them over
// (RetrievalJob::takeWriters) once its thread has finished; the results dialog then owns them
// and lists what they wrote.

// Creates the writer of one selected channel: data directory dir, row sta, chan = channel code
// followed by the location code (two blanks for none), dfile from wfdiscDataFileName ("__" for
// no location), dir ".", foff 0 and samprate the catalogue's rate. The caller owns it.
CWfdisc* makeWfdiscWriter(const QString& dir, const QString& station, const QString& channel,
                          const QString& location, double rate);

#endif
