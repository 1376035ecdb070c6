#ifndef PARVANE_ARCHIVE_DATABASESTREAMS_H
#define PARVANE_ARCHIVE_DATABASESTREAMS_H

// The streams an archive's database (ArchiveDatabase.h) knows of: those its time-series index
// has rows of and those its ledger has missing spans of.

#include "output/MiniSeedCodes.h"

#include <QString>

#include <vector>

class ArchiveDatabase;

struct DatabaseStream {
    MiniSeedCodes codes; // location empty for none
    // The sample rate of its row that ends last in the index; 0 when the index has none.
    double rate = 0;
};

// Every stream of the index's summary or of the ledger, each once, in the order of their codes
// (network, station, location, channel). False with *error when the database fails.
bool databaseStreams(ArchiveDatabase* db, std::vector<DatabaseStream>* streams, QString* error);

#endif
