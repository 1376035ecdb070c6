// Timed waits and byte transfers on sockets.
#include "util.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Waits for the poll events on sock; 1 ready, 0 timed out (ETIMEDOUT), -1 with errno.
// An interrupted wait is resumed with the time that is left.
int waitFor(int sock, short events, int timeoutMsec) {
    // The monotonic clock keeps the deadline right when the system time is changed. For a negative
    // timeout the deadline is not used.
    const int64_t deadline = utilMonotonicMsec() + timeoutMsec;
    int remaining = timeoutMsec;
    for (;;) {
        struct pollfd pfd {};
        pfd.fd = sock;
        pfd.events = events;
        // A negative timeout waits without limit, and zero checks the socket once.
        const int rc = poll(&pfd, 1, timeoutMsec < 0 ? -1 : remaining);
        if (rc > 0) {
            // poll reports a descriptor that is not open as an event, not as a failure, so it is
            // turned into EBADF here.
            if ((pfd.revents & POLLNVAL) != 0) {
                errno = EBADF;
                return -1;
            }
            return 1; // also for errors and hang-ups: the next transfer reports them
        }
        if (rc == 0) {
            errno = ETIMEDOUT;
            return 0;
        }
        if (errno != EINTR) {
            return -1;
        }
        if (timeoutMsec >= 0) {
            // Without this, each signal would start the full timeout again. Once the time is used
            // up, remaining is 0 and poll makes one last check.
            const int64_t left = deadline - utilMonotonicMsec();
            remaining = left > 0 ? static_cast<int>(left) : 0;
        }
    }
}

} // namespace

int netWaitReadable(int sock, int timeoutMsec) {
    return waitFor(sock, POLLIN, timeoutMsec);
}

int netWaitWritable(int sock, int timeoutMsec) {
    return waitFor(sock, POLLOUT, timeoutMsec);
}

// Waits in slices of at most pollMsec and looks at the cancel flag between them, so a cancellation
// is noticed after about one slice. With 500 ms and pollMsec 100, the first slice takes 100 and
// the loop shares out the other 400. Cancelling gives -1 with ECANCELED.
int netWaitUnless(int sock, bool writable, int timeoutMsec, const std::atomic<int>* cancel,
                  int pollMsec) {
    const short events = writable ? POLLOUT : POLLIN;
    if (cancel == nullptr)
        return waitFor(sock, events, timeoutMsec);
    if (timeoutMsec > 0) {
        // Most waits end within the first slice, which needs no clock of its own.
        if (cancel->load() != 0) {
            errno = ECANCELED;
            return -1;
        }
        const int first = std::min(timeoutMsec, pollMsec);
        const int ready = waitFor(sock, events, first);
        // Returns on readiness or an error, and also when the first slice covered the whole
        // timeout; waitFor has then already set ETIMEDOUT.
        if (ready != 0 || timeoutMsec <= first)
            return ready;
        timeoutMsec -= first;
    }
    const int64_t deadline = utilMonotonicMsec() + timeoutMsec;
    for (;;) {
        if (cancel->load() != 0) {
            errno = ECANCELED;
            return -1;
        }
        const int64_t left = deadline - utilMonotonicMsec();
        if (left <= 0) {
            errno = ETIMEDOUT;
            return 0;
        }
        const int ready =
            waitFor(sock, events, static_cast<int>(std::min<int64_t>(left, pollMsec)));
        if (ready != 0)
            return ready;
    }
}

long netSend(int sock, const void* buf, size_t len) {
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a SIGPIPE
    // signal that would end the process. Fewer than len bytes may be sent, so callers must check
    // the count.
    return static_cast<long>(send(sock, buf, len, MSG_NOSIGNAL));
}

// Returns 0 when the peer has closed its sending side, -1 with errno on failure, and may deliver
// fewer bytes than asked for.
long netRecv(int sock, void* buf, size_t len) {
    return static_cast<long>(recv(sock, buf, len, 0));
}

int netShutdown(int sock, int how) {
    static const int kHow[3] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
    // The range check must come first because how is used as an index into kHow.
    if (how < NET_SHUT_READ || how > NET_SHUT_BOTH) {
        errno = EINVAL;
        return -1;
    }
    return shutdown(sock, kHow[how]);
}

int netConnect(int sock, const struct sockaddr_in* addr) {
    if (addr == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (connect(sock, reinterpret_cast<const struct sockaddr*>(addr), sizeof *addr) == 0) {
        return 0;
    }
    // An interrupted connect is not called again, as the attempt carries on in the kernel; it is
    // awaited just like a non-blocking one.
    if (errno != EINTR && errno != EINPROGRESS) {
        return -1;
    }
    // The connection goes on in the background: wait for it and collect its result.
    if (waitFor(sock, POLLOUT, -1) < 0) {
        return -1;
    }
    // Becoming writable only means that the attempt has ended. SO_ERROR tells how: 0 for
    // connected, otherwise the error, which is passed on through errno.
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
        return -1;
    }
    if (err != 0) {
        errno = err;
        return -1;
    }
    return 0;
}

int netAccept(int listenSock, int timeoutMsec) {
    // One deadline covers all rounds of the loop, so connections that vanish do not lengthen the
    // wait.
    const int64_t deadline = utilMonotonicMsec() + timeoutMsec;
    for (;;) {
        int wait = timeoutMsec;
        if (timeoutMsec >= 0) {
            const int64_t left = deadline - utilMonotonicMsec();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        const int ready = netWaitReadable(listenSock, wait);
        // A timeout also returns -1; callers tell it apart by errno, which is ETIMEDOUT.
        if (ready <= 0) {
            return -1;
        }
        const int sock = accept4(listenSock, nullptr, nullptr, SOCK_CLOEXEC);
        if (sock >= 0) {
            return sock;
        }
        // A connection that vanished between the wait and the accept is not an error.
        if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN && errno != EWOULDBLOCK) {
            return -1;
        }
    }
}

// Covers interruptions and network failures that may pass. ECANCELED is not among them, so a
// cancelled wait does not count as transient.
bool netIsTransientError(int error) {
    switch (error) {
    case EINTR:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNRESET:
    case ETIMEDOUT:
    case ECONNREFUSED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return true;
    default:
        return false;
    }
}
