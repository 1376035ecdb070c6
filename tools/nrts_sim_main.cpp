// nrts-sim: the simulated NRTS server as a program, for scripts and demonstrations.
//
//   nrts-sim [--isi-port P] [--xfer-port P] [--lifetime SECONDS]   (at least one port)
//   nrts-sim --version
//
// Each service listens on 127.0.0.1 at its port (0 picks a free one) and announces itself on
// standard output with a line such as "nrts-sim: ISI on 127.0.0.1:39136". The program ends when
// the lifetime (default 3600 s) is over.
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "tools/nrtssim/SimXfer.h"
#include "util/util.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using nrtssim::SimServer;

constexpr long kDefaultLifetimeSec = 3600;
constexpr long kMaxLifetimeSec = 7 * 24 * 3600;

// A service the program can run: its option, its name in the announcement, its handler.
struct Service {
    const char* option;
    const char* name;
    SimServer::Handler (*handler)();
};

const Service kServices[] = {
    {"--isi-port", "ISI", nrtssim::simIsiHandler},
    {"--xfer-port", "XFER", nrtssim::xferHandler},
};

struct Options {
    long lifetimeSec = kDefaultLifetimeSec;
    std::vector<std::pair<const Service*, int>> services; // service and port asked for
};

// Parses a whole decimal number within [low, high].
bool parseNumber(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

const Service* findService(const char* option) {
    for (const Service& service : kServices) {
        if (std::strcmp(option, service.option) == 0)
            return &service;
    }
    return nullptr;
}

bool parseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return false;
        long value = 0;
        if (std::strcmp(argv[i], "--lifetime") == 0) {
            if (!parseNumber(argv[i + 1], 1, kMaxLifetimeSec, &value))
                return false;
            options->lifetimeSec = value;
        } else if (const Service* service = findService(argv[i])) {
            if (!parseNumber(argv[i + 1], 0, 65535, &value))
                return false;
            options->services.emplace_back(service, static_cast<int>(value));
        } else {
            return false;
        }
    }
    return !options->services.empty();
}

void usage() {
    std::fputs("usage: nrts-sim", stderr);
    for (const Service& service : kServices)
        std::fprintf(stderr, " [%s PORT]", service.option);
    std::fputs(" [--lifetime SECONDS]\n  PORT 0 picks a free port; at least one service.\n"
               "       nrts-sim --version\n",
               stderr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("nrts-sim " PARVANE_VERSION);
        return 0;
    }
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        usage();
        return 2;
    }
    netStartup();
    std::vector<std::unique_ptr<SimServer>> servers;
    for (const auto& [service, port] : options.services) {
        auto server = std::make_unique<SimServer>(service->handler(), port,
                                                  static_cast<int>(options.lifetimeSec * 1000));
        if (!server->start()) {
            std::fprintf(stderr, "nrts-sim: %s on 127.0.0.1:%d: %s\n", service->name, port,
                         utilErrorText(errno));
            return 1;
        }
        std::printf("nrts-sim: %s on 127.0.0.1:%d\n", service->name, server->port());
        std::fflush(stdout);
        servers.push_back(std::move(server));
    }
    for (const auto& server : servers) {
        while (server->running())
            sleepMsec(100);
    }
    return 0;
}
