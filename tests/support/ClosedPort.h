// Loopback ports that refuse connections by construction, for tests of refused connections.
#ifndef PARVANE_TESTS_SUPPORT_CLOSEDPORT_H
#define PARVANE_TESTS_SUPPORT_CLOSEDPORT_H

namespace testsupport {

// A TCP port held for the object's life by a socket that is bound to it on every address and
// never listens: a connection to it is refused, and the system never hands the port out to
// another socket (a bind of port 0 skips a bound port) while it is held.
class ClosedPort {
public:
    // Who may still listen on the port while it is held.
    enum class Sharing {
        // No one: an explicit bind of the port fails too.
        Nobody,
        // A server that asks for exactly this port with SO_REUSEADDR, as the simulator's listener
        // does: connections reach it while it listens and are refused before it starts and once
        // it has stopped, however long the test goes on.
        AServer,
    };

    explicit ClosedPort(Sharing sharing = Sharing::Nobody);
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// The port of one ClosedPort (Sharing::Nobody) kept for the rest of the test program.
int closedPort();

} // namespace testsupport

#endif
