// Exchange parameters: defaults, the pause between connection attempts, cancellation.
#include "util/util.h"
#include "xfer/xfer_private.h"

#include <algorithm>

namespace xferimpl {

// Supplies the default parameters, tests the stop flag, and waits in slices short enough to notice
// a stop.
const XferParams& paramsOrDefault(const XferParams* params) {
    static const XferParams defaults;
    return params != nullptr ? *params : defaults;
}

bool cancelled(const XferParams& params) {
    return params.stop != nullptr && params.stop->load() != 0;
}

bool pause(const XferParams& params, int ms) {
    if (cancelled(params)) {
        return false;
    }
    if (params.sleeper) {
        params.sleeper(static_cast<unsigned long>(std::max(0, ms)));
        return !cancelled(params);
    }
    // Without a stop flag one slice covers the whole wait. With one, 250 ms at a poll of 100
    // sleeps 100, 100 and 50; the minimum of 1 keeps the loop advancing.
    const int slice = params.stop != nullptr ? std::max(1, params.stopPollMs) : ms;
    for (int left = ms; left > 0; left -= slice) {
        sleepMsec(static_cast<unsigned long>(std::min(left, slice)));
        if (cancelled(params)) {
            return false;
        }
    }
    return true;
}

} // namespace xferimpl
