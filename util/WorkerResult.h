#ifndef PARVANE_UTIL_WORKERRESULT_H
#define PARVANE_UTIL_WORKERRESULT_H

#include <mutex>
#include <utility>

// What a worker thread hands to the thread that started it: the worker sets it before it ends,
// the owner takes it once it has learnt that the worker ended. The hand-over is ordered by the
// mutex itself, whatever told the owner (a queued signal, QThread::isFinished): Qt's own
// ordering is not visible to ThreadSanitizer, as the Qt libraries are not instrumented.
template <typename T> class WorkerResult {
public:
    void set(T value) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_value = std::move(value);
    }
    T take() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_value, T());
    }

private:
    std::mutex m_mutex;
    T m_value{};
};

#endif
