#ifndef PARVANE_CATALOGUE_CATALOGUEEXCHANGE_H
#define PARVANE_CATALOGUE_CATALOGUEEXCHANGE_H

#include "catalogue/CatalogueLoad.h"
#include "config/AppConfig.h"
#include "connect/ConnectProblem.h"
#include "connect/ExchangeCause.h"

#include <QString>

#include <atomic>
#include <functional>

// One exchange of the catalogue loader with a server, as the front ends run it: the connection
// attempts bounded, a stop flag that ends it at any moment, and each attempt reported as it
// starts. Reads nothing process-wide, so it may run on a worker thread.

// What the exchange asks of the server.
enum class CatalogueOperation {
    Load,        // loadCatalogueFromServer: the stream list
    UpdateTimes, // updateCatalogueDataTimes: the data times
};

struct CatalogueExchangeSettings {
    CatalogueExchangeSettings();

    // 0: the protocol clients retry a refusing server without end (until stop). N > 0: the
    // exchange gives up after N failed connection attempts, with the protocol's delays between
    // them.
    int connectAttempts = 3;
    // Required; owned by the caller. Non-zero ends the exchange (also during a delay). When the
    // attempts of an XFER exchange run out the exchange raises it itself.
    std::atomic<int>* stop = nullptr;
    // Delays, time-outs and the logger of the clients (isiInitConnectionParams and XferParams
    // defaults); the cancel/stop flags and the sleeper are set by the exchange.
    IsiConnectionParams isi;
    XferParams xfer;
    // Called on the exchanging thread as attempt n (1, 2, ...) starts; may be empty.
    std::function<void(int attempt)> onAttempt;
};

struct CatalogueExchangeResult {
    bool ok = false;
    bool gaveUp = false; // the connection attempts ran out
    int attempts = 0;    // connection attempts started
    QString reason;      // the client's text for the failure (ISI: the system's, in the language
                         // installed)
    ConnectProblem problem = ConnectProblem::None; // set when the exchange failed
    // Why it failed; when the attempts ran out, the failure of the last attempt.
    ExchangeCause cause = ExchangeCause::None;
};

// Runs the operation on `catalogue` against `server`. The catalogue changes only when the
// result is ok (see loadCatalogueFromServer, updateCatalogueDataTimes).
CatalogueExchangeResult exchangeCatalogue(CNRTSINFO& catalogue, const ServerRecord& server,
                                          CatalogueOperation operation,
                                          const CatalogueExchangeSettings& settings);

#endif
