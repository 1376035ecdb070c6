#ifndef PARVANE_JOBS_RETRIEVALSETTINGS_H
#define PARVANE_JOBS_RETRIEVALSETTINGS_H

#include "isi/isi.h"
#include "xfer/xfer.h"

#include <functional>

// How a retrieval job talks to its server. The defaults are the protocols' own (time-outs,
// reconnect pause, retry delays and schedule); tests shorten the delays, parvane-cli bounds the
// connection attempts. The job sets the port and the stop flag itself.
struct RetrievalSettings {
    RetrievalSettings();

    // 0: the protocol clients retry refused or broken connections without end (the operator
    // can stop). N > 0: a connection is given up after N failed attempts, with the protocol's
    // delays between them; the ISI client's reconnects during a transfer then make one attempt
    // each, and every failed one is put to the question (TransferQuestion).
    int connectAttempts = 0;
    // With connectAttempts 0: the attempts at a server that answers but refuses the request
    // with an alert (it is up and says no, so asking without end would never end).
    int refusalAttempts = 3;
    IsiConnectionParams isi; // isiInitConnectionParams defaults
    XferParams xfer;
    // Called on the job's thread once the output folder is locked, before the conversion
    // writes anything (null: nothing); tests hold a job there to make another one wait.
    std::function<void()> onFolderLocked;
};

#endif
