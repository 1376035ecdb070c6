#ifndef PARVANE_UI_EXCHANGETEXTS_H
#define PARVANE_UI_EXCHANGETEXTS_H

#include "catalogue/CatalogueExchange.h"
#include "config/AppConfig.h"

#include <QDateTime>
#include <QString>

class CNRTSINFO;

// The texts in which the window speaks of its exchanges with servers and of the catalogue they
// brought, in the language installed (config/InterfaceLanguage.h).

// "host:port (ISI)" or "host:port (XFER)".
QString serverAddressText(const ServerRecord& server);

// What a failed exchange knows, on one line: "127.0.0.1:39136 (ISI): connection refused,
// 3 attempts", followed by otherProtocolHint when the answer was not in the server's protocol
// (ConnectProblem::OtherProtocol, as parvane-cli tells it).
QString exchangeFailureText(const ServerRecord& server, const CatalogueExchangeResult& result);

// "; it may be an XFER server: choose XFER in its Protocol column" (or ISI, for an XFER server)
// when problem is ConnectProblem::OtherProtocol; empty otherwise.
QString otherProtocolHint(const ServerRecord& server, ConnectProblem problem);

// "1 station", "3 stations" ("3 станции"); "1 channel", "21 channels" ("21 канал").
QString stationCountText(int n);
QString channelCountText(int n);

// Where the catalogue on screen came from.
struct CatalogueOrigin {
    enum Kind {
        None,   // no catalogue: none saved, or a failed query emptied it
        Saved,  // read from the settings file at start-up
        Server, // loaded from `server` at `loadedUtc`
    };
    Kind kind = None;
    ServerRecord server; // the server whose selection the catalogue carries
    QDateTime loadedUtc;
};

// What the tables show: "4 stations, 11 channels from Simulated ISI (127.0.0.1:39136), 18:01
// UTC", "... from the saved catalogue", or that there is no catalogue.
QString catalogueStatusText(const CNRTSINFO& catalogue, const CatalogueOrigin& origin);

#endif
