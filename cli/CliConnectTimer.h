// --connect-timeout: a bound on the whole connection phase (every attempt and the delays
// between them).
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CliConnectTimer {
public:
    // Raises *stop after seconds unless connected() came first; seconds 0: never.
    CliConnectTimer(double seconds, std::atomic<int>* stop);
    // Ends the timer (as connected() would) and waits for its thread.
    ~CliConnectTimer();
    CliConnectTimer(const CliConnectTimer&) = delete;
    CliConnectTimer& operator=(const CliConnectTimer&) = delete;

    // The connection phase is over; the timer no longer fires. Any thread.
    void connected();
    // True when the timer fired and raised the stop flag.
    bool expired() const { return m_expired.load() != 0; }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<int> m_expired{0};
    std::thread m_thread;
};
