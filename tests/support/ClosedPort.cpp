/*
 * Binds a TCP socket to a port the system picks, reads the number back and keeps the descriptor
 * open without listening.
 */
#include "tests/support/ClosedPort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

ClosedPort::ClosedPort(Sharing sharing) {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = sharing == Sharing::AServer ? 1 : 0;
    // The zeroed sin_port asks the system for a free port; getsockname below overwrites the
    // address with the one chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    // The chain stops at the first failing call, so errno still belongs to it. The port then stays
    // 0, and the destructor closes whatever socket was opened.
    if (m_socket < 0 ||
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "no port could be held: " << std::strerror(errno);
        return;
    }
    m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    if (m_socket >= 0)
        ::close(m_socket);
}

int closedPort() {
    // Bound on the first call, so later calls return the same port.
    static const ClosedPort held;
    return held.port();
}

} // namespace testsupport
