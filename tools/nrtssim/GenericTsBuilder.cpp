/*
 * Builds packets by writing header fields in wire order and appending the sample data. The two
 * sample builders take the fields by value, overwrite those that describe the data and pass the
 * result to encodeGenericTs. The caller's other settings, a false nbytes among them, go out as
 * given.
 */
#include "tools/nrtssim/GenericTsBuilder.h"
#include "tools/nrtssim/ByteWriter.h"
#include "tools/nrtssim/IdaCompress.h"

namespace nrtssim {

namespace {

// The data type code of integers of width bytes (0, undefined, for other widths).
uint8_t integerType(int width) {
    switch (width) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 4;
    default:
        return 0;
    }
}

} // namespace

// The order of the appends is the wire layout. The widths add up to 64 bytes: 12 of text, 4 of
// rate, 20 of times and status, 16 auxiliary, 8 of counts and 4 one-byte codes.
std::vector<uint8_t> encodeGenericTs(const GenericTsFields& f, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    appendText(&out, f.sta, 7);
    appendText(&out, f.chn, 3);
    appendText(&out, f.loc, 2);
    appendU16(&out, static_cast<uint16_t>(f.factor));
    appendU16(&out, static_cast<uint16_t>(f.multiplier));
    appendReal64(&out, f.tofs);
    appendU16(&out, f.tofsStatus);
    appendReal64(&out, f.tols);
    appendU16(&out, f.tolsStatus);
    out.insert(out.end(), f.auxBytes.begin(), f.auxBytes.end());
    appendReal64(&out, f.auxReal);
    appendU32(&out, f.auxWord);
    appendU32(&out, f.nsamp);
    appendU32(&out, f.nbytes.value_or(static_cast<uint32_t>(data.size())));
    out.push_back(f.comp);
    out.push_back(f.type);
    out.push_back(f.order);
    out.push_back(f.size);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> idacmpGenericTs(GenericTsFields fields, const std::vector<int32_t>& samples) {
    fields.comp = 2;
    fields.type = 3;
    fields.size = 4;
    fields.nsamp = static_cast<uint32_t>(samples.size());
    return encodeGenericTs(fields, idaCompress32(samples.data(), samples.size()));
}

std::vector<uint8_t> bigEndianGenericTs(GenericTsFields fields, const std::vector<int64_t>& samples,
                                        int width) {
    fields.comp = 1;
    fields.type = integerType(width);
    fields.order = 1;
    fields.size = static_cast<uint8_t>(width);
    fields.nsamp = static_cast<uint32_t>(samples.size());
    std::vector<uint8_t> data;
    // Negative samples keep their two's complement form when cut: -2 at width 2 becomes FF FE.
    for (int64_t sample : samples)
        appendBigEndian(&data, static_cast<uint64_t>(sample), width);
    return encodeGenericTs(fields, data);
}

} // namespace nrtssim
