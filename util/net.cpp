// Socket set-up, address resolution and peer naming.
#include "util.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

bool netStartup() {
    return true; // POSIX sockets need no initialisation
}

// The current flags are read first so that adding O_NONBLOCK keeps the others.
int netSetNonBlocking(int sock) {
    const int flags = fcntl(sock, F_GETFL, 0);
    if (flags < 0) {
        return -1;
    }
    return fcntl(sock, F_SETFL, flags | O_NONBLOCK) < 0 ? -1 : 0;
}

// Accepts -1 as "no socket" and returns -1 in every case, so a failing function can close and
// report in one statement, as netListen() does.
int netCloseSocket(int sock) {
    if (sock != -1) {
        const int saved = errno; // closing must not hide the error that led to it
        close(sock);
        errno = saved;
    }
    return -1;
}

// Lingering with a zero timeout makes close() drop unsent data and reset the connection instead of
// ending it in the normal way.
int netResetSocket(int sock) {
    if (sock != -1) {
        struct linger lin {};
        lin.l_onoff = 1;
        lin.l_linger = 0;
        setsockopt(sock, SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
    }
    return netCloseSocket(sock);
}

// Splits "host" or "host:port". Without a port `*port` is left alone, so a caller can put its
// default there beforehand. Nothing is written on failure.
bool utilSplitHostPort(const char* text, std::string* host, int* port) {
    if (text == nullptr || host == nullptr || port == nullptr) {
        errno = EINVAL;
        return false;
    }
    // The split is at the first colon, so an IPv6 address such as "::1" is refused: what follows
    // that colon is not a number.
    const char* colon = std::strchr(text, ':');
    const char* end = text + std::strlen(text);
    int value = 0;
    if (colon != nullptr) {
        // Digits only to the end: a sign, a second ":" or nothing at all is no port.
        const std::from_chars_result read = std::from_chars(colon + 1, end, value);
        if (read.ec != std::errc() || read.ptr != end || value < 1 || value > 65535) {
            errno = EINVAL;
            return false;
        }
    }
    // An empty host, as in ":8080", is an error.
    const size_t hostLength = size_t((colon != nullptr ? colon : end) - text);
    if (hostLength == 0) {
        errno = EINVAL;
        return false;
    }
    host->assign(text, hostLength);
    if (colon != nullptr)
        *port = value;
    return true;
}

// A null host means every local interface. Port 0 is allowed, as binding to it lets the system
// choose one.
bool netResolveAddress(struct sockaddr_in* addr, int port, const char* host) {
    if (addr == nullptr || port < 0 || port > 65535) {
        errno = EINVAL;
        return false;
    }
    std::memset(addr, 0, sizeof *addr);
    addr->sin_family = AF_INET;
    addr->sin_port = htons(static_cast<uint16_t>(port));
    if (host == nullptr) {
        addr->sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    // A dotted address is used as it is; no reverse lookup is needed to reach it.
    if (inet_pton(AF_INET, host, &addr->sin_addr) == 1) {
        return true;
    }
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    struct addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    // getaddrinfo() reports failure through its return value, so errno is set here for the caller.
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        errno = NET_ENOHOST;
        return false;
    }
    // Only the address of the first result is taken; the port set above stays. It must be copied
    // before the list is freed.
    addr->sin_addr = reinterpret_cast<struct sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// The peer's IPv4 address, or false with errno.
static bool peerOf(int sock, struct sockaddr_in* peer) {
    socklen_t len = sizeof *peer;
    if (getpeername(sock, reinterpret_cast<struct sockaddr*>(peer), &len) != 0) {
        return false;
    }
    // The buffer holds an IPv4 address only, so a peer of another family is refused rather than
    // misread.
    if (peer->sin_family != AF_INET) {
        errno = EAFNOSUPPORT;
        return false;
    }
    return true;
}

char* netPeerAddress(int sock, char* buf, size_t size) {
    struct sockaddr_in peer {};
    if (buf == nullptr || size < INET_ADDRSTRLEN) {
        errno = EINVAL;
        return nullptr;
    }
    if (!peerOf(sock, &peer) || inet_ntop(AF_INET, &peer.sin_addr, buf, size) == nullptr) {
        return nullptr;
    }
    return buf;
}

char* netPeerHostName(int sock, char* buf, size_t size) {
    struct sockaddr_in peer {};
    if (buf == nullptr || size < 255) {
        errno = EINVAL;
        return nullptr;
    }
    if (!peerOf(sock, &peer)) {
        return nullptr;
    }
    // NI_NAMEREQD makes the lookup fail when the peer has no name, which leads to the dotted
    // address below. The lookup may block while it waits for the name service.
    if (getnameinfo(reinterpret_cast<struct sockaddr*>(&peer), sizeof peer, buf,
                    static_cast<socklen_t>(size), nullptr, 0, NI_NAMEREQD) == 0) {
        return buf;
    }
    return inet_ntop(AF_INET, &peer.sin_addr, buf, size) != nullptr ? buf : nullptr;
}

int netCreateSocket() {
    // SOCK_CLOEXEC keeps the socket from being inherited by programs started with exec.
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

static int setIntOption(int sock, int level, int name, int value) {
    return setsockopt(sock, level, name, &value, sizeof value) == 0 ? 0 : -1;
}

int netSetKeepAlive(int sock) {
    return setIntOption(sock, SOL_SOCKET, SO_KEEPALIVE, 1);
}

// Turns off Nagle's algorithm, so small writes are sent without waiting for earlier data to be
// acknowledged.
int netSetNoDelay(int sock) {
    return setIntOption(sock, IPPROTO_TCP, TCP_NODELAY, 1);
}

int netSetSendBuffer(int sock, int bytes) {
    return setIntOption(sock, SOL_SOCKET, SO_SNDBUF, bytes);
}

int netSetRecvBuffer(int sock, int bytes) {
    return setIntOption(sock, SOL_SOCKET, SO_RCVBUF, bytes);
}

// The port in host byte order, or -1 with errno. After a bind to port 0 this tells which port the
// system chose.
int netLocalPort(int sock) {
    struct sockaddr_in local {};
    socklen_t len = sizeof local;
    if (getsockname(sock, reinterpret_cast<struct sockaddr*>(&local), &len) != 0) {
        return -1;
    }
    return ntohs(local.sin_port);
}

int netListen(const char* host, int port, int* boundPort) {
    struct sockaddr_in addr {};
    // A null host means loopback here, whereas netResolveAddress() itself would take it as every
    // interface.
    if (!netResolveAddress(&addr, port, host != nullptr ? host : "127.0.0.1")) {
        return -1;
    }
    int sock = netCreateSocket();
    if (sock < 0) {
        return -1;
    }
    // SO_REUSEADDR has to be set before bind() to have effect; it lets a restarted server bind
    // while old connections linger in TIME_WAIT. The chain stops at the first failure, whose errno
    // netCloseSocket() preserves.
    if (setIntOption(sock, SOL_SOCKET, SO_REUSEADDR, 1) != 0 ||
        bind(sock, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(sock, 16) != 0) {
        return netCloseSocket(sock);
    }
    if (boundPort != nullptr) {
        *boundPort = netLocalPort(sock);
    }
    return sock;
}
