// Logging: LogioHandle loggers writing "time tag text" lines, the default logger on standard
// output, and the older library log utilLog.
#include "util.h"
#include "util_private.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace util_detail;

namespace {

// Formats log messages into a handle's buffer and delivers them to a callback, a stream or a named
// target. Both logioMsg and utilLog go through vlogMsg, which filters by threshold, takes the
// handle's lock and calls either the callback or writeLine. Without a handle, logioMsg uses a
// temporary one on defaultStream, while utilLog stays silent until libraryLog is set. Both globals
// are atomic pointers to objects that the caller owns and must keep alive while they are in use.
std::atomic<FILE*> defaultStream{nullptr};
std::atomic<LogioHandle*> libraryLog{nullptr};

const char* const kLevelNames[8] = {"EMERG",   "ALERT",  "CRIT", "ERR",
                                    "WARNING", "NOTICE", "INFO", "DEBUG"};

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Stores the absolute form of target in handle->target; false with errno.
bool setTarget(LogioHandle* handle, const char* target) {
    if (std::strcmp(target, "stdout") == 0 || std::strcmp(target, "-") == 0) {
        boundedCopy(handle->target, "-", sizeof handle->target);
        return true;
    }
    if (std::strcmp(target, "stderr") == 0) {
        boundedCopy(handle->target, "stderr", sizeof handle->target);
        return true;
    }
    char path[2 * LOGIO_PATH_MAX];
    if (target[0] == '/') {
        boundedCopy(path, target, sizeof path);
    } else {
        // A relative target is made absolute now because writeLine opens the file anew for each
        // line, and a later change of directory would otherwise move the log.
        char cwd[LOGIO_PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) {
            return false;
        }
        utilSnprintf(path, sizeof path, "%s/%s", cwd, target);
    }
    // Refused here, since boundedCopy would cut the path and so name a different file.
    if (std::strlen(path) >= sizeof handle->target) {
        errno = EINVAL;
        return false;
    }
    // Opening for append creates a missing file and keeps existing content. It reports an unusable
    // path at set-up, as writeLine later drops lines without an error.
    FILE* probe = std::fopen(path, "a");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    boundedCopy(handle->target, path, sizeof handle->target);
    return true;
}

// "%Y:%j-%H:%M:%S" of the current UTC time.
void formatStamp(char* buf, size_t size) {
    CivilTime ct{};
    civilFromEpochSeconds(static_cast<int64_t>(utilCurrentTime()), &ct);
    utilSnprintf(buf, size, "%04d:%03d-%02d:%02d:%02d", ct.year, ct.doy, ct.hour, ct.minute,
                 ct.second);
}

// Writes the finished message of handle as one line; called with the handle's lock held.
void writeLine(LogioHandle* handle) {
    char stamp[32];
    char tag[LOGIO_PATH_MAX + 64];
    formatStamp(stamp, sizeof stamp);
    utilSnprintf(tag, sizeof tag, "%s[%ld:%lu]", handle->prefix, utilProcessId(), utilThreadId());
    // An explicit stream takes precedence over the target name.
    FILE* out = handle->stream;
    bool opened = false;
    if (out == nullptr) {
        if (std::strcmp(handle->target, "-") == 0) {
            out = stdout;
        } else if (std::strcmp(handle->target, "stderr") == 0) {
            out = stderr;
        } else {
            out = std::fopen(handle->target, "a");
            opened = true;
        }
    }
    if (out == nullptr) {
        return; // a log that cannot be opened loses the line, never the caller's work
    }
    std::fprintf(out, "%s %s %s\n", stamp, tag, handle->message);
    // Only a file opened for this line is closed; stdout, stderr and the caller's stream are just
    // flushed.
    if (opened) {
        std::fclose(out);
    } else {
        std::fflush(out);
    }
}

void vlogMsg(LogioHandle* handle, int level, const char* format, va_list args) {
    // Smaller levels are more severe, so a threshold of LOG_INFO lets LOG_ERR through and drops
    // LOG_DEBUG.
    if (level > handle->threshold.load()) {
        return;
    }
    // Protects the shared message buffer and keeps lines whole. It is held during the callback
    // too, so a callback must not log to the same handle: the mutex is not recursive.
    std::lock_guard<std::mutex> guard(handle->lock);
    utilVsnprintf(handle->message, sizeof handle->message, format, args);
    size_t len = std::strlen(handle->message);
    // Trailing newlines go because writeLine adds its own.
    while (len > 0 && handle->message[len - 1] == '\n') {
        handle->message[--len] = '\0';
    }
    if (handle->callback != nullptr) {
        // The callback gets the bare text without time or tag, in a buffer that the next message
        // overwrites.
        handle->callback(handle->callbackContext, handle->message);
        return;
    }
    writeLine(handle);
}

// Puts all settings back to their defaults without taking the lock, so a handle must be
// initialised before other threads use it.
void resetHandle(LogioHandle* handle, const char* prefix) {
    handle->target[0] = '\0';
    handle->stream = nullptr;
    handle->callback = nullptr;
    handle->callbackContext = nullptr;
    boundedCopy(handle->prefix, prefix != nullptr ? prefix : "", sizeof handle->prefix);
    handle->threshold.store(LOG_INFO);
    handle->message[0] = '\0';
}

} // namespace

