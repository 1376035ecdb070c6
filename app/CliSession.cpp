/*
 * Holds the process-wide state of a command that talks to a server. A signal sets two atomics: the
 * stop flag, whose address is handed to exchanges and jobs, and a marker that tells a signal from
 * other endings. The handlers must be installed before long work begins.
 */
#include "app/CliSession.h"

#include "util/util.h"

#include <csignal>
#include <cstdio>

namespace {

std::atomic<int> stopFlag{0};
std::atomic<int> signalled{0};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void onStopSignal(int) {
    // Stored first, so code that sees the flag raised by this handler also finds the signal
    // recorded.
    signalled.store(1);
    stopFlag.store(1);
}

} // namespace

std::atomic<int>& cliStopFlag() {
    return stopFlag;
}

void installCliStopHandlers() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

bool cliStoppedBySignal() {
    return signalled.load() != 0;
}

LogioHandle* cliLogger() {
    static LogioHandle handle{};
    // Set up once, at the first call; if that fails, every call returns null.
    static const bool ready = logioInit(&handle, "stderr", nullptr, "parvane-cli");
    return ready ? &handle : nullptr;
}

ServerRecord cliServerRecord(const CliServer& server) {
    ServerRecord record;
    record.host = server.host;
    record.port = server.port;
    record.protocol = server.protocol;
    return record;
}

void cliError(const char* command, const QString& text) {
    std::fprintf(stderr, "parvane-cli %s: %s\n", command, qPrintable(text));
}
