#ifndef PARVANE_CLI_CLIARCHIVESTREAMS_H
#define PARVANE_CLI_CLIARCHIVESTREAMS_H

#include "cli/CliOptions.h"
#include "cli/CliSelectors.h"
#include "jobs/ArchiveSync.h"

#include <QByteArray>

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

// Says on standard error (also with --quiet) under command's name that the day of each day
// file the plan's holdings refused is not archived, naming the file and why; returns how many.
int reportUnarchivedDays(const char* command, const ArchiveStreamPlan& plan);

#endif
