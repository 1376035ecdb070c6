// Process, thread, clock and error-text helpers, and locale-independent number formatting.
#include "util.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <malloc.h>
#include <unistd.h>

// Wraps system services for sleeping, clocks, process and thread ids, heap arenas and error texts,
// and formats text independently of the locale. The cancellable sleeps are built on this plain
// one, which continues after a signal with the time nanosleep reports as left. utilSnprintf passes
// through utilVsnprintf, which switches the calling thread to the "C" locale and back.
void sleepMsec(unsigned long msec) {
    struct timespec left {};
    left.tv_sec = static_cast<time_t>(msec / 1000);
    left.tv_nsec = static_cast<long>(msec % 1000) * 1000000L;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

bool sleepMsecUnless(unsigned long msec, const std::atomic<int>* cancel) {
    constexpr unsigned long kSliceMsec = 20;
    if (cancel == nullptr) {
        sleepMsec(msec);
        return true;
    }
    for (;;) {
        // Tested before each slice and once more after the last, so a cancellation during the
        // final slice still returns false. A sleep of 50 ms runs as 20, 20 and 10.
        if (cancel->load() != 0) {
            errno = ECANCELED;
            return false;
        }
        if (msec == 0)
            return true;
        unsigned long slice = msec < kSliceMsec ? msec : kSliceMsec;
        sleepMsec(slice);
        msec -= slice;
    }
}

bool sleepMsecUnless(unsigned long msec, const std::atomic<int>* cancel, const SleepHook& hook) {
    if (!hook)
        return sleepMsecUnless(msec, cancel);
    // A sleep of 0 ms only tests the flag. The hook replaces the real sleep and receives the full
    // time in one call, so the flag is checked before and after it, not during it.
    if (!sleepMsecUnless(0, cancel))
        return false;
    hook(msec);
    return sleepMsecUnless(0, cancel);
}

long utilProcessId() {
    return static_cast<long>(getpid());
}

bool utilBoundHeapArenas(int count) {
#ifdef M_ARENA_MAX
    return mallopt(M_ARENA_MAX, count) == 1;
#else
    (void)count;
    return false;
#endif
}

int utilHeapArenas() {
    char* text = nullptr;
    size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    if (report == nullptr)
        return -1;
    const bool ok = malloc_info(0, report) == 0;
    // Must come before the scan: closing the stream flushes the report and makes text and its
    // terminating null final.
    std::fclose(report);
    int count = 0;
    // Counts the heap elements in the XML report from malloc_info, one for each arena; ++p steps
    // past the match just found.
    for (const char* p = text; ok && p != nullptr && (p = std::strstr(p, "<heap nr=")) != nullptr;
         ++p)
        ++count;
    // The buffer of open_memstream belongs to the caller, even when the report failed.
    std::free(text);
    return ok ? count : -1;
}

unsigned long utilThreadId() {
    return static_cast<unsigned long>(gettid());
}

const char* utilErrorText(int err) {
    if (err == NET_ENOHOST)
        return "host name cannot be resolved";
    // One buffer per thread: the returned text may change with that thread's next call, so it
    // should be used or copied at once.
    thread_local char text[256];
    return strerror_r(err, text, sizeof text); // GNU form: returns the text to use
}

double utilCurrentTime() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Suited to measuring intervals only, as its zero point is unrelated to the calendar.
int64_t utilMonotonicMsec() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int utilVsnprintf(char* buf, size_t size, const char* format, va_list args) {
    // One "C" locale object for the process; the calling thread switches to it only for the
    // duration of the call, so other threads and the global locale are untouched.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // If the locale object could not be created, previous stays null and the text is formatted in
    // the thread's current locale.
    const locale_t previous = cLocale != nullptr ? uselocale(cLocale) : nullptr;
    const int rc = vsnprintf(buf, size, format, args);
    if (previous != nullptr) {
        uselocale(previous);
    }
    return rc;
}

int utilSnprintf(char* buf, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int rc = utilVsnprintf(buf, size, format, args);
    va_end(args);
    return rc;
}