bool logioInit(LogioHandle* handle, const char* target, LogioCallback callback,
               const char* prefix) {
    // Target and callback exclude each other; with neither, output goes to stdout. Any target
    // beginning with "syslog" is refused, even a file name such as "syslog.txt".
    if (handle == nullptr || (target != nullptr && callback != nullptr) ||
        (target != nullptr && startsWith(target, "syslog")) ||
        (prefix != nullptr && std::strlen(prefix) >= LOGIO_PATH_MAX)) {
        errno = EINVAL;
        return false;
    }
    resetHandle(handle, prefix);
    if (callback != nullptr) {
        // callbackContext stays null, as this function takes no context argument.
        handle->callback = callback;
        return true;
    }
    return setTarget(handle, target != nullptr ? target : "-");
}

bool logioInitStream(LogioHandle* handle, FILE* stream, const char* prefix) {
    if (handle == nullptr || stream == nullptr ||
        (prefix != nullptr && std::strlen(prefix) >= LOGIO_PATH_MAX)) {
        errno = EINVAL;
        return false;
    }
    resetHandle(handle, prefix);
    // The stream stays the caller's and must remain open as long as the handle logs to it.
    handle->stream = stream;
    return true;
}

void logioMsg(LogioHandle* handle, int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (handle != nullptr) {
        vlogMsg(handle, level, format, args);
    } else if (level <= LOG_INFO) {
        // The default logger: a fresh handle per message, so it holds nothing afterwards.
        LogioHandle fallback{};
        resetHandle(&fallback, "logioMsg");
        boundedCopy(fallback.target, "-", sizeof fallback.target);
        // When no stream was redirected this is null, and writeLine falls back to the "-" target,
        // stdout.
        fallback.stream = defaultStream.load();
        vlogMsg(&fallback, level, format, args);
    }
    va_end(args);
}

// Returns the level just set, not the previous one, or -1 with EINVAL.
int logioSetThreshold(LogioHandle* handle, int level) {
    if (handle == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (level < LOG_EMERG || level > LOG_DEBUG) {
        errno = EINVAL;
        return -1;
    }
    handle->threshold.store(level);
    return level;
}

int logioGetThreshold(LogioHandle* handle) {
    if (handle == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return handle->threshold.load();
}

const char* logioLevelName(int level) {
    return level >= LOG_EMERG && level <= LOG_DEBUG ? kLevelNames[level] : nullptr;
}

// A null stream restores stdout.
void logioRedirectDefault(FILE* stream) {
    defaultStream.store(stream);
}

void utilLog(int level, const char* format, ...) {
    LogioHandle* handle = libraryLog.load();
    if (handle == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    // Library levels up to 1 become LOG_INFO and higher ones LOG_DEBUG, so with a handle's initial
    // threshold utilLog(2, ...) writes nothing until the threshold is raised to LOG_DEBUG.
    vlogMsg(handle, level <= 1 ? LOG_INFO : LOG_DEBUG, format, args);
    va_end(args);
}

// Null switches the library log off.
void utilLogSetHandle(LogioHandle* handle) {
    libraryLog.store(handle);
}
