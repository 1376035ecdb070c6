// The server's catalogue for the parvane-cli commands: loaded with the connection attempts and
// the connection time bounded as the command line says, stopped by a signal.
#pragma once

#include "catalogue/CatalogueExchange.h"
#include "cli/CliOptions.h"

class CNRTSINFO;

// Loads the catalogue (and with UpdateTimes afterwards, the data times) from the server.
// CLI_EXIT_OK, or the exit status after saying on standard error why it could not.
int cliLoadCatalogue(const char* command, const CliServer& server, bool times,
                     CNRTSINFO* catalogue);

// Loads the catalogue without a word on failure (a check that may fail quietly): true when it
// worked.
bool cliTryLoadCatalogue(const CliServer& server, CNRTSINFO* catalogue);

// Why a connection failed, in words: "the host name 'H' cannot be resolved", "no connection to
// H:P after N attempts" (attempts: those really made), a hint that the server may speak the
// other protocol (with the client's reason) ...
QString cliConnectProblemText(const CliServer& server, ConnectProblem problem,
                              const QString& reason, int attempts);
