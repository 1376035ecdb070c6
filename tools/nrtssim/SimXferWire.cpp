// Encoding the simulated server's XFER messages and parsing the requests it receives.
#include "tools/nrtssim/SimXferWire.h"

#include "tools/nrtssim/ByteWriter.h"
#include "tools/nrtssim/IdaCompress.h"

#include <cmath>

namespace nrtssim {

namespace {

// A name field: up to 7 characters, always NUL-terminated within its 8 bytes.
void putName(XferBytes& out, const std::string& name) {
    // Cuts a longer name without an error, so two names that share their first 7 characters become
    // the same on the wire.
    appendText(&out, name.substr(0, 7), 8);
}

// Seconds and microseconds of a time in microseconds since 1970.
void putTime(XferBytes& out, int64_t us) {
    // Rounds down rather than toward zero, so the microseconds stay within 0..999999 for times
    // before 1970 too: us = -1 gives sec = -1 and 999999 microseconds, where plain division would
    // give 0 and -1.
    const int64_t sec = us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
    appendU32(&out, static_cast<uint32_t>(sec));
    appendU32(&out, static_cast<uint32_t>(us - sec * 1000000));
}

// Rounds to the nearest unit, because a cast alone would cut 0.29 * 100 to 28. The product has to
// fit 32 bits: with a factor of 1000000, v must stay within about 2147 either way.
int32_t scaled(double v, double factor) {
    return static_cast<int32_t>(std::lround(v * factor));
}

// The order and widths of these calls are the layout itself. They add up to 62 bytes, and the
// block for format 2 adds 18 more to make 80; any other format value gets the short form.
void putChannel(XferBytes& out, const SimChannel& c, int format) {
    putName(out, c.name());
    putName(out, c.instype);
    appendU16(&out, static_cast<uint16_t>(c.wordSize));
    appendU32(&out, kSimXferOrder);
    appendU32(&out, static_cast<uint32_t>(c.intervalUs));
    appendU32(&out, static_cast<uint32_t>(kSimXferCalibFactor));
    appendU32(&out, static_cast<uint32_t>(scaled(c.calib, kSimXferCalibFactor)));
    appendU32(&out, static_cast<uint32_t>(scaled(c.calper, 100000.0)));
    appendU32(&out, static_cast<uint32_t>(scaled(c.vang, 1000000.0)));
    appendU32(&out, static_cast<uint32_t>(scaled(c.hang, 1000000.0)));
    putTime(out, c.beginUs);
    putTime(out, c.endUs());
    if (format == 2) {
        appendU16(&out, 1);
        appendU16(&out, 64);
        appendU16(&out, 960);
        appendU32(&out, 1000);
        appendU32(&out, 0);
        appendU32(&out, 5);
    }
}

// Samples [first, first + n) as the channel's words, big-endian, or IDA-compressed.
XferBytes sampleData(const SimStation& s, const SimChannel& c, int64_t first, int n, int comp,
                     int wordSize) {
    // n must not be negative, as the cast to size_t would turn it into an enormous length.
    std::vector<int32_t> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        values[static_cast<size_t>(i)] = simSampleValue(s, c, first + i);
    }
    // Word size 2 is the only special case, here and in the plain loop below: any other size is
    // encoded as 32-bit words.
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
            appendU16(&out, static_cast<uint16_t>(v));
        } else {
            appendU32(&out, static_cast<uint32_t>(v));
        }
    }
    return out;
}

