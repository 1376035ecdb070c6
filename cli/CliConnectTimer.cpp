/*
 * Runs a waiting thread that raises the stop flag unless connected() or the destructor wakes it
 * first.
 */
#include "cli/CliConnectTimer.h"

#include <chrono>

CliConnectTimer::CliConnectTimer(double seconds, std::atomic<int>* stop) {
    if (!(seconds > 0))
        return;
    m_thread = std::thread([this, seconds, stop] {
        std::unique_lock<std::mutex> guard(m_lock);
        const auto limit = std::chrono::duration<double>(seconds);
        if (m_wake.wait_for(guard, limit, [this] { return m_done; }))
            return;
        // Both stores happen while m_lock is held, so once connected() has returned neither can
        // still occur.
        m_expired.store(1);
        stop->store(1);
    });
}

CliConnectTimer::~CliConnectTimer() {
    connected();
    if (m_thread.joinable())
        m_thread.join();
}

void CliConnectTimer::connected() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_done = true;
    }
    m_wake.notify_all();
}
