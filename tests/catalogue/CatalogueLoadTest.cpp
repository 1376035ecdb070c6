// Loading the catalogue and its data times from the simulated server over loopback, by ISI and
// by XFER, and failed loads that must leave the catalogue as it was.
#include "catalogue/CatalogueLoad.h"
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/CatalogueExchange.h"
#include "config/AppConfig.h"
#include "tests/support/ClosedPort.h"
#include "tools/nrtssim/IacpScript.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimIsiWire.h"
#include "tools/nrtssim/SimXfer.h"
#include "tools/nrtssim/SimXferWire.h"
#include "util/util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using nrtssim::Bytes;
using nrtssim::SimChannel;
using nrtssim::SimStation;

// "STA[*] CHN 'LOC' sps sel tbeg tend" per channel (* marks a selected station); numbers with
// 17 significant digits, so that 80 is "80" and 79.99999 is not.
std::vector<std::string> describe(const CNRTSINFO& cat) {
    std::vector<std::string> out;
    for (const CNRTSSTAINFO* s : cat.stations) {
        for (const CNRTSCHANINFO* c : s->channels) {
            char line[256];
            std::snprintf(line, sizeof line, "%s%s %s '%s' %.17g %d %.17g %.17g",
                          s->name.toLatin1().constData(), s->selected ? "*" : "",
                          c->name.toLatin1().constData(), c->lcode.toLatin1().constData(), c->sps,
                          c->selected, c->tbeg, c->tend);
            out.emplace_back(line);
        }
    }
    return out;
}

// The simulated catalogue as the catalogue holds it after a load: stations by code, channels by
// channel code, no location code as two blanks, nothing selected, no data times.
const std::vector<std::string> kSimCatalogue = {
    "PAR1 BHE '  ' 40 0 -1 -1",  "PAR1 BHN '  ' 40 0 -1 -1", "PAR1 BHZ '  ' 40 0 -1 -1",
    "PAR1 HHZ '00' 100 0 -1 -1", "PAR1 LHZ '  ' 1 0 -1 -1",  "PAR2 BHZ '00' 20 0 -1 -1",
    "PAR2 BHZ '10' 20 0 -1 -1",  "PAR2 HNZ '00' 80 0 -1 -1", "PAR3 EHZ '01' 100 0 -1 -1",
    "PAR3 SHZ '  ' 80 0 -1 -1",  "PAR4 BHZ '  ' 20 0 -1 -1",
};

using testsupport::closedPort;

