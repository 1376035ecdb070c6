// nrts-sim: the simulated NRTS server as a program, for scripts and demonstrations. It calls
// itself by the name it was started under (the package installs it as parvane-nrts-sim).
//
//   nrts-sim [--isi-port P] [--xfer-port P] [--lifetime SECONDS]
//            [--stations N --channels-per-station M]
//            [--live [--speed F] [--start TIME] [--loop-hours N]]
//            [--future-after N] [--swap-after N] [--other-rate-after N]
//   nrts-sim --help | --version
//
// It runs the services whose ports are given, or both, each on a free port, when none is. Each
// service listens on 127.0.0.1 at its port (0 picks a free one) and announces itself on
// standard output with a line such as "nrts-sim: ISI on 127.0.0.1:39136". The program ends when
// the lifetime (default 3600 s) is over. --stations and --channels-per-station serve a network of
// that size (simNetworkCatalogue) in place of the synthetic catalogue, on both sides. With --live
// the ISI side serves a disk loop that fills as its clock runs (tools/nrtssim/SimLive.h), and
// serves its connections side by side. The
// --...-after options make the ISI side send one data packet of every data connection wrong on
// purpose (SimIsiLies), after N packets: stamped a day ahead, sent after the one that follows
// it, or claiming twice its channel's rate.
#include "config/Version.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "tools/nrtssim/SimXfer.h"
#include "util/util.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using nrtssim::SimServer;

constexpr long kDefaultLifetimeSec = 3600;
constexpr long kMaxLifetimeSec = 7 * 24 * 3600;
constexpr long kDefaultLoopHours = 6;

struct Options {
    long lifetimeSec = kDefaultLifetimeSec;
    bool live = false;
    double speed = 1.0;
    double start = -1.0; // seconds since 1970; negative: the wall clock
    long loopHours = kDefaultLoopHours;
    nrtssim::SimIsiLies lies;
    long stations = 0; // a network of stations x channelsPerStation channels when not 0
    long channelsPerStation = 0;
    nrtssim::SimServedCatalogue catalogue;     // the network, null for the synthetic catalogue
    std::vector<std::pair<int, int>> services; // index into kServices and port asked for
};

// A service the program can run: its option, its name in the announcement, its handler.
struct Service {
    const char* option;
    const char* name;
    SimServer::Handler (*handler)(const Options&);
};

SimServer::Handler isiHandler(const Options& options) {
    nrtssim::SimIsiOptions isi;
    isi.catalogue = options.catalogue;
    isi.lies = options.lies;
    if (options.live) {
        const double start = options.start >= 0 ? options.start : utilCurrentTime();
        isi.live = std::make_shared<nrtssim::SimLive>(std::llround(start * 1e6), options.speed,
                                                      options.loopHours * 3600LL * 1000000LL);
    }
    return nrtssim::simIsiHandler(std::move(isi));
}

SimServer::Handler xferHandler(const Options& options) {
    nrtssim::SimXferOptions xfer;
    xfer.catalogue = options.catalogue;
    xfer.record = false;
    return nrtssim::simXferHandler(std::move(xfer));
}

const Service kServices[] = {
    {"--isi-port", "ISI", isiHandler},
    {"--xfer-port", "XFER", xferHandler},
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

// A speed factor: a number from 0.001 to 100000.
bool parseSpeed(const char* text, double* out) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= 0.001 && value <= 100000.0))
        return false;
    *out = value;
    return true;
}

// A time as every program reads one (utilParseTime), from 1970 to 2100.
bool parseStart(const char* text, double* out) {
    double t = 0;
    if (!utilParseTime(text, utilCurrentTime(), &t) || t < 0 || t > 4102444800.0)
        return false;
    *out = t;
    return true;
}

