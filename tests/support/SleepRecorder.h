// Stands in for the sleeps of the clients (SleepHook): records each delay asked for and sleeps
// none of it, so that tests assert the delays and their order instead of timing them.
#ifndef PARVANE_TESTS_SUPPORT_SLEEPRECORDER_H
#define PARVANE_TESTS_SUPPORT_SLEEPRECORDER_H

#include "util/util.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace testsupport {

class SleepRecorder {
public:
    // The hook to set as a client's sleeper; the recorder must outlive its use. Safe to call
    // from any thread.
    SleepHook hook();
    // Raises *stop during the delay numbered `call` (from 1) and every later one, as an operator
    // pressing Stop while the client waits.
    void stopDuring(int call, std::atomic<int>* stop);
    // Runs action(ms, call) during each delay (after it is recorded), e.g. to start a server.
    void onDelay(std::function<void(unsigned long ms, int call)> action);
    // The delays asked for so far, in order.
    std::vector<unsigned long> delays() const;

private:
    void sleep(unsigned long ms);

    mutable std::mutex mutex_;
    std::vector<unsigned long> delays_;
    int stopAt_ = 0;
    std::atomic<int>* stop_ = nullptr;
    std::function<void(unsigned long, int)> action_;
};

} // namespace testsupport

#endif
