// Encoding the simulated server's XFER messages and parsing the requests it receives.
#include "tools/nrtssim/SimXferWire.h"

#include "tools/nrtssim/IdaCompress.h"

#include <cmath>

namespace nrtssim {

namespace {

void put16(XferBytes& out, int32_t v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

void put32(XferBytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
    }
}

void putS32(XferBytes& out, int64_t v) {
    put32(out, static_cast<uint32_t>(v));
}

void putName(XferBytes& out, const std::string& name) {
    for (size_t k = 0; k < 8; ++k) {
        out.push_back(k < name.size() && k < 7 ? static_cast<uint8_t>(name[k]) : 0);
    }
}

// Seconds and microseconds of a time in microseconds since 1970.
void putTime(XferBytes& out, int64_t us) {
    const int64_t sec = us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
    putS32(out, sec);
    put32(out, static_cast<uint32_t>(us - sec * 1000000));
}

int32_t scaled(double v, double factor) {
    return static_cast<int32_t>(std::lround(v * factor));
}

void putChannel(XferBytes& out, const SimChannel& c, int format) {
    putName(out, c.name());
    putName(out, c.instype);
    put16(out, c.wordSize);
    put32(out, kSimXferOrder);
    putS32(out, c.intervalUs);
    putS32(out, kSimXferCalibFactor);
    putS32(out, scaled(c.calib, kSimXferCalibFactor));
    putS32(out, scaled(c.calper, 100000.0));
    putS32(out, scaled(c.vang, 1000000.0));
    putS32(out, scaled(c.hang, 1000000.0));
    putTime(out, c.beginUs);
    putTime(out, c.endUs());
    if (format == 2) {
        put16(out, 1);
        put16(out, 64);
        put16(out, 960);
        putS32(out, 1000);
        putS32(out, 0);
        putS32(out, 5);
    }
}

// Samples [first, first + n) as the channel's words, big-endian, or IDA-compressed.
XferBytes sampleData(const SimStation& s, const SimChannel& c, int64_t first, int n, int comp,
                     int wordSize) {
    std::vector<int32_t> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        values[static_cast<size_t>(i)] = simSampleValue(s, c, first + i);
    }
    if (comp != 0 && wordSize == 2) {
        const std::vector<int16_t> narrow(values.begin(), values.end());
        return idaCompress16(narrow.data(), narrow.size());
    }
    if (comp != 0) {
        return idaCompress32(values.data(), values.size());
    }
    XferBytes out;
    for (int32_t v : values) {
        if (wordSize == 2) {
            put16(out, v);
        } else {
            put32(out, static_cast<uint32_t>(v));
        }
    }
    return out;
}

// Reads big-endian fields of a request body; a read past the end marks the reader failed.
class Reader {
public:
    explicit Reader(const XferBytes& b) : b_(b) {}
    bool ok() const { return ok_; }
    uint32_t u(size_t n) {
        if (!ok_ || b_.size() - pos_ < n) {
            ok_ = false;
            return 0;
        }
        uint32_t v = 0;
        for (size_t k = 0; k < n; ++k) {
            v = (v << 8) | b_[pos_++];
        }
        return v;
    }
    int16_t s16() { return static_cast<int16_t>(u(2)); }
    int32_t s32() { return static_cast<int32_t>(u(4)); }
    int64_t timeUs() {
        const int64_t sec = s32();
        return sec * 1000000 + u(4);
    }
    std::string name() {
        std::string n;
        bool terminated = false;
        for (int k = 0; k < 8; ++k) {
            const char c = static_cast<char>(u(1));
            terminated = terminated || c == '\0';
            if (!terminated) {
                n += c;
            }
        }
        return n;
    }

private:
    const XferBytes& b_;
    size_t pos_ = 0;
    bool ok_ = true;
};

void parseWaveform(Reader& r, SimXferRequest& req) {
    req.format = r.s16();
    req.compress = r.s16();
    req.option = r.s16();
    const int nsta = r.s16();
    for (int i = 0; i < nsta && r.ok(); ++i) {
        SimXferStationRequest sta;
        sta.name = r.name();
        const int nchn = r.s16();
        for (int k = 0; k < nchn && r.ok(); ++k) {
            SimXferChannelRequest chn;
            chn.name = r.name();
            chn.begUs = r.timeUs();
            chn.endUs = r.timeUs();
            sta.channels.push_back(chn);
        }
        req.stations.push_back(sta);
    }
}

} // namespace

XferBytes simXferConfigBody(const std::vector<SimStation>& stations, int format, int32_t reserved) {
    XferBytes out;
    put16(out, format);
    putS32(out, reserved);
    put16(out, static_cast<int32_t>(stations.size()));
    for (const SimStation& s : stations) {
        putName(out, s.name);
        putS32(out, scaled(s.lat, 1000000.0));
        putS32(out, scaled(s.lon, 1000000.0));
        putS32(out, scaled(s.elev, 1000000.0));
        putS32(out, scaled(s.depth, 1000000.0));
        put16(out, static_cast<int32_t>(s.channels.size()));
        for (const SimChannel& c : s.channels) {
            putChannel(out, c, format);
        }
    }
    return out;
}

XferBytes simXferGen1Body(const SimStation& station, const SimChannel& channel, int sta, int chn,
                          int64_t first, int n, int comp) {
    const XferBytes data = sampleData(station, channel, first, n, comp, channel.wordSize);
    XferBytes out;
    put16(out, 1);
    put16(out, sta);
    put16(out, chn);
    putTime(out, channel.timeUs(first));
    put16(out, 0);
    put16(out, comp);
    putS32(out, n);
    putS32(out, static_cast<int64_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

XferBytes simIda10Packet(const SimStation& station, const SimChannel& channel, int64_t first, int n,
                         int comp) {
    XferBytes out = {'T', 'S', 10, 0};
    putName(out, station.name);
    putName(out, channel.name());
    putTime(out, channel.timeUs(first));
    putS32(out, channel.intervalUs);
    out.resize(58, 0);
    put16(out, n);
    out.resize(64, 0);
    const XferBytes data = sampleData(station, channel, first, n, comp, 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

XferBytes simXferIdaBody(int rev, int comp, const XferBytes& packet) {
    XferBytes out;
    put16(out, 4);
    put16(out, rev);
    put16(out, comp);
    putS32(out, static_cast<int64_t>(packet.size()));
    out.insert(out.end(), packet.begin(), packet.end());
    return out;
}

SimXferRequest simXferParseRequest(const XferBytes& body) {
    SimXferRequest req;
    Reader r(body);
    req.protocol = r.s16();
    req.type = r.s32();
    req.timeout = r.s16();
    req.sndbuf = r.s32();
    req.rcvbuf = r.s32();
    req.clientPid = r.s32();
    req.clientFlag = r.s16();
    if (req.type == 2) {
        parseWaveform(r, req);
    }
    req.parsed = r.ok();
    return req;
}

} // namespace nrtssim
