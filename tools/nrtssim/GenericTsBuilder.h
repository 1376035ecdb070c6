// Generic time-series packets as the simulated server sends them in ISI_FRAME_GENERIC_TS
// frames: the 64-byte header (all integers big-endian, texts zero-filled) and the sample data,
// uncompressed big-endian or IDA-compressed ("idacmp"). Every header field is under the
// caller's control, so that tests can also build packets that lie. Deliberately independent
// of the client library in isi/.
#ifndef PARVANE_TOOLS_NRTSSIM_GENERICTSBUILDER_H
#define PARVANE_TOOLS_NRTSSIM_GENERICTSBUILDER_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nrtssim {

// Header fields of a generic time-series packet.
struct GenericTsFields {
    std::string sta = "KIV"; // written as its first 7 bytes, zero-filled
    std::string chn = "BHZ"; // 3 bytes
    std::string loc = "00";  // 2 bytes
    int16_t factor = 20;
    int16_t multiplier = 1;
    double tofs = 0.0;
    uint16_t tofsStatus = 0;
    double tols = 0.0;
    uint16_t tolsStatus = 0;
    std::array<uint8_t, 4> auxBytes{};
    double auxReal = 0.0;
    uint32_t auxWord = 0;
    uint32_t nsamp = 0;
    std::optional<uint32_t> nbytes; // declared data length; default the data's size
    uint8_t comp = 1;               // 1 uncompressed, 2 idacmp
    uint8_t type = 3;               // 1-4 int8-int64, 5-6 real32-64, 11-18 raw packets
    uint8_t order = 1;              // 0 host order, otherwise big-endian
    uint8_t size = 4;               // bytes per sample
};

// The header followed by data: the payload of one ISI_FRAME_GENERIC_TS frame.
std::vector<uint8_t> encodeGenericTs(const GenericTsFields& fields,
                                     const std::vector<uint8_t>& data);

// An "idacmp" packet of 32-bit samples: comp 2, type 3, size 4, nsamp from samples.
std::vector<uint8_t> idacmpGenericTs(GenericTsFields fields, const std::vector<int32_t>& samples);

// An uncompressed packet of big-endian integers of width bytes (1, 2, 4 or 8; each sample cut
// to that width): comp 1, type int8 to int64, order 1, nsamp from samples.
std::vector<uint8_t> bigEndianGenericTs(GenericTsFields fields, const std::vector<int64_t>& samples,
                                        int width);

} // namespace nrtssim

#endif