// Reads exactly n bytes; false when the peer closed or kept quiet.
bool recvAll(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        const long r = netWaitReadable(fd, 5000) > 0 ? netRecv(fd, p, n) : -1;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool sendAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const long r = netWaitWritable(fd, 5000) > 0 ? netSend(fd, p, n) : -1;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// An XFER server that answers any request with `body` as its configuration message.
nrtssim::SimServer::Handler xferAnswer(nrtssim::XferBytes body) {
    return [body](int fd) {
        uint8_t head[4];
        uint32_t len = 0;
        if (!recvAll(fd, head, 4))
            return;
        unpackU32(head, &len);
        std::vector<uint8_t> request(len);
        if (len > (1u << 20) || !recvAll(fd, request.data(), len))
            return;
        nrtssim::XferBytes msg(4);
        packU32(msg.data(), static_cast<uint32_t>(body.size()));
        msg.insert(msg.end(), body.begin(), body.end());
        sendAll(fd, msg.data(), msg.size());
    };
}

// A channel of a hand-made XFER configuration: 100 samples from the simulator's epoch.
SimChannel xferChannel(const char* chn, const char* loc, int64_t intervalUs) {
    SimChannel c = nrtssim::simCatalogue().front().channels.front();
    c.chn = chn;
    c.loc = loc;
    c.intervalUs = intervalUs;
    c.count = 100;
    c.gaps.clear();
    return c;
}

// A 55-byte ISI configuration entry with the given name and rate fields.
Bytes cnfEntry(const std::string& sta, const std::string& chn, const std::string& loc,
               int16_t factor, int16_t multiplier) {
    Bytes out;
    auto text = [&out](const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i)
            out.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    };
    text(sta, 7);
    text(chn, 3);
    text(loc, 2);
    for (int16_t v : {factor, multiplier}) {
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    out.resize(ISI_CNF_ENTRY_LEN, 0); // extra words and text, not interpreted
    return out;
}

nrtssim::OutFrame cnfFrame(const Bytes& entry) {
    nrtssim::OutFrame frame;
    frame.type = nrtssim::kIsiCnfEntry;
    frame.payload = entry;
    return frame;
}

// A scripted ISI server answering the configuration request with the given entries.
nrtssim::SimServer::Handler isiCnfAnswer(const std::vector<Bytes>& entries) {
    nrtssim::Script script;
    script.handshake().readUntil(nrtssim::kIsiCnfRequest);
    for (const Bytes& entry : entries)
        script.send(cnfFrame(entry));
    script.send(nrtssim::u32Frame(nrtssim::kIacpEnd, 0)).drainFor(2000);
    return nrtssim::scriptedHandler({script}, std::make_shared<nrtssim::SessionRecord>());
}

// Points the exchange at the server under test and shortens every delay of the exchange: no
// ISI connection retry, XFER retries after 1 ms that give up after the third attempt.
class CatalogueLoad : public ::testing::Test {
protected:
    void SetUp() override {
        isiInitConnectionParams(&isi_);
        isi_.attributes.retry = 0;
        isi_.attributes.timeout = 5000;
        isi_.pauseMsec = 10;
        xfer_.retryDelaysMs = {0, 1, 1, 1};
        xfer_.sendTimeoutMs = 5000;
        xfer_.recvTimeoutMs = 5000;
        xfer_.stop = &stop_;
        xfer_.sleeper = [this](int) {
            if (++xferAttempts_ == 3)
                stop_ = 1;
        };
    }
    void TearDown() override { server_.reset(); }

    // Starts a server on a free loopback port and makes it the one asked, with `protocol`.
    void serve(nrtssim::SimServer::Handler handler, int protocol) {
        server_ = std::make_unique<nrtssim::SimServer>(std::move(handler));
        ASSERT_TRUE(server_->start());
        useServer(server_->port(), protocol);
    }
    // Serves the simulated catalogue.
    void serveSim(int protocol, nrtssim::SimIsiOptions isiOptions = {},
                  nrtssim::SimXferOptions xferOptions = {}) {
        isiSim_ = std::make_unique<nrtssim::SimIsi>(std::move(isiOptions));
        xferSim_ = std::make_unique<nrtssim::SimXfer>(std::move(xferOptions));
        serve(protocol == PROTOCOL_ISI ? isiSim_->handler() : xferSim_->handler(), protocol);
    }
    void useServer(int port, int protocol) {
        record_.name = "sim";
        record_.host = "127.0.0.1";
        record_.port = port;
        record_.protocol = protocol;
    }

    bool load() { return loadCatalogueFromServer(cat_, record_, {&isi_, &xfer_}); }
    bool update() { return updateCatalogueDataTimes(cat_, record_, {&isi_, &xfer_}); }
    // The operation as the front ends run it: one connection attempt with the delays above.
    bool exchange(CatalogueOperation operation) {
        CatalogueExchangeSettings settings;
        settings.connectAttempts = 1;
        settings.stop = &stop_;
        settings.isi = isi_;
        settings.xfer = xfer_;
        return exchangeCatalogue(cat_, record_, operation, settings).ok;
    }

    CNRTSINFO cat_;
    IsiConnectionParams isi_{};
    XferParams xfer_;
    std::atomic<int> stop_{0};
    int xferAttempts_ = 0;
    // Destroyed in reverse order: the server stops before the simulators it calls.
    std::unique_ptr<nrtssim::SimIsi> isiSim_;
    std::unique_ptr<nrtssim::SimXfer> xferSim_;
    std::unique_ptr<nrtssim::SimServer> server_;
    ServerRecord record_;
};

// The simulated catalogue by ISI (location codes sent empty or as blanks) and by XFER
// (configuration formats 1 and 2).
struct SimCase {
    const char* name;
    int protocol;
    bool blankLocation; // ISI
    int cnfFormat;      // XFER
};

void PrintTo(const SimCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogueLoadSim : public CatalogueLoad, public ::testing::WithParamInterface<SimCase> {
protected:
    void SetUp() override {
        CatalogueLoad::SetUp();
        nrtssim::SimIsiOptions isiOptions;
        isiOptions.blankLocation = GetParam().blankLocation;
        nrtssim::SimXferOptions xferOptions;
        xferOptions.cnfFormat = GetParam().cnfFormat;
        serveSim(GetParam().protocol, isiOptions, xferOptions);
    }
    // What the simulator was asked, one text per request.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        if (GetParam().protocol == PROTOCOL_ISI) {
            for (const nrtssim::SimIsiRequest& r : isiSim_->requests())
                out.push_back(r.kind == nrtssim::SimIsiRequest::kCnf   ? "cnf"
                              : r.kind == nrtssim::SimIsiRequest::kSoh ? "soh"
                                                                       : "data");
        } else {
            for (const nrtssim::SimXferRequest& r : xferSim_->requests())
                out.push_back(r.type == XFER_CNFREQ ? "cnf" : "other");
        }
        return out;
    }
};

