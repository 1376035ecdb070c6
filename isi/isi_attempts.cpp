// Bounded series of connection attempts, and which failures are worth another one.
#include "isi/isi.h"
#include "util/util.h"

#include <cerrno>

// Calls attempt until it succeeds, the attempts run out, the last failure is not worth retrying or
// the wait is stopped.
bool connectWithAttempts(int maxAttempts, const std::function<bool()>& attempt,
                         const std::function<bool()>& worthRetrying,
                         const std::function<unsigned long(int)>& delayBefore,
                         const std::atomic<int>* stop, const SleepHook& sleeper) {
    for (int k = 0;; ++k) {
        if (attempt())
            return true;
        // With maxAttempts 3, the third failure (k = 2) returns at once without a useless wait; 0
        // or less still makes one attempt.
        if (k + 1 >= maxAttempts || !worthRetrying())
            return false;
        if (!sleepMsecUnless(delayBefore(k + 1), stop, sleeper))
            return false;
    }
}

bool isiWorthRetrying(int error, const IacpAttributes& attributes) {
    // Tested first, so that no retryLevel, however high, can make a cancelled call start again.
    if (error == ECANCELED)
        return false;
    return error == EPIPE || error == ISI_EREFUSED ||
           uint32_t(iacpErrorLevel(error)) <= attributes.retryLevel;
}
