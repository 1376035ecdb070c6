/*
 * Builds requests for the simulated server, runs them and checks what comes back, index by index.
 * Windows become a specifier and then a request, which initiate() sends and frees; readAll() feeds
 * each packet to a SampleTally. The tally turns packet times into sample indices of the
 * simulator's channel and counts them per stream, and expectExactlyOnce() compares those counts
 * with the windows once reading is over. startSim() has to run before params() for the port to be
 * the server's.
 */
#include "isi_client_fixture.h"

#include "tools/nrtssim/SimCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// An empty location and one of blanks only give the same key, so "" and "  " both make "PAR1.BHZ."
// and a packet matches its window whichever form the server sent.
std::string streamKey(const std::string& sta, const std::string& chn, const std::string& loc) {
    const bool none = loc.find_first_not_of(' ') == std::string::npos;
    return sta + "." + chn + "." + (none ? std::string() : loc);
}

// Rounds to the nearest index, because a time held as a double may fall just beside its sample:
// 149999 us after the begin at an interval of 50000 us is 2.99998, hence index 3.
int64_t indexAt(const nrtssim::SimChannel& channel, double t) {
    return std::llround((t * 1.0e6 - static_cast<double>(channel.beginUs)) /
                        static_cast<double>(channel.intervalUs));
}

// Any size other than 2 is read as four bytes. The copy through memcpy avoids an unaligned access
// into the byte data.
int32_t sampleAt(const IsiGenericTs* ts, uint32_t i) {
    if (ts->hdr.desc.size == 2) {
        int16_t value;
        std::memcpy(&value, ts->data + 2 * i, sizeof(value));
        return value;
    }
    int32_t value;
    std::memcpy(&value, ts->data + 4 * i, sizeof(value));
    return value;
}

// A hole is half open: first 200 with count 100 covers 200 to 299.
bool inHole(const std::vector<nrtssim::SimIsiHole>& holes, const std::string& key, int64_t i) {
    return std::any_of(holes.begin(), holes.end(), [&](const nrtssim::SimIsiHole& hole) {
        return streamKey(hole.name.sta, hole.name.chn, hole.name.loc) == key && i >= hole.first &&
               i < hole.first + hole.count;
    });
}

} // namespace

// The result is not limited to the channel's data; expectExactlyOnce() does that itself.
int64_t firstIndexAt(const nrtssim::SimChannel& channel, double t) {
    return channel.firstIndexAtOrAfter(std::llround(t * 1.0e6));
}

// The plus precedes each stream, the first included: kTwo gives "+PAR1.HHZ.00+PAR3.SHZ".
std::string specifier(const std::vector<Window>& windows) {
    std::string text;
    for (const Window& w : windows)
        text += "+" + w.sta + "." + w.chn + (w.loc.empty() ? "" : "." + w.loc);
    return text;
}

// The zero times are overwritten below, entry by entry, which relies on twind keeping the order of
// the specifier. The caller frees the request.
ISI_DATA_REQUEST* buildRequest(const std::vector<Window>& windows, uint32_t compress) {
    ISI_DATA_REQUEST* req = isiAllocSimpleDataRequest(0.0, 0.0, specifier(windows).c_str());
    if (req == nullptr)
        return nullptr;
    for (size_t i = 0; i < windows.size(); ++i) {
        req->twind[i].beg = windows[i].beg;
        req->twind[i].end = windows[i].end;
    }
    return isiSetCompress(isiSetFormat(req, ISI_FORMAT_GENERIC), compress);
}

nrtssim::SimIsiFault simFault(nrtssim::SimIsiFault::Kind kind, int packets, uint32_t code) {
    nrtssim::SimIsiFault fault;
    fault.kind = kind;
    fault.packets = packets;
    fault.code = code;
    return fault;
}

