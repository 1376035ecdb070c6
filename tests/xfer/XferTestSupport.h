// Shared helpers of the XFER client tests: message bodies built byte by byte, heap-allocated
// protocol records and a running simulated XFER server (log capture, a closed port and the
// shortened delays come from the test support library).
#ifndef PARVANE_TESTS_XFER_XFERTESTSUPPORT_H
#define PARVANE_TESTS_XFER_XFERTESTSUPPORT_H

#include "tests/support/ClosedPort.h"
#include "tests/support/FastDelays.h"
#include "tests/support/LogCapture.h"
#include "tools/nrtssim/SimServer.h"
#include "tools/nrtssim/SimXfer.h"
#include "util/util.h"
#include "xfer/xfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace xfertest {

using testsupport::closedPort;
using testsupport::fastXferParams;
using LogCapture = testsupport::LibraryLogCapture;

// A message body written field by field, big-endian.
class Body {
public:
    Body& s16(int v) {
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        return *this;
    }
    Body& s32(int64_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
        }
        return *this;
    }
    Body& name(const std::string& n) {
        for (size_t k = 0; k < 8; ++k) {
            bytes.push_back(k < n.size() ? static_cast<uint8_t>(n[k]) : 0);
        }
        return *this;
    }
    Body& raw(const std::vector<uint8_t>& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Body& zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    int size() const { return static_cast<int>(bytes.size()); }
    const uint8_t* data() const { return bytes.data(); }
    std::vector<uint8_t> bytes;
};

// The big protocol records, value-initialised on the heap.
template <typename T> std::unique_ptr<T> make() {
    return std::unique_ptr<T>(new T());
}

// A configuration request as the catalogue loader fills it.
inline std::unique_ptr<XferRequest> configRequest(int32_t pid = 1234) {
    auto req = make<XferRequest>();
    req->protocol = 1;
    req->type = XFER_CNFREQ;
    req->timeout = 60;
    req->clientPid = pid;
    req->clientFlag = 1;
    return req;
}

// A waveform request (gen1, as the retrieval job asks) for the named channels of each station
// over [beg, end].
struct StationChannels {
    std::string station;
    std::vector<std::string> channels;
};

inline std::unique_ptr<XferRequest> waveformRequest(const std::vector<StationChannels>& wanted,
                                                    double beg, double end, int format = 1) {
    auto req = configRequest();
    req->type = XFER_WAVREQ;
    req->wav.format = static_cast<int16_t>(format);
    req->wav.option = 1;
    req->wav.nsta = static_cast<int>(wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        XferStaRequest& sta = req->wav.sta[i];
        boundedCopy(sta.name, wanted[i].station.c_str(), sizeof sta.name);
        sta.nchn = static_cast<int>(wanted[i].channels.size());
        for (size_t k = 0; k < wanted[i].channels.size(); ++k) {
            boundedCopy(sta.chn[k].name, wanted[i].channels[k].c_str(), sizeof sta.chn[k].name);
            sta.chn[k].beg = beg;
            sta.chn[k].end = end;
        }
    }
    return req;
}

// The simulated XFER server on a free loopback port.
class SimXferServer {
public:
    explicit SimXferServer(nrtssim::SimXferOptions options = {})
        : sim(std::move(options)), server(sim.handler(), 0, 30000) {
        EXPECT_TRUE(server.start());
    }
    ~SimXferServer() { server.stop(); }
    int port() const { return server.port(); }

    nrtssim::SimXfer sim;
    nrtssim::SimServer server;
};

// The configuration of the whole synthetic catalogue, decoded by the client.
inline std::unique_ptr<XferConfig> catalogueConfig(int format = 1) {
    auto cnf = make<XferConfig>();
    const std::vector<uint8_t> body = nrtssim::simXferConfigBody(nrtssim::simCatalogue(), format);
    EXPECT_EQ(xfer_DecodeCnf(cnf.get(), body.data(), static_cast<int>(body.size())), 0);
    return cnf;
}

} // namespace xfertest

#endif