TEST_P(CatalogueLoadSim, LoadReplacesTheCatalogueByTheServersStreams) {
    cat_.AddChannel("OLD", "BHZ", "  ", 20, true, 1);
    cat_.AddChannel("PAR1", "BHZ", "  ", 1, true, 1);
    ASSERT_TRUE(exchange(CatalogueOperation::Load));
    EXPECT_THAT(describe(cat_), ElementsAreArray(kSimCatalogue));
    // 12500 us is exactly 80 samples per second, not 1 / 0.0125f.
    EXPECT_EQ(cat_.FindStation("PAR2")->FindChannel("HNZ", "00")->sps, 80.0);
    EXPECT_THAT(requests(), ElementsAre("cnf"));
}

TEST_P(CatalogueLoadSim, UpdateSetsTheTimesOfTheChannelsHeldAndAddsNothing) {
    cat_.AddChannel("PAR1", "BHZ", "  ", 40, true, 1);
    cat_.AddChannel("PAR2", "HNZ", "00", 80, false, 0);
    cat_.AddChannel("PAR2", "HNZ", "  ", 80, false, 0); // no such stream on the server
    cat_.AddChannel("ZZZ", "BHZ", "  ", 20, false, 1);  // no such station
    cat_.FindStation("PAR2")->FindChannel("HNZ", "  ")->tbeg = 5;
    cat_.FindStation("PAR2")->FindChannel("HNZ", "  ")->tend = 6;
    ASSERT_TRUE(exchange(CatalogueOperation::UpdateTimes));

    const SimChannel* bhz = nrtssim::simFindChannel("PAR1", "BHZ", "");
    const SimChannel* hnz = nrtssim::simFindChannel("PAR2", "HNZ", "00");
    char line1[128];
    char line2[128];
    std::snprintf(line1, sizeof line1, "PAR1* BHZ '  ' 40 1 %.17g %.17g", bhz->time(0),
                  bhz->time(bhz->count - 1));
    std::snprintf(line2, sizeof line2, "PAR2 HNZ '00' 80 0 %.17g %.17g", hnz->time(0),
                  hnz->time(hnz->count - 1));
    EXPECT_THAT(describe(cat_),
                ElementsAre(line1, line2, "PAR2 HNZ '  ' 80 0 5 6", "ZZZ BHZ '  ' 20 1 -1 -1"));
    EXPECT_EQ(bhz->time(0), 1609459200.0);
    EXPECT_THAT(requests(), ElementsAre(GetParam().protocol == PROTOCOL_ISI ? "soh" : "cnf"));
}

