#ifndef PARVANE_VANTLER_PARALLELWORK_H
#define PARVANE_VANTLER_PARALLELWORK_H

#include <cstddef>
#include <functional>

// The machine's cores (at least 1).
int machineThreads();

// Calls work(i) once for each i in [0, count), on up to threads threads at once (the caller's
// among them), each taking the next i as it becomes free: work must touch only what belongs to
// its i. Returns when every call has returned; an exception thrown by a call is thrown again
// once all have stopped (the first caught, when several throw).
void runInParallel(size_t count, int threads, const std::function<void(size_t)>& work);

#endif
