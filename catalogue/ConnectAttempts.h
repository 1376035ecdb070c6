#ifndef PARVANE_CATALOGUE_CONNECTATTEMPTS_H
#define PARVANE_CATALOGUE_CONNECTATTEMPTS_H

#include "iacp/iacp.h"
#include "util/util.h"

#include <atomic>
#include <functional>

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

#endif
