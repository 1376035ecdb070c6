// Loggers for tests: one that keeps every message, one that routes the library log (utilLog)
// into it while it lives, and one that drops everything.
#ifndef PARVANE_TESTS_SUPPORT_LOGCAPTURE_H
#define PARVANE_TESTS_SUPPORT_LOGCAPTURE_H

#include "util/util.h"

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// A logger that keeps each message text (without time and tag), from any thread.
class LogCapture {
public:
    explicit LogCapture(int threshold = LOG_DEBUG);
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    LogioHandle* handle() { return &handle_; }
    std::vector<std::string> messages() const;
    // Number of messages that contain text.
    int count(const std::string& text) const;
    // True when one message is exactly line.
    bool has(const std::string& line) const;
    void clear();

private:
    static void collect(void* context, const char* message);
    LogioHandle handle_{};
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

// A LogCapture that is the library log (utilLog, of XFER and IDA) while it lives.
class LibraryLogCapture : public LogCapture {
public:
    LibraryLogCapture();
    ~LibraryLogCapture();
};

// A logger that drops every message: keeps the clients quiet in tests that do not look.
class QuietLog {
public:
    QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
    LogioHandle* handle() { return &handle_; }

private:
    LogioHandle handle_{};
};

} // namespace testsupport

#endif
