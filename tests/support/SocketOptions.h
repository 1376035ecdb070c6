// Reading back the options a client set on its socket.
#ifndef PARVANE_TESTS_SUPPORT_SOCKETOPTIONS_H
#define PARVANE_TESTS_SUPPORT_SOCKETOPTIONS_H

namespace testsupport {

// The integer option (level, name) of sock, or -1 when it cannot be read.
int socketOption(int sock, int level, int name);

// The receive buffer the system reports for a fresh TCP socket, left as it is (bytes <= 0) or
// asked for bytes (the system may round or double the figure).
int freshReceiveBuffer(int bytes);

} // namespace testsupport

#endif
