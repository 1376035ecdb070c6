// The simulated server's ISI side, as served by nrts-sim.
#ifndef PARVANE_TOOLS_NRTSSIM_ISISERVICE_H
#define PARVANE_TOOLS_NRTSSIM_ISISERVICE_H

#include "tools/nrtssim/SimServer.h"

namespace nrtssim {

// A handler serving one ISI-over-IACP connection. This stage answers the handshake (with the
// server's own process id) and answers every request with IACP_TYPE_NOTSUPPORTED: a request is
// an empty ISI message or the END frame that closes a multi-frame request.
SimServer::Handler isiHandler();

} // namespace nrtssim

#endif
