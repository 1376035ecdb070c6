// The simulated server's ISI payloads.
#include "tools/nrtssim/SimIsiWire.h"

#include "tools/nrtssim/ByteWriter.h"
#include "tools/nrtssim/GenericTsBuilder.h"

#include <cstring>

namespace nrtssim {

namespace {

// Reads and writes the byte layouts of ISI requests, list entries and data packets. Fields are
// appended strictly in wire order, so the order of the append calls is the format, and the offsets
// in parseSimIsiTwind must agree with simIsiTwindPayload. The entries share one name layout of 7 +
// 3 + 2 = 12 bytes, and simIsiLocation decides how a missing location is sent.
constexpr size_t kNameLen = 12;
// The name and two 8-byte reals: 12 + 8 + 8.
constexpr size_t kTwindLen = 28;

double readReal64(const Bytes& bytes, size_t offset) {
    // The high word comes first; memcpy then reinterprets the 64 bits as a double without
    // converting the number.
    uint64_t bits =
        static_cast<uint64_t>(readU32(bytes, offset)) << 32 | readU32(bytes, offset + 4);
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string readText(const Bytes& bytes, size_t offset, size_t width) {
    // A text that fills its field has no zero byte, so width ends the loop. The caller must have
    // checked that the field lies within bytes.
    std::string text;
    for (size_t i = 0; i < width && bytes[offset + i] != 0; ++i)
        text.push_back(static_cast<char>(bytes[offset + i]));
    return text;
}

void appendName(Bytes* out, const std::string& sta, const std::string& chn,
                const std::string& loc) {
    appendText(out, sta, 7);
    appendText(out, chn, 3);
    appendText(out, loc, 2);
}

int16_t rateFactor(const SimChannel& channel) {
    // Whole samples per second, the fraction dropped: an interval of 10000 us gives 100.
    return static_cast<int16_t>(1000000 / channel.intervalUs);
}

} // namespace

bool parseSimIsiTwind(const Bytes& payload, SimIsiTwind* out) {
    // The reads below rely on this length; bytes beyond the 28 are ignored.
    if (payload.size() < kTwindLen)
        return false;
    out->name.sta = readText(payload, 0, 7);
    out->name.chn = readText(payload, 7, 3);
    out->name.loc = readText(payload, 10, 2);
    out->beg = readReal64(payload, kNameLen);
    out->end = readReal64(payload, kNameLen + 8);
    return true;
}

Bytes simIsiTwindPayload(const SimIsiTwind& entry) {
    Bytes out;
    appendName(&out, entry.name.sta, entry.name.chn, entry.name.loc);
    appendReal64(&out, entry.beg);
    appendReal64(&out, entry.end);
    return out;
}

std::string simIsiLocation(const SimChannel& channel, bool blankLocation) {
    if (!channel.loc.empty())
        return channel.loc;
    return blankLocation ? "  " : "";
}

Bytes simIsiSohEntry(const SimStation& station, const SimChannel& channel, bool blankLocation) {
    Bytes out;
    appendName(&out, station.name, channel.chn, simIsiLocation(channel, blankLocation));
    // The fields add up to 12 + 8 + 2 + 8 + 2 + 8 + 4 + 4 = 48 bytes.
    appendReal64(&out, channel.time(0));
    appendU16(&out, 0);
    appendReal64(&out, channel.time(channel.count - 1));
    appendU16(&out, 0);
    appendReal64(&out, channel.rate());
    appendU32(&out, static_cast<uint32_t>(channel.count));
    appendU32(&out, static_cast<uint32_t>(channel.gaps.size()));
    return out;
}

Bytes simIsiCnfEntry(const SimStation& station, const SimChannel& channel, bool blankLocation) {
    Bytes out;
    appendName(&out, station.name, channel.chn, simIsiLocation(channel, blankLocation));
    appendU16(&out, static_cast<uint16_t>(rateFactor(channel)));
    appendU16(&out, 1);
    // Gives eight different words that a reader can recompute from the interval: 10000 is 0x2710,
    // so word 0 is 0x00002710 and word 1 is 0x01012611.
    for (uint32_t word = 0; word < 8; ++word)
        appendU32(&out, static_cast<uint32_t>(channel.intervalUs) ^ (0x01010101u * word));
    appendText(&out, channel.instype, 7);
    return out;
}

Bytes simIsiPacket(const SimStation& station, const SimChannel& channel, int64_t first, int n,
                   uint32_t compress, bool blankLocation, const SimIsiHeaderLie& lie) {
    GenericTsFields fields;
    fields.sta = station.name;
    fields.chn = channel.chn;
    fields.loc = simIsiLocation(channel, blankLocation);
    fields.factor = static_cast<int16_t>(rateFactor(channel) * lie.rateTimes);
    fields.multiplier = 1;
    fields.tofs = channel.time(first) + lie.shiftSeconds;
    fields.tols = channel.time(first + n - 1) + lie.shiftSeconds;
    // The span shrinks as the rate grows: 100 samples at 100 per second span 0.99 s, and with
    // rateTimes 2 the header says 200 per second and 0.495 s.
    if (lie.rateTimes != 1)
        fields.tols = fields.tofs + (fields.tols - fields.tofs) / lie.rateTimes;
    if (compress == kIsiCompNone) {
        std::vector<int64_t> samples;
        for (int64_t i = first; i < first + n; ++i)
            samples.push_back(simSampleValue(station, channel, i));
        return bigEndianGenericTs(fields, samples, channel.wordSize);
    }
    // Every compress value other than kIsiCompNone ends up here, and the channel's word size plays
    // no part.
    std::vector<int32_t> samples;
    for (int64_t i = first; i < first + n; ++i)
        samples.push_back(simSampleValue(station, channel, i));
    return idacmpGenericTs(fields, samples);
}

} // namespace nrtssim
