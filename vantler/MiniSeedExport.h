#ifndef PARVANE_VANTLER_MINISEEDEXPORT_H
#define PARVANE_VANTLER_MINISEEDEXPORT_H

#include "vantler/Processing.h"
#include "vantler/ViewRange.h"

#include <QString>
#include <QStringList>

#include <vector>

// What to write: every trace of source (or those shown, where shown is not shorter), processed
// as specs[t] says (nothing where specs is shorter), its samples from span.begin to span.end.
struct MiniSeedExportRequest {
    std::vector<ProcessingSpec> specs;
    std::vector<bool> shown;
    ViewRange span;
};

// Writes the traces of source as miniSEED 2 records of 64-bit floats (4096 bytes, quality D)
// into one file at path, one stream a trace: a miniSEED trace under its own codes, a wfdisc
// trace as network XX, its station, the first three characters of chan as the channel and the
// rest as the location. Each segment is processed whole, in double precision, and the samples
// within the span written; a gap starts a new record. A trace whose codes do not fit a record,
// or that has no sample in the span, is left out with a message in *messages. The file is
// written under a temporary name and renamed when whole; *error says why it was not.
enum class MiniSeedExportStatus { Written, NoSample, Failed };
MiniSeedExportStatus exportMiniSeed(const TraceSet& source, const MiniSeedExportRequest& request,
                                    const QString& path, QStringList* messages, QString* error);

#endif
