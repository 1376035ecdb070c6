/*
 * Holds the state that a command shares across the process: the stop flag with the signal behind
 * it, the verbosity, and the right to write on standard error. Signals and a closed standard
 * output both end in onStopSignal, so the exit status and the signal name come from one place.
 * Messages pass a verbosity test and then printMessage, which shares a mutex with the progress
 * line, so a message wipes that line before it prints.
 */
#include "cli/CliSession.h"

#include "live/LiveFeed.h"
#include "util/util.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

std::atomic<int> stopFlag{0};
std::atomic<int> stopSignal{0};
std::atomic<int> verbosityLevel{int(CliVerbosity::Normal)};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

// Async-signal-safe: lock-free atomics only.
extern "C" void onStopSignal(int sig) {
    int none = 0;
    // Stores sig only while the value is still 0, so the first signal wins: SIGINT followed by
    // SIGTERM is still reported as SIGINT.
    stopSignal.compare_exchange_strong(none, sig);
    // Raised after the number is stored, so code that sees the flag set from here also finds the
    // signal.
    stopFlag.store(1);
}

// Guards standard error and the progress line shown on it.
std::mutex& terminalLock() {
    static std::mutex lock;
    return lock;
}
// Read and written only with terminalLock held.
bool progressShown = false;

// The caller must hold terminalLock; the mutex is not recursive, so this function cannot take it
// itself. It does not flush either, which is left to the caller.
void clearProgressLocked() {
    if (!progressShown)
        return;
    std::fputs("\r\033[K", stderr);
    progressShown = false;
}

void printMessage(const char* command, const QString& text) {
    // Held over clearing, printing and flushing, so that messages of two threads do not mix and no
    // progress line appears in between.
    std::lock_guard<std::mutex> guard(terminalLock());
    clearProgressLocked();
    std::fprintf(stderr, "parvane-cli %s: %s\n", command, qPrintable(text));
    std::fflush(stderr);
}

extern "C" void discardLogLine(void*, const char*) {}

} // namespace

std::atomic<int>& cliStopFlag() {
    return stopFlag;
}

void installCliStopHandlers() {
    // Zeroed, so SA_RESTART is off: a blocking system call interrupted by one of these signals can
    // return with EINTR instead of resuming its wait.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // A file grown past the size limit fails its write (EFBIG), which is reported with the
    // file's name, instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
}

void cliStopAsSignal(int sig) {
    onStopSignal(sig);
}

bool cliStoppedBySignal() {
    return stopSignal.load() != 0;
}

QString cliStopSignalName() {
    switch (stopSignal.load()) {
    case 0:
        return {};
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGPIPE:
        return QCoreApplication::translate("CliSession", "a closed standard output (SIGPIPE)");
    default:
        return QCoreApplication::translate("CliSession", "signal %1").arg(stopSignal.load());
    }
}

// Meaningful only when cliStoppedBySignal is true; without a signal it returns the bare
// CLI_EXIT_SIGNAL.
int cliSignalExitStatus() {
    return CLI_EXIT_SIGNAL + stopSignal.load();
}

void setCliVerbosity(CliVerbosity verbosity) {
    verbosityLevel.store(int(verbosity));
}

CliVerbosity cliVerbosity() {
    return CliVerbosity(verbosityLevel.load());
}

LogioHandle* cliLogger() {
    static LogioHandle verbose{};
    static LogioHandle silent{};
    // Runs once, on the first call; a failure is remembered, and every later call returns nullptr
    // as well.
    static const bool ready = logioInit(&verbose, "stderr", nullptr, "parvane-cli") &&
                              logioInit(&silent, nullptr, discardLogLine, "parvane-cli");
    if (!ready)
        return nullptr;
    LogioHandle* handle = cliVerbosity() == CliVerbosity::Verbose ? &verbose : &silent;
    // Set anew on each call from the current verbosity, so a change of verbosity reaches this log
    // only at the next cliLogger call.
    utilLogSetHandle(cliVerbosity() == CliVerbosity::Verbose ? &verbose : nullptr);
    return handle;
}

ServerRecord cliServerRecord(const CliServer& server) {
    ServerRecord record;
    record.host = server.host;
    record.port = server.port;
    record.protocol = server.protocol;
    return record;
}

void cliError(const char* command, const QString& text) {
    printMessage(command, text);
}

void cliNote(const char* command, const QString& text) {
    if (cliVerbosity() != CliVerbosity::Quiet)
        printMessage(command, text);
}

void cliDetail(const char* command, const QString& text) {
    if (cliVerbosity() == CliVerbosity::Verbose)
        printMessage(command, text);
}

// Being a note, a warning is silenced by --quiet.
void cliWarning(const char* command, const QString& text) {
    cliNote(command, QCoreApplication::translate("CliSession", "warning: %1").arg(text));
}

QString cliRefusalText(const std::string& reason) {
    if (reason == kLiveRefusedAhead)
        return QCoreApplication::translate("CliSession", "its time lies ahead of the clock");
    if (reason == kLiveRefusedRate)
        return QCoreApplication::translate("CliSession", "its sample rate is not the stream's");
    return QString::fromStdString(reason);
}

void cliPrintHelp(const char* context, const char* usage) {
    std::fputs(QCoreApplication::translate(context, usage).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void cliProgressLine(const QString& text) {
    static const bool terminal = isatty(STDERR_FILENO) == 1;
    if (!terminal || cliVerbosity() != CliVerbosity::Normal)
        return;
    std::lock_guard<std::mutex> guard(terminalLock());
    // The erase covers only the row the cursor is on, so text has to fit on one terminal row.
    std::fprintf(stderr, "\r\033[K%s", qPrintable(text));
    std::fflush(stderr);
    progressShown = true;
}

void cliClearProgressLine() {
    std::lock_guard<std::mutex> guard(terminalLock());
    clearProgressLocked();
    std::fflush(stderr);
}

bool cliPrintLine(const QByteArray& line) {
    // Cleared first, so that an EPIPE left by an earlier call is not taken for a failure of this
    // write.
    errno = 0;
    // The flush belongs to the test: standard output may be buffered, and a closed pipe may show
    // only when the buffer is written out.
    const bool ok =
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout) == size_t(line.size()) &&
        std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
    if (!ok && errno == EPIPE)
        cliStopAsSignal(SIGPIPE);
    return ok;
}
