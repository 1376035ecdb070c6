#ifndef PARVANE_CLI_CLIARCHIVESTREAMS_H
#define PARVANE_CLI_CLIARCHIVESTREAMS_H

#include "archive/ArchiveDatabase.h"
#include "archive/MissingLedger.h"
#include "archive/TsIndex.h"
#include "cli/CliOptions.h"
#include "cli/CliSelectors.h"
#include "jobs/ArchiveSync.h"

#include <QByteArray>

#include <memory>
#include <vector>

class CNRTSINFO;

// A channel that selectors name, as the archive commands (sync, follow) see it.
struct SelectedStream {
    CliChannel channel;
    ArchiveStream stream; // under `network`, with the server's data times
};

// The channels of the catalogue the selectors name; each selector that names no channel is
// warned about under command's name.
std::vector<SelectedStream> selectArchiveStreams(const char* command,
                                                 const std::vector<CliChannel>& selectors,
                                                 const QByteArray& network, const CliServer& server,
                                                 const CNRTSINFO& catalogue);

// The database of an archive as sync and follow keep it: its index and its ledger.
struct ArchiveBooks {
    QString root;
    ArchiveDatabase db;
    std::unique_ptr<TsIndex> index;
    std::unique_ptr<MissingLedger> ledger;
};

// Opens the archive's database at path (made when missing); with inMemoryWhenMissing (a dry
// run, which makes no file) a database that is not there is a new one in memory. False after
// saying why under command's name (cliArchiveDatabaseError).
bool openArchiveBooks(const char* command, const QString& root, const QString& path,
                      bool inMemoryWhenMissing, ArchiveBooks* books);

// Says error, a failure of the archive's database, under command's name; for a damaged one
// with the remedy (parvane-cli archive index --rebuild).
void cliArchiveDatabaseError(const char* command, const ArchiveBooks& books, const QString& error);

// Says on standard error (also with --quiet) under command's name that the day of each day
// file the plan's holdings refused is not archived, naming the file and why; returns how many.
int reportUnarchivedDays(const char* command, const ArchiveStreamPlan& plan);

#endif
