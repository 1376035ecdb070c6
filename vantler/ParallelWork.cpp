/*
 * Shares out the indices from one atomic counter to a pool of threads that includes the caller's,
 * so a thread that draws short items simply takes more of them. A failing item does not stop the
 * others: the first exception is kept under a mutex and rethrown after all threads have joined.
 */
#include "vantler/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int machineThreads() {
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void runInParallel(size_t count, int threads, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> guard(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    // For 3 items and 8 threads this gives 3 workers, 2 of them new.
    const size_t workers = std::min(size_t(std::max(threads, 1)), std::max<size_t>(count, 1));
    for (size_t t = 1; t < workers; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}