// Reads big-endian fields of a request body; a read past the end marks the reader failed.
class Reader {
public:
    // Keeps a reference and no copy, so the body must outlive the reader.
    explicit Reader(const XferBytes& b) : b_(b) {}
    bool ok() const { return ok_; }
    uint32_t u(size_t n) {
        // pos_ never passes the end, so the subtraction cannot wrap. A failure sticks: later reads
        // return 0 and consume nothing, which lets a caller read a run of fields and test ok()
        // once at the end.
        if (!ok_ || b_.size() - pos_ < n) {
            ok_ = false;
            return 0;
        }
        uint32_t v = 0;
        for (size_t k = 0; k < n; ++k) {
            // Shifts in one byte at a time, most significant first: 0x01 then 0x02 gives 0x0102,
            // or 258. More than 4 bytes would push the first ones out.
            v = (v << 8) | b_[pos_++];
        }
        return v;
    }
    int16_t s16() { return static_cast<int16_t>(u(2)); }
    int32_t s32() { return static_cast<int32_t>(u(4)); }
    int64_t timeUs() {
        // Read in a statement of its own because the operands of one expression may be evaluated
        // in either order, which could swap the two fields. Being 64-bit, it also keeps the
        // product below from overflowing.
        const int64_t sec = s32();
        return sec * 1000000 + u(4);
    }
    std::string name() {
        std::string n;
        bool terminated = false;
        // Consumes all 8 bytes even after the terminator, so that the next field starts in the
        // right place. A field without a NUL gives an 8-character name.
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
    // Testing ok() stops a large count from looping on after a short body has run out; a negative
    // count gives no entries. The entry being read at the failure is still stored, with zeros or
    // empty names for what could not be read.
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

// The body opens with 8 bytes and each station adds 26 before its channels, so one station with
// two format-1 channels takes 8 + 26 + 2 * 62 = 158 bytes. Both counts are 16-bit.
XferBytes simXferConfigBody(const std::vector<SimStation>& stations, int format, int32_t reserved) {
    XferBytes out;
    appendU16(&out, static_cast<uint16_t>(format));
    appendU32(&out, static_cast<uint32_t>(reserved));
    appendU16(&out, static_cast<uint16_t>(stations.size()));
    for (const SimStation& s : stations) {
        putName(out, s.name);
        appendU32(&out, static_cast<uint32_t>(scaled(s.lat, 1000000.0)));
        appendU32(&out, static_cast<uint32_t>(scaled(s.lon, 1000000.0)));
        appendU32(&out, static_cast<uint32_t>(scaled(s.elev, 1000000.0)));
        appendU32(&out, static_cast<uint32_t>(scaled(s.depth, 1000000.0)));
        appendU16(&out, static_cast<uint16_t>(s.channels.size()));
        for (const SimChannel& c : s.channels) {
            putChannel(out, c, format);
        }
    }
    return out;
}

XferBytes simXferGen1Body(const SimStation& station, const SimChannel& channel, int sta, int chn,
                          int64_t first, int n, int comp) {
    // Encoded before the header is written, because the header carries the encoded length as well
    // as the sample count: 100 uncompressed 16-bit samples give n = 100 and 200 bytes.
    const XferBytes data = sampleData(station, channel, first, n, comp, channel.wordSize);
    XferBytes out;
    appendU16(&out, 1);
    appendU16(&out, static_cast<uint16_t>(sta));
    appendU16(&out, static_cast<uint16_t>(chn));
    putTime(out, channel.timeUs(first));
    appendU16(&out, 0);
    appendU16(&out, static_cast<uint16_t>(comp));
    appendU32(&out, static_cast<uint32_t>(n));
    appendU32(&out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

XferBytes simIda10Packet(const SimStation& station, const SimChannel& channel, int64_t first, int n,
                         int comp) {
    XferBytes out = {'T', 'S', 10, 0};
    putName(out, station.name);
    putName(out, channel.name());
    putTime(out, channel.timeUs(first));
    appendU32(&out, static_cast<uint32_t>(channel.intervalUs));
    // Zero-fills from the end of the interval, byte 32, up to the count at 58; the next resize
    // does the same up to the samples at 64.
    out.resize(58, 0);
    appendU16(&out, static_cast<uint16_t>(n));
    out.resize(64, 0);
    // The fixed 4 overrides the channel's own word size, so a 16-bit channel is sent as 32-bit
    // samples here.
    const XferBytes data = sampleData(station, channel, first, n, comp, 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Writes rev and comp as given, without comparing them to the packet, so the caller must pass the
// values the packet was built with.
XferBytes simXferIdaBody(int rev, int comp, const XferBytes& packet) {
    XferBytes out;
    appendU16(&out, 4);
    appendU16(&out, static_cast<uint16_t>(rev));
    appendU16(&out, static_cast<uint16_t>(comp));
    appendU32(&out, static_cast<uint32_t>(packet.size()));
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
    // Only type 2 goes on to the waveform fields; other types keep their defaults. Bytes left over
    // after the known fields are ignored, and req.bytes is not filled here.
    if (req.type == 2) {
        parseWaveform(r, req);
    }
    req.parsed = r.ok();
    return req;
}

} // namespace nrtssim
