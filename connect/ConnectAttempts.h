#ifndef PARVANE_CONNECT_CONNECTATTEMPTS_H
#define PARVANE_CONNECT_CONNECTATTEMPTS_H

#include "isi/isi.h"
#include "util/util.h"

#include <atomic>
#include <functional>

// The rules by which the front ends (catalogue exchange, retrieval jobs) try a server again: how
// many connection attempts, with which delays, and which failures are worth another one.

// A bounded series of connection attempts for clients that were told to make one attempt per
// call. Calls attempt() until it succeeds, at most maxAttempts times (at least once); before
// attempt k (k = 1, 2, ...) it waits delayBefore(k) ms, and it gives up early when
// worthRetrying() says the failure is not worth another attempt or stop is raised (also during
// a wait). The waits go through sleeper when it is set (the client's own sleep hook). Returns
// true when an attempt succeeded.
bool connectWithAttempts(int maxAttempts, const std::function<bool()>& attempt,
                         const std::function<bool()>& worthRetrying,
                         const std::function<unsigned long(int)>& delayBefore,
                         const std::atomic<int>* stop, const SleepHook& sleeper);

// True when an ISI connection or request that failed with error is worth another attempt: not
// cancelled, and either a socket error of a level the attributes retry, or a link the server
// broke after the handshake (EPIPE while the request was being sent), which is no different
// from one it reset, or a request the server refused with an alert (ISI_EREFUSED), which
// counts as a failed attempt.
bool isiWorthRetrying(int error, const IacpAttributes& attributes);

// How a series of ISI attempts ended.
struct IsiAttempts {
    bool ok = false; // an attempt succeeded
    int made = 0;    // attempts started here (iacpOpen's own retries, when unbounded, not seen)
    int error = 0;   // the error the last attempt set (its errno when it failed)
};

// The ISI connection attempts of a front end. attempt(params, error) makes one connection (and
// its request) with the parameters given and returns true on success; on failure it sets error
// to the errno of the failure. Sets params.cancel to stop. With maxAttempts > 0 the client makes
// one attempt per call (attributes.retry 0) and at most maxAttempts are made here, with
// attributes.retryDelay between them; with 0 the client retries a refusing server by itself and
// the failures it gives back are tried again here without end. Either way only failures
// isiWorthRetrying accepts, and that worthAnother (when set) accepts as well, are tried again;
// stop ends the series at any moment.
IsiAttempts
isiConnectWithAttempts(IsiConnectionParams& params, int maxAttempts, const std::atomic<int>* stop,
                       const std::function<bool(const IsiConnectionParams&, int& error)>& attempt,
                       const std::function<bool(int error)>& worthAnother = nullptr);

// True when an XFER connection that failed with the client's code (xferErrno) is worth another
// attempt: nobody answered the connect (XFER_ENOPEER) or the server stayed silent
// (XFER_ETIMEDOUT).
bool xferWorthRetrying(int code);

#endif
