// The parvane-cli commands. Each takes the arguments after its name and returns the exit status
// (CLI_EXIT_*).
#pragma once

#include <QStringList>

// parvane-cli config: the configuration read from ./Parvane.ini and which file that was.
int runConfigCommand(const QStringList& args);

// parvane-cli catalogue: the server's streams, one per line.
int runCatalogueCommand(const QStringList& args);
// parvane-cli times: the server's streams with the first and last data time of each.
int runTimesCommand(const QStringList& args);
// parvane-cli fetch: a retrieval job into a wfdisc table.
int runFetchCommand(const QStringList& args);
// parvane-cli sync: the missing spans of the channels into an SDS archive of miniSEED files.
int runSyncCommand(const QStringList& args);
// parvane-cli follow: the channels into an SDS archive as their data are recorded.
int runFollowCommand(const QStringList& args);
// parvane-cli archive index: the database of an SDS archive brought up to date with its files.
int runArchiveCommand(const QStringList& args);
// parvane-cli serve: the channels of servers to SeedLink clients (and a DataLink server).
int runServeCommand(const QStringList& args);
