/*
 * Reads integer socket options back through getsockopt, and opens a short-lived socket to learn
 * what receive buffer the system really gives for a requested size.
 */
#include "tests/support/SocketOptions.h"

#include "util/util.h"

#include <sys/socket.h>

namespace testsupport {

int socketOption(int sock, int level, int name) {
    int value = 0;
    socklen_t len = sizeof value;
    return getsockopt(sock, level, name, &value, &len) == 0 ? value : -1;
}

int freshReceiveBuffer(int bytes) {
    const int sock = netCreateSocket();
    if (bytes > 0)
        netSetRecvBuffer(sock, bytes);
    const int value = socketOption(sock, SOL_SOCKET, SO_RCVBUF);
    netCloseSocket(sock);
    return value;
}

} // namespace testsupport
