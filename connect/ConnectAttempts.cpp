/*
 * Repeats connection attempts with cancellable waits between them. The general loop knows only
 * callbacks; the ISI series supplies them and shares one outcome record among them, which the
 * attempt fills and the retry test reads straight afterwards. For XFER only the retry test is
 * given here.
 */
#include "connect/ConnectAttempts.h"

#include "isi/isi.h"
#include "util/util.h"
#include "xfer/xfer.h"

#include <cerrno>
#include <climits>

bool connectWithAttempts(int maxAttempts, const std::function<bool()>& attempt,
                         const std::function<bool()>& worthRetrying,
                         const std::function<unsigned long(int)>& delayBefore,
                         const std::atomic<int>* stop, const SleepHook& sleeper) {
    for (int k = 0;; ++k) {
        if (attempt())
            return true;
        // By now k + 1 attempts have been made: with a maximum of 3, failures at k = 0 and 1 may
        // go on and k = 2 ends the series without a wait.
        if (k + 1 >= maxAttempts || !worthRetrying())
            return false;
        if (!sleepMsecUnless(delayBefore(k + 1), stop, sleeper))
            return false;
    }
}

bool isiWorthRetrying(int error, const IacpAttributes& attributes) {
    // Tested before the level, since a retryLevel that admits fatal errors would otherwise retry a
    // cancelled attempt.
    if (error == ECANCELED)
        return false;
    return error == EPIPE || error == ISI_EREFUSED ||
           uint32_t(iacpErrorLevel(error)) <= attributes.retryLevel;
}

IsiAttempts
isiConnectWithAttempts(IsiConnectionParams& params, int maxAttempts, const std::atomic<int>* stop,
                       const std::function<bool(const IsiConnectionParams&, int& error)>& attempt,
                       const std::function<bool(int error)>& worthAnother) {
    // The caller's own object is changed: the stop pointer, and the zeroed retry below, remain in
    // it after the return.
    params.cancel = stop;
    if (maxAttempts > 0)
        params.attributes.retry = 0; // one attempt per call; the attempts are counted here
    IsiAttempts outcome;
    outcome.ok = connectWithAttempts(
        maxAttempts > 0 ? maxAttempts : INT_MAX,
        [&] {
            ++outcome.made;
            // Cleared so that an earlier attempt's error cannot pass for this one's.
            outcome.error = 0;
            return attempt(params, outcome.error);
        },
        [&] {
            return isiWorthRetrying(outcome.error, params.attributes) &&
                   (!worthAnother || worthAnother(outcome.error));
        },
        [&](int) { return static_cast<unsigned long>(params.attributes.retryDelay); }, stop,
        params.attributes.sleeper);
    return outcome;
}

bool xferWorthRetrying(int code) {
    return code == XFER_ENOPEER || code == XFER_ETIMEDOUT;
}
