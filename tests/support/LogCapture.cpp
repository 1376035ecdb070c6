/*
 * Keeps log messages in memory for tests to search. The log handle calls a static function with
 * the capture object as its context, and each message is appended under a mutex. Searches run on a
 * copy taken under that mutex, so logging threads wait only while the copy is made.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace testsupport {

LogCapture::LogCapture(int threshold) {
    logioInit(&handle_, nullptr, &LogCapture::collect, "test");
    handle_.callbackContext = this;
    logioSetThreshold(&handle_, threshold);
}

void LogCapture::collect(void* context, const char* message) {
    auto* self = static_cast<LogCapture*>(context);
    std::lock_guard<std::mutex> guard(self->mutex_);
    self->messages_.emplace_back(message);
}

std::vector<std::string> LogCapture::messages() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return messages_;
}

int LogCapture::count(const std::string& text) const {
    const std::vector<std::string> all = messages();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& m) {
        return m.find(text) != std::string::npos;
    }));
}

bool LogCapture::has(const std::string& line) const {
    const std::vector<std::string> all = messages();
    return std::find(all.begin(), all.end(), line) != all.end();
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    messages_.clear();
}

LibraryLogCapture::LibraryLogCapture() {
    utilLogSetHandle(handle());
}

LibraryLogCapture::~LibraryLogCapture() {
    // Detaches the library log while the handle still exists, since members and bases are
    // destroyed after this body.
    utilLogSetHandle(nullptr);
}

QuietLog::QuietLog() {
    logioInit(
        &handle_, nullptr, [](void*, const char*) {}, "test");
}

} // namespace testsupport
