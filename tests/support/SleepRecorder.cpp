/*
 * Notes each delay instead of waiting. A client's call to the function from hook() ends in
 * sleep(), which records the delay, raises the stop flag if it is due and then runs the action.
 * One mutex guards the state these share.
 */
#include "tests/support/SleepRecorder.h"

namespace testsupport {

SleepHook SleepRecorder::hook() {
    return [this](unsigned long ms) { sleep(ms); };
}

void SleepRecorder::stopDuring(int call, std::atomic<int>* stop) {
    std::lock_guard<std::mutex> guard(mutex_);
    stopAt_ = call;
    stop_ = stop;
}

void SleepRecorder::onDelay(std::function<void(unsigned long ms, int call)> action) {
    std::lock_guard<std::mutex> guard(mutex_);
    action_ = std::move(action);
}

std::vector<unsigned long> SleepRecorder::delays() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return delays_;
}

void SleepRecorder::sleep(unsigned long ms) {
    std::function<void(unsigned long, int)> action;
    int call = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        delays_.push_back(ms);
        call = static_cast<int>(delays_.size());
        if (stop_ != nullptr && stopAt_ > 0 && call >= stopAt_)
            stop_->store(1);
        action = action_;
    }
    // Runs after the lock is released, so the action may itself call delays() or stopDuring()
    // without a deadlock.
    if (action)
        action(ms, call);
}

} // namespace testsupport