TEST_P(CatalogueLoadSim, UpdateOfAnEmptyCatalogueSucceedsAndAddsNothing) {
    ASSERT_TRUE(exchange(CatalogueOperation::UpdateTimes));
    EXPECT_TRUE(cat_.stations.isEmpty());
    EXPECT_EQ(requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Servers, CatalogueLoadSim,
                         ::testing::Values(SimCase{"Isi", PROTOCOL_ISI, false, 1},
                                           SimCase{"IsiBlankLocation", PROTOCOL_ISI, true, 1},
                                           SimCase{"Xfer", PROTOCOL_XFER, false, 1},
                                           SimCase{"XferFormat2", PROTOCOL_XFER, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueLoad, XferRequestIsAConfigurationRequestOfThisProcess) {
    serveSim(PROTOCOL_XFER);
    ASSERT_TRUE(load());
    const nrtssim::SimXferRequest got = xferSim_->requests().at(0);
    ASSERT_TRUE(got.parsed);
    EXPECT_EQ(got.protocol, 1);
    EXPECT_EQ(got.type, 1);
    EXPECT_EQ(got.timeout, 30);
    EXPECT_EQ(got.sndbuf, 16384);
    EXPECT_EQ(got.rcvbuf, 16384);
    EXPECT_EQ(got.clientPid, utilProcessId());
    EXPECT_EQ(got.clientFlag, 1);
}

TEST_F(CatalogueLoad, IsiRatesFollowTheSampleIntervalAndTheFirstListingWins) {
    serve(isiCnfAnswer({
              cnfEntry("F20", "BHZ", "", 20, 1),
              cnfEntry("F-10", "BHZ", "", -10, 1),
              cnfEntry("F0", "BHZ", "", 0, 1),
              cnfEntry("F10", "BHZ", "", 10, 2),
              cnfEntry("F1", "BHZ", "", 1, -10),
              cnfEntry("F-1", "BHZ", "", -1, 5),
              cnfEntry("F40", "BHZ", "", 40, 1),
              cnfEntry("F80", "HNZ", "00", 80, 1),
              cnfEntry("DUP", "BHZ", "", 20, 1),
              cnfEntry("DUP", "BHZ", "  ", 40, 1), // the same stream with a blank location
              cnfEntry("DUP", "BHZ", "00", 1, 1),
              cnfEntry("DUP", "BHZ", "00", 100, 1),
          }),
          PROTOCOL_ISI);
    ASSERT_TRUE(load());
    EXPECT_THAT(describe(cat_),
                ElementsAre("DUP BHZ '  ' 20 0 -1 -1", "DUP BHZ '00' 1 0 -1 -1",
                            "F-1 BHZ '  ' 5 0 -1 -1", "F-10 BHZ '  ' 0.10000000000000001 0 -1 -1",
                            "F0 BHZ '  ' 0 0 -1 -1", "F1 BHZ '  ' 0.10000000000000001 0 -1 -1",
                            "F10 BHZ '  ' 5 0 -1 -1", "F20 BHZ '  ' 20 0 -1 -1",
                            "F40 BHZ '  ' 40 0 -1 -1", "F80 HNZ '00' 80 0 -1 -1"));
}

TEST_F(CatalogueLoad, XferNamesSplitIntoChannelAndLocationAndRatesComeFromTheExactInterval) {
    SimStation anmo = nrtssim::simCatalogue().front();
    anmo.name = "ANMO";
    anmo.channels = {xferChannel("BHZ", "", 25000), xferChannel("BHZ", "00", 12500),
                     xferChannel("BHZ", "", 50000), // listed twice: the first wins
                     xferChannel("LHZ", "", 1000000), xferChannel("HHZ", "", 0)};
    SimStation anmoAgain = anmo; // a station listed twice keeps every channel once
    anmoAgain.channels = {xferChannel("BHN", "", 25000), xferChannel("BHZ", "00", 10000)};
    SimStation tuc = anmo;
    tuc.name = "TUC";
    tuc.channels = {xferChannel("BHZ", "10", 12500)};
    serve(xferAnswer(nrtssim::simXferConfigBody({tuc, anmo, anmoAgain}, 1)), PROTOCOL_XFER);
    ASSERT_TRUE(load());
    EXPECT_THAT(describe(cat_), ElementsAre("ANMO BHN '  ' 40 0 -1 -1", "ANMO BHZ '  ' 40 0 -1 -1",
                                            "ANMO BHZ '00' 80 0 -1 -1", "ANMO HHZ '  ' 0 0 -1 -1",
                                            "ANMO LHZ '  ' 1 0 -1 -1", "TUC BHZ '10' 80 0 -1 -1"));
}

TEST_F(CatalogueLoad, AnotherProtocolDoesNothingAndSucceeds) {
    cat_.AddChannel("KEEP", "BHZ", "00", 20, true, 1);
    useServer(closedPort(), 2);
    EXPECT_TRUE(load());
    EXPECT_TRUE(update());
    EXPECT_THAT(describe(cat_), ElementsAre("KEEP* BHZ '00' 20 1 -1 -1"));
}

// Requests that fail: the catalogue keeps every station, channel, rate, flag and time.
enum class Failure {
    kRefused,     // nobody listens
    kServerError, // ISI: "not supported"; XFER: break code 6, server busy
    kBadAnswer,   // the answer ends early (ISI) or does not decode (XFER)
};

struct FailureCase {
    const char* name;
    int protocol;
    Failure failure;
    int error; // errno (ISI) or xferErrno (XFER) left by the failure, 0: not checked
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogueLoadFailure : public CatalogueLoad,
                             public ::testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override {
        CatalogueLoad::SetUp();
        const FailureCase& c = GetParam();
        cat_.AddChannel("KEEP", "BHZ", "00", 20, true, 1);
        cat_.AddChannel("PAR1", "BHZ", "  ", 7, false, 0);
        for (CNRTSSTAINFO* s : cat_.stations) {
            s->channels.front()->tbeg = 100;
            s->channels.front()->tend = 200;
        }
        before_ = describe(cat_);
        if (c.failure == Failure::kRefused)
            useServer(closedPort(), c.protocol);
        else if (c.failure == Failure::kServerError)
            serveServerError(c.protocol);
        else
            serveBadAnswer(c.protocol);
    }
    void serveServerError(int protocol) {
        nrtssim::SimIsiOptions isiOptions;
        isiOptions.faults.assign(2, {nrtssim::SimIsiFault::kNotSupported, 0, 0});
        nrtssim::SimXferOptions xferOptions;
        xferOptions.faults.assign(2, {nrtssim::SimXferFault::kRefuse, XFER_EBUSY});
        serveSim(protocol, isiOptions, xferOptions);
    }
    void serveBadAnswer(int protocol) {
        if (protocol == PROTOCOL_XFER) {
            nrtssim::XferBytes body = nrtssim::simXferConfigBody(nrtssim::simCatalogue(), 1);
            body.resize(body.size() - 10); // the last channel runs past the message
            serve(xferAnswer(body), protocol);
            return;
        }
        // One entry, then the connection ends before the list does.
        nrtssim::Script script;
        script.handshake().readFrames(1).send(cnfFrame(cnfEntry("NEW", "BHZ", "", 20, 1))).close();
        serve(nrtssim::scriptedHandler({script}, std::make_shared<nrtssim::SessionRecord>()),
              protocol);
    }
    void expectError() const {
        if (GetParam().error != 0) {
            EXPECT_EQ(GetParam().protocol == PROTOCOL_ISI ? errno : xferErrno, GetParam().error);
        }
    }

    std::vector<std::string> before_;
};

TEST_P(CatalogueLoadFailure, LeavesTheCatalogueUntouched) {
    EXPECT_FALSE(load());
    expectError();
    EXPECT_EQ(describe(cat_), before_);
    stop_ = 0;
    xferAttempts_ = 0;
    EXPECT_FALSE(update());
    expectError();
    EXPECT_EQ(describe(cat_), before_);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, CatalogueLoadFailure,
    ::testing::Values(
        FailureCase{"IsiRefused", PROTOCOL_ISI, Failure::kRefused, ECONNREFUSED},
        FailureCase{"IsiNotSupported", PROTOCOL_ISI, Failure::kServerError, EOPNOTSUPP},
        FailureCase{"IsiListCutShort", PROTOCOL_ISI, Failure::kBadAnswer, 0},
        // Refused connections are retried on the shortened schedule until the stop flag.
        FailureCase{"XferRefused", PROTOCOL_XFER, Failure::kRefused, XFER_ECANCELED},
        FailureCase{"XferServerBusy", PROTOCOL_XFER, Failure::kServerError, XFER_EBUSY},
        FailureCase{"XferAnswerCutShort", PROTOCOL_XFER, Failure::kBadAnswer, XFER_EINVAL}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the ISI client's retry delays and raises the stop flag at the third.
void countIsiDelay(void* context, const char* message) {
    auto* counter = static_cast<std::pair<int*, std::atomic<int>*>*>(context);
    if (std::strstr(message, "delay 1 msec") != nullptr && ++*counter->first == 3)
        *counter->second = 1;
}

TEST_F(CatalogueLoad, RefusedConnectionsAreRetriedUntilTheCallerStops) {
    LogioHandle log{};
    ASSERT_TRUE(logioInit(&log, nullptr, countIsiDelay, nullptr));
    logioSetThreshold(&log, LOG_DEBUG);
    int isiDelays = 0;
    std::pair<int*, std::atomic<int>*> context{&isiDelays, &stop_};
    log.callbackContext = &context;
    isi_.logger = &log;
    isi_.attributes.retry = 1;
    isi_.attributes.retryDelay = 1;
    isi_.cancel = &stop_;

    useServer(closedPort(), PROTOCOL_ISI);
    EXPECT_FALSE(load());
    EXPECT_EQ(errno, ECANCELED);
    EXPECT_EQ(isiDelays, 3);

    stop_ = 0;
    useServer(closedPort(), PROTOCOL_XFER);
    EXPECT_FALSE(load());
    EXPECT_EQ(xferErrno, XFER_ECANCELED);
    EXPECT_EQ(xferAttempts_, 3);
}

} // namespace
