/*
 * Runs a SeedLink server on a ring in the test's own folder. start opens the ring, declares the
 * stations and puts the server on it; append then writes records to the ring and readData collects
 * them from a client. Records can be appended only between start and stop.
 */
#include "tests/seedlink/SlServerFixture.h"

#include <cerrno>
#include <cstring>

SlServerFixture::SlServerFixture()
    : streams_{{"BHZ", {"PAR1", "BHZ", ""}},
               {"BHZ10", {"PAR2", "BHZ", "10"}},
               {"HHZ00", {"PAR1", "HHZ", "00"}}} {}

SlServerFixture::~SlServerFixture() {
    stop();
}

void SlServerFixture::start(SlServerParams params) {
    SlRingParams ring;
    ring.folder = folder_.path() + "/ring";
    ring.logger = log_.handle();
    ring_ = slRingOpen(ring);
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
    // failure.
    ASSERT_NE(ring_, nullptr) << std::strerror(errno);
    slRingDeclare(ring_, "XX", "PAR1");
    slRingDeclare(ring_, "XX", "PAR2");
    params.host = "127.0.0.1";
    params.port = port_;
    params.info.software = "Parvane 1.0";
    params.info.organization = "Parvane tests";
    params.logger = log_.handle();
    server_ = slServerStart(params, ring_);
    ASSERT_NE(server_, nullptr) << std::strerror(errno);
    // Kept across stop, so that a later start asks for the same port.
    port_ = slServerPort(server_);
}

void SlServerFixture::stop() {
    // The server works on the ring, so it goes first. The destructor calls stop again, hence the
    // pointers are cleared.
    slServerStop(server_);
    server_ = nullptr;
    slRingClose(ring_);
    ring_ = nullptr;
}

std::vector<testsupport::SimRecord> SlServerFixture::append(const std::string& stream,
                                                            size_t count) {
    return appendRecords(ring_, &streams_.at(stream), count);
}

std::vector<testsupport::SlReceived>
SlServerFixture::readData(testsupport::SeedLinkTestClient& client, size_t n) {
    std::vector<testsupport::SlReceived> out;
    while (out.size() < n) {
        testsupport::SlReceived r;
        if (!client.read(&r)) {
            ADD_FAILURE() << "only " << out.size() << " of " << n << " packets arrived";
            return out;
        }
        // INFO packets do not count towards n.
        if (r.kind == testsupport::SlReceived::Info)
            continue;
        if (r.kind != testsupport::SlReceived::Data) {
            ADD_FAILURE() << "END after " << out.size() << " of " << n << " packets";
            return out;
        }
        checkSimRecord(r.record);
        out.push_back(r);
    }
    return out;
}

std::string SlServerFixture::streamOf(const testsupport::SlReceived& packet) {
    testsupport::SlDecoded d;
    testsupport::slDecode(packet.record, &d);
    // Gives "PAR2.BHZ.10"; an empty location leaves the last dot, as in "PAR1.BHZ.".
    return d.station + "." + d.channel + "." + d.location;
}
