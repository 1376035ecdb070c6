/*
 * Binds port 0 for a free port, then closes it.
 */
#include "tests/support/ClosedPort.h"

#include "util/util.h"

namespace testsupport {

int closedPort() {
    int port = 0;
    netCloseSocket(netListen("127.0.0.1", 0, &port));
    return port;
}

} // namespace testsupport
