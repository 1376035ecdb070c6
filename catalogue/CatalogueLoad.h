// Loading the catalogue and its data times from a server over ISI or XFER: one exchange of the
// protocol, as exchangeCatalogue (CatalogueExchange.h) runs it for each connection attempt. The
// front ends go through exchangeCatalogue, which bounds the attempts and reports them.
//
// With the protocol clients' own delays a server that refuses connections is tried again
// without end (ISI every 10 s, XFER after 0, 30, 60, 90 s, ...) unless the parameters say
// otherwise. Both functions block the calling thread for the whole exchange and read nothing
// process-wide: the server is handed to them, so they may run on a worker thread. Codes from
// the server are taken as Latin-1 text; a stream without a location code gets two blanks.
#pragma once

#include "config/AppConfig.h"
#include "isi/isi.h"
#include "xfer/xfer.h"

#include <cstdint>

class CNRTSINFO;

// How the exchange with the server is made.
struct CatalogueLoadParams {
    // ISI: the connection parameters to start from (retries, delays, cancel flag, logger);
    // null: the defaults of isiInitConnectionParams. The port is always the server's.
    const IsiConnectionParams* isi = nullptr;
    // XFER: retry schedule, time-outs and stop flag; null: the client's defaults.
    const XferParams* xfer = nullptr;
};

// Replaces `catalogue` by the stream list of `server` (ISI configuration list or XFER
// configuration). True when the server answered (and for a protocol other than ISI and XFER,
// with nothing done). The stream list is read into a fresh catalogue that replaces `catalogue`
// only once the whole answer has arrived: on false `catalogue` is untouched, and the reason is
// left in errno (ISI: the list request's error, ECANCELED when the cancel flag ended it) or in
// xferErrno / Xfer_ErrStr() (XFER).
bool loadCatalogueFromServer(CNRTSINFO& catalogue, const ServerRecord& server,
                             const CatalogueLoadParams& params);

// Sets tbeg and tend of every channel of `catalogue` that the state-of-health list (ISI) or the
// configuration (XFER) of `server` names; adds nothing. True when the server answered (or for
// another protocol); streams the catalogue lacks are ignored. On false no time has changed and
// the reason is left as for loadCatalogueFromServer.
bool updateCatalogueDataTimes(CNRTSINFO& catalogue, const ServerRecord& server,
                              const CatalogueLoadParams& params);

// Samples per second of an ISI stream: the inverse of isiSampleInterval(srate), worked out as
// one division of the two integers (factor 20, multiplier 1: 20; factor -10, multiplier 1:
// 0.1; factor 10, multiplier 2: 5); 0 when the factor or the multiplier is 0.
double catalogueIsiRate(const IsiSrate& srate);

// Samples per second of an XFER channel from its exact sample interval in microseconds (12500:
// exactly 80); 0 for an interval that is not positive.
double catalogueXferRate(int32_t sintUs);
