// A loopback port nobody listens on, for tests of refused connections.
#ifndef PARVANE_TESTS_SUPPORT_CLOSEDPORT_H
#define PARVANE_TESTS_SUPPORT_CLOSEDPORT_H

namespace testsupport {

// A port of 127.0.0.1 that was listened on a moment ago and is closed again: connections to it
// are refused (unless another program happens to take it meanwhile).
int closedPort();

} // namespace testsupport

#endif
