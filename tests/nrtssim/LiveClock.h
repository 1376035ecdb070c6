// A live clock for the simulator's tests that stands still at a given time.
#ifndef PARVANE_TESTS_NRTSSIM_LIVECLOCK_H
#define PARVANE_TESTS_NRTSSIM_LIVECLOCK_H

#include "tools/nrtssim/SimLive.h"

#include <memory>

namespace nrtssimtest {

// The simulated time stays at nowUs; the loop holds loopUs.
inline std::shared_ptr<const nrtssim::SimLive> standingLiveClock(int64_t nowUs, int64_t loopUs) {
    return std::make_shared<nrtssim::SimLive>(nowUs, 1.0, loopUs, [] { return int64_t{0}; });
}

} // namespace nrtssimtest

#endif
