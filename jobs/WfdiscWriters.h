#ifndef PARVANE_JOBS_WFDISCWRITERS_H
#define PARVANE_JOBS_WFDISCWRITERS_H

#include <QList>
#include <QString>

class CWfdisc;

// The process-wide list of the wfdisc writers of the last retrieval: handed over by the job
// (RetrievalJob::takeWriters) once its thread has finished, read by the results dialog (and
// parvane-cli) on the GUI thread, and emptied by clearWfdiscWriters when they are done with it.
// The list owns the writers.
extern QList<CWfdisc*> wfdiscWriters;

// Destroys every writer of the list (closing its data file) and empties it.
void clearWfdiscWriters();

// Creates the writer of one selected channel: data directory dir, row sta, chan = channel code
// followed by the location code (two blanks for none), dfile from wfdiscDataFileName ("__" for
// no location), dir ".", foff 0 and samprate the catalogue's rate. The caller owns it.
CWfdisc* makeWfdiscWriter(const QString& dir, const QString& station, const QString& channel,
                          const QString& location, double rate);

#endif