int findService(const char* option) {
    for (size_t i = 0; i < sizeof(kServices) / sizeof(kServices[0]); ++i) {
        if (std::strcmp(option, kServices[i].option) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The packet a --...-after option names, or null for another option.
int* lieOf(const char* option, Options* options) {
    if (std::strcmp(option, "--future-after") == 0)
        return &options->lies.futureAfter;
    if (std::strcmp(option, "--swap-after") == 0)
        return &options->lies.swapAfter;
    if (std::strcmp(option, "--other-rate-after") == 0)
        return &options->lies.otherRateAfter;
    return nullptr;
}

bool isLiveOption(const char* option) {
    for (const char* live : {"--speed", "--start", "--loop-hours"}) {
        if (std::strcmp(option, live) == 0)
            return true;
    }
    return false;
}

// The network size a --stations / --channels-per-station option sets, with its bound, or null
// for another option.
long* networkSizeOf(const char* option, Options* options, long* high) {
    if (std::strcmp(option, "--stations") == 0) {
        *high = nrtssim::kSimNetworkMaxStations;
        return &options->stations;
    }
    if (std::strcmp(option, "--channels-per-station") == 0) {
        *high = nrtssim::kSimNetworkMaxChannelsPerStation;
        return &options->channelsPerStation;
    }
    return nullptr;
}

// Parses one option that takes a value.
bool parseValue(const char* option, const char* value, Options* options) {
    long number = 0;
    long high = 0;
    if (long* size = networkSizeOf(option, options, &high))
        return parseNumber(value, 1, high, size);
    if (int* lie = lieOf(option, options)) {
        if (!parseNumber(value, 0, 1000000, &number))
            return false;
        *lie = static_cast<int>(number);
        return true;
    }
    if (std::strcmp(option, "--lifetime") == 0) {
        if (!parseNumber(value, 1, kMaxLifetimeSec, &number))
            return false;
        options->lifetimeSec = number;
        return true;
    }
    if (std::strcmp(option, "--speed") == 0)
        return parseSpeed(value, &options->speed);
    if (std::strcmp(option, "--start") == 0)
        return parseStart(value, &options->start);
    if (std::strcmp(option, "--loop-hours") == 0) {
        if (!parseNumber(value, 1, 24 * 366, &number))
            return false;
        options->loopHours = number;
        return true;
    }
    const int service = findService(option);
    if (service < 0 || !parseNumber(value, 0, 65535, &number))
        return false;
    options->services.emplace_back(service, static_cast<int>(number));
    return true;
}

// Builds the network the options ask for: none, or one of both sizes given within the bounds;
// false (said on standard error under the program's name) for another.
bool networkOf(Options* options, const char* name) {
    if (options->stations == 0 && options->channelsPerStation == 0)
        return true;
    if (options->stations == 0 || options->channelsPerStation == 0) {
        std::fprintf(stderr, "%s: --stations and --channels-per-station go together\n", name);
        return false;
    }
    if (options->stations * options->channelsPerStation > nrtssim::kSimNetworkMaxChannels) {
        std::fprintf(stderr, "%s: a network holds at most %d channels\n", name,
                     nrtssim::kSimNetworkMaxChannels);
        return false;
    }
    options->catalogue =
        std::make_shared<const std::vector<nrtssim::SimStation>>(nrtssim::simNetworkCatalogue(
            static_cast<int>(options->stations), static_cast<int>(options->channelsPerStation)));
    return true;
}

bool parseOptions(int argc, char** argv, Options* options) {
    bool liveOnly = false; // --speed, --start or --loop-hours given
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--live") == 0) {
            options->live = true;
            continue;
        }
        if (i + 1 >= argc || !parseValue(argv[i], argv[i + 1], options))
            return false;
        liveOnly = liveOnly || isLiveOption(argv[i]);
        ++i;
    }
    if (options->services.empty()) { // every service, each on a free port
        for (size_t i = 0; i < sizeof(kServices) / sizeof(kServices[0]); ++i)
            options->services.emplace_back(static_cast<int>(i), 0);
    }
    return options->live || !liveOnly;
}

// The program's name: the base name of the path it was started under.
const char* programName(int argc, char** argv) {
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0')
        return "nrts-sim";
    const char* slash = std::strrchr(argv[0], '/');
    return slash != nullptr && slash[1] != '\0' ? slash + 1 : argv[0];
}

void usage(FILE* out, const char* name) {
    const int indent = static_cast<int>(std::strlen("usage: ") + std::strlen(name)) + 1;
    std::fprintf(out, "usage: %s", name);
    for (const Service& service : kServices)
        std::fprintf(out, " [%s PORT]", service.option);
    std::fprintf(out,
                 " [--lifetime SECONDS]\n"
                 "%*s[--stations N --channels-per-station M]\n"
                 "%*s[--live [--speed F] [--start TIME] [--loop-hours N]]\n"
                 "%*s[--future-after N] [--swap-after N] [--other-rate-after N]\n",
                 indent, "", indent, "", indent, "");
    std::fputs("  PORT 0 picks a free port; without a PORT option both services run, each on a\n"
               "  free port. Each announces its port on standard output.\n"
               "  --stations N --channels-per-station M: both services serve a network of N\n"
               "  stations (S0001, S0002 ...; at most 9999) of M channels each (BHZ, BHN, BHE,\n"
               "  HHZ ... SHE at 40, 100, 1 and 50 samples per second, then the same with\n"
               "  location 01, 02 ...; at most 1200), 100000 channels in all, in place of the\n"
               "  built-in catalogue (Parvane's XFER client takes at most 64 stations of 128).\n"
               "  --live: the ISI side records new data as its clock runs, from the wall clock\n"
               "  (or TIME, UTC, as parvane-cli reads times: 2021-01-01T00:00:00, seconds since\n"
               "  1970, 2021:001-00:00:00.000, now-1d ...) at F times real speed\n"
               "  (default 1), holding the last N hours (default 6).\n"
               "  --future-after N, --swap-after N, --other-rate-after N: on every ISI data\n"
               "  connection the data packet after the first N is stamped a day ahead, is sent\n"
               "  after the one that follows it, or claims twice its channel's rate.\n",
               out);
}

} // namespace

int main(int argc, char** argv) {
    const char* name = programName(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        usage(stdout, name);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", name, PARVANE_VERSION);
        return 0;
    }
    Options options;
    if (!parseOptions(argc, argv, &options) || !networkOf(&options, name)) {
        usage(stderr, name);
        return 2;
    }
    netStartup();
    std::vector<std::unique_ptr<SimServer>> servers;
    for (const auto& [index, port] : options.services) {
        const Service& service = kServices[index];
        auto server =
            std::make_unique<SimServer>(service.handler(options), port,
                                        static_cast<int>(options.lifetimeSec * 1000), options.live);
        if (!server->start()) {
            std::fprintf(stderr, "%s: %s on 127.0.0.1:%d: %s\n", name, service.name, port,
                         utilErrorText(errno));
            return 1;
        }
        std::printf("%s: %s on 127.0.0.1:%d\n", name, service.name, server->port());
        std::fflush(stdout);
        servers.push_back(std::move(server));
    }
    for (const auto& server : servers) {
        while (server->running())
            sleepMsec(100);
    }
    return 0;
}