// A failed ASSERT leaves only this method, so the caller reads on and the packet stays uncounted.
void SampleTally::add(const IsiGenericTs* ts) {
    ASSERT_NE(ts, nullptr);
    const IsiGenericTsHeader& hdr = ts->hdr;
    const nrtssim::SimChannel* channel =
        nrtssim::simFindChannel(hdr.name.sta, hdr.name.chn, hdr.name.loc);
    ASSERT_NE(channel, nullptr) << hdr.name.sta << "." << hdr.name.chn << "." << hdr.name.loc;
    ASSERT_EQ(hdr.desc.comp, ISI_COMP_NONE);
    ASSERT_EQ(hdr.desc.order, ISI_ORDER_HOST);
    ASSERT_GE(hdr.nbytes, hdr.nsamp * hdr.desc.size);
    const int64_t first = indexAt(*channel, hdr.tofs.value);
    // Ties the last time to the sample count: 100 samples from index 200 must end at 299.
    EXPECT_EQ(indexAt(*channel, hdr.tols.value), first + hdr.nsamp - 1);
    const std::string key = streamKey(hdr.name.sta, hdr.name.chn, hdr.name.loc);
    std::map<int64_t, int>& counts = counts_[key];
    int wrong = 0;
    for (uint32_t i = 0; i < hdr.nsamp; ++i) {
        // Counted before the value is compared, so a wrong value is reported as wrong and not also
        // as missing.
        ++counts[first + i];
        if (sampleAt(ts, i) !=
            nrtssim::simSampleValue(hdr.name.sta, hdr.name.chn, hdr.name.loc, first + i))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << key << " packet from index " << first;
    ++packets_;
}

// Windows of one stream must not overlap, since each adds its own samples to the expected total.
void SampleTally::expectExactlyOnce(const std::vector<Window>& windows,
                                    const std::vector<nrtssim::SimIsiHole>& holes) const {
    size_t expected = 0;
    for (const Window& w : windows) {
        const nrtssim::SimChannel* channel = nrtssim::simFindChannel(w.sta, w.chn, w.loc);
        ASSERT_NE(channel, nullptr);
        const std::string key = streamKey(w.sta, w.chn, w.loc);
        const int64_t first = std::max<int64_t>(0, firstIndexAt(*channel, w.beg));
        const int64_t last = std::min<int64_t>(
            channel->count - 1, channel->lastIndexAtOrBefore(std::llround(w.end * 1.0e6)));
        auto found = counts_.find(key);
        int missing = 0;
        int repeated = 0;
        for (int64_t i = first; i <= last; ++i) {
            if (!channel->present(i) || inHole(holes, key, i))
                continue;
            ++expected;
            int times = 0;
            if (found != counts_.end() && found->second.count(i) != 0)
                times = found->second.at(i);
            missing += times == 0 ? 1 : 0;
            repeated += times > 1 ? 1 : 0;
        }
        EXPECT_EQ(missing, 0) << key;
        EXPECT_EQ(repeated, 0) << key;
    }
    // The total counts repeats and streams that no window names, so it exposes extras the loop
    // never looks at.
    EXPECT_EQ(samples(), expected) << "samples outside the windows";
}

size_t SampleTally::samples() const {
    size_t n = 0;
    for (const auto& stream : counts_) {
        for (const auto& index : stream.second)
            n += static_cast<size_t>(index.second);
    }
    return n;
}

void IsiClientTest::TearDown() {
    // The server's handler comes from sim_, so sim_ is released last.
    IacpTest::TearDown();
    sim_.reset();
}

void IsiClientTest::startSim(nrtssim::SimIsiOptions options) {
    options.timeoutMs = timeoutMs_;
    server_.reset(); // the port is free for the next server
    // This destroys the previous simulator, another reason why the server using its handler had to
    // go first.
    sim_ = std::make_unique<nrtssim::SimIsi>(std::move(options));
    server_ = std::make_unique<nrtssim::SimServer>(sim_->handler(), serverPort_.port(), 20000);
    ASSERT_TRUE(server_->start());
}

IsiConnectionParams IsiClientTest::params() const {
    IsiConnectionParams p;
    isiInitConnectionParams(&p);
    p.port = server_ ? server_->port() : ISI_DEFAULT_PORT;
    p.attributes = fastAttributes();
    // The cast is needed because this method is const while handle() is called on a non-const log.
    p.logger = const_cast<LogCapture&>(log_).handle();
    p.pauseMsec = kTestPauseMs;
    return p;
}

IsiConnection* IsiClientTest::initiate(const std::vector<Window>& windows, uint32_t compress,
                                       uint32_t policy) {
    return initiate(windows, params(), compress, policy);
}

IsiConnection* IsiClientTest::initiate(const std::vector<Window>& windows,
                                       const IsiConnectionParams& p, uint32_t compress,
                                       uint32_t policy) {
    ISI_DATA_REQUEST* req = buildRequest(windows, compress);
    EXPECT_NE(req, nullptr);
    if (req == nullptr)
        return nullptr;
    req->policy = policy;
    IsiConnection* conn = isiInitiateDataRequest("127.0.0.1", &p, req);
    // Freed whether or not the connection opened; the caller only has the connection to close.
    isiFreeDataRequest(req);
    EXPECT_NE(conn, nullptr);
    return conn;
}

int IsiClientTest::readAll(IsiConnection* conn, SampleTally* tally, int maxReads) {
    int status = ISI_READ_ERROR;
    // The read that reports the end counts too: two packets need maxReads of at least 3.
    for (int n = 0; n < maxReads; ++n) {
        IsiGenericTs* ts = isiReadGenericTS(conn, &status);
        if (status != ISI_READ_PACKET)
            return status;
        tally->add(ts);
    }
    ADD_FAILURE() << "no end after " << maxReads << " reads";
    return status;
}
