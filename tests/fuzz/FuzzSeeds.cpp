/*
 * Builds the seed inputs in memory, one add function for each family of decoders, all appending to
 * the list that generatedSeeds() returns. Encoded payloads become frames with running sequence
 * numbers or length-prefixed bodies, and some seeds get a leading byte or a configuration in
 * front. isiPackets() supplies packets to the IACP, ISI and temporary-file seeds alike, so a
 * change there alters all three. Where a seed needs packets decoded first, a decoding failure
 * aborts the process instead of leaving a poor seed.
 */
#include "tests/fuzz/FuzzSeeds.h"

#include "ida/ida.h"
#include "isi/isi.h"
#include "jobs/TempRecord.h"
#include "tests/fuzz/XferInput.h"
#include "tools/nrtssim/GenericTsBuilder.h"
#include "tools/nrtssim/IacpWire.h"
#include "tools/nrtssim/IdaCompress.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "tools/nrtssim/SimIsiWire.h"
#include "tools/nrtssim/SimXferWire.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {
namespace {

using nrtssim::Bytes;
using nrtssim::OutFrame;

// A frame of type with payload, every other field honest.
OutFrame frame(uint32_t type, Bytes payload = {}) {
    OutFrame out;
    out.type = type;
    out.payload = std::move(payload);
    return out;
}

// Encodes the list as one stream, numbered from 0 in list order. The count starts anew on each
// call, so the frames of one stream belong in one list: two joined results would run 0, 1, 0, 1.
Bytes frames(const std::vector<OutFrame>& list) {
    Bytes bytes;
    uint32_t seqno = 0;
    for (const OutFrame& out : list) {
        const Bytes encoded = nrtssim::encodeFrame(out, seqno++);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
}

// Puts a single byte ahead of the rest. What it selects depends on the target: ida_header seeds
// carry the revision less one, isi_lists seeds 0 for soh and 1 for cnf.
Bytes prefixed(uint8_t first, const Bytes& rest) {
    Bytes bytes;
    bytes.reserve(1 + rest.size());
    bytes.push_back(first);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// A body of three bytes becomes 00 00 00 03 and the body, so several results can be joined and
// still be told apart.
Bytes lengthPrefixed(const Bytes& body) {
    return xferInput(body, {}); // a length and the body, nothing after it
}

const nrtssim::SimStation& station(size_t i) {
    return nrtssim::simCatalogue().at(i);
}

// Packets of the first channels of the catalogue, uncompressed and "idacmp".
std::vector<Bytes> isiPackets() {
    std::vector<Bytes> packets;
    // Each of three stations gives samples 0 to 99 uncompressed and 100 to 199 compressed, six
    // packets in all. The first is uncompressed, and addIacp() takes that one as its data frame.
    // The stations need at least one channel for front().
    for (size_t s = 0; s < 3; ++s) {
        const auto& sta = station(s);
        const auto& chn = sta.channels.front();
        packets.push_back(nrtssim::simIsiPacket(sta, chn, 0, 100, nrtssim::kIsiCompNone, s == 1));
        packets.push_back(nrtssim::simIsiPacket(sta, chn, 100, 100, nrtssim::kIsiCompIda, false));
    }
    return packets;
}

void addIacp(std::vector<Seed>& seeds) {
    const OutFrame data = frame(nrtssim::kIsiGenericTs, isiPackets().front());
    OutFrame signed_ = frame(nrtssim::kIacpHeartbeat);
    signed_.sigId = 7;
    // The signature has the greatest length the protocol constant allows, so this frame tests the
    // upper bound.
    signed_.signature = Bytes(IACP_MAXSIGLEN, 0x5A);
    seeds.push_back(
        {"iacp_frame", "frames",
         prefixed(0xFF, frames({nrtssim::heartbeatFrame(), data, signed_, nrtssim::alertFrame(2),
                                nrtssim::u32Frame(nrtssim::kIsiFormat, 1)}))});
    // The data frame of the seed above under another leading byte. It is a stream of its own here
    // and gets number 0 instead of 1.
    seeds.push_back({"iacp_frame", "small_buffer", prefixed(1, frames({data}))});

    OutFrame reply =
        frame(nrtssim::kIacpHandshake, nrtssim::HandshakeReply::standard(42, 30000).encode());
    seeds.push_back({"iacp_handshake", "standard", frames({reply})});
    nrtssim::HandshakeReply extra = nrtssim::HandshakeReply::standard(42, 1000, 65536, 65536);
    extra.params.push_back({9, 2, {1, 2}});
    // Only the payload changes; the frame type stays. The first seed already holds its own encoded
    // bytes, so reusing reply does not touch it.
    reply.payload = extra.encode();
    seeds.push_back({"iacp_handshake", "unknown_parameter", frames({reply})});
}

void addIsi(std::vector<Seed>& seeds) {
    const std::vector<Bytes> packets = isiPackets();
    for (size_t i = 0; i < packets.size(); ++i)
        seeds.push_back({"isi_generic_ts", "sim" + std::to_string(i), packets[i]});
    nrtssim::GenericTsFields fields;
    // The width goes into the header field and to the encoder, so the two agree. Of the samples, 1
    // and -2 fit in one byte, 300 needs two, and the last two need four.
    for (int width : {1, 2, 4, 8}) {
        fields.size = static_cast<uint8_t>(width);
        seeds.push_back(
            {"isi_generic_ts", "width" + std::to_string(width),
             nrtssim::bigEndianGenericTs(fields, {1, -2, 300, -40000, 5000000}, width)});
    }
    const std::vector<int32_t> samples = {10, 20, -30, 1000000, 5, 6, 7, 8};
    const Bytes compressed = nrtssim::idaCompress32(samples.data(), samples.size());
    for (uint8_t type : {11, 12, 15}) {
        // The compressed data follows a zeroed lead whose length depends on the type: 60 bytes for
        // 11, 64 for 12 and 15.
        Bytes raw(type == 11 ? 60 : 64, 0);
        raw.insert(raw.end(), compressed.begin(), compressed.end());
        // Starts from fresh fields, since the width loop left size at 8.
        fields = nrtssim::GenericTsFields{};
        fields.comp = nrtssim::kIsiCompIda;
        fields.type = type;
        fields.nsamp = static_cast<uint32_t>(samples.size());
        seeds.push_back({"isi_generic_ts", "raw" + std::to_string(type),
                         nrtssim::encodeGenericTs(fields, raw)});
    }

    std::vector<OutFrame> soh, cnf;
    for (size_t s = 0; s < 2; ++s) {
        for (const auto& chn : station(s).channels) {
            soh.push_back(
                frame(nrtssim::kIsiSohEntry, nrtssim::simIsiSohEntry(station(s), chn, s == 1)));
            cnf.push_back(
                frame(nrtssim::kIsiCnfEntry, nrtssim::simIsiCnfEntry(station(s), chn, false)));
        }
    }
    // The heartbeat goes between the first and second entries, so the list reader meets a frame
    // that is no entry before the end frame.
    soh.insert(soh.begin() + 1, nrtssim::heartbeatFrame());
    soh.push_back(frame(nrtssim::kIacpEnd));
    cnf.push_back(frame(nrtssim::kIacpEnd));
    seeds.push_back({"isi_lists", "soh", prefixed(0, frames(soh))});
    seeds.push_back({"isi_lists", "cnf", prefixed(1, frames(cnf))});

    // A request for two streams, its packets (one sent twice), and the end of the request.
    std::vector<OutFrame> read = {nrtssim::u32Frame(nrtssim::kIsiFormat, 1),
                                  nrtssim::u32Frame(nrtssim::kIsiCompress, nrtssim::kIsiCompIda),
                                  nrtssim::u32Frame(nrtssim::kIsiPolicy, 2)};
    // Packets are gathered apart from the request, because both time windows and the end frame
    // must precede the first packet.
    std::vector<OutFrame> data;
    for (size_t s = 0; s < 2; ++s) {
        const auto& sta = station(s);
        const auto& chn = sta.channels.front();
        nrtssim::SimIsiTwind twind{{sta.name, chn.chn, chn.loc}, chn.time(0), chn.time(199)};
        read.push_back(frame(nrtssim::kIsiTwind, nrtssim::simIsiTwindPayload(twind)));
        // The window runs from sample 0 to 199. The packets at 0 and 100 cover it, and the second
        // 100 is the repeat.
        for (int64_t first : {0, 100, 100})
            data.push_back(
                frame(nrtssim::kIsiGenericTs,
                      nrtssim::simIsiPacket(sta, chn, first, 100, nrtssim::kIsiCompIda, false)));
    }
    read.push_back(frame(nrtssim::kIacpEnd));
    // The frames number 0 to 5 for the request (three settings, two windows, the end), 6 to 11 for
    // the packets and 12 for the closing alert.
    read.insert(read.end(), data.begin(), data.end());
    read.push_back(nrtssim::alertFrame(IACP_ALERT_REQUEST_COMPLETE));
    seeds.push_back({"isi_read", "twind", frames(read)});
}

void addIda(std::vector<Seed>& seeds) {
    const auto& sta = station(0);
    const auto& chn = sta.channels.front();
    // The revision byte 9 is revision 10.
    seeds.push_back(
        {"ida_header", "rev10", prefixed(9, nrtssim::simIda10Packet(sta, chn, 0, 200, 0))});
    seeds.push_back({"ida_header", "rev10_compressed",
                     prefixed(9, nrtssim::simIda10Packet(sta, chn, 0, 200, 1))});
    for (uint8_t rev = 1; rev <= 9; ++rev) {
        Bytes record(IDA_RECORD_LEN, 0);
        // Revisions 1 to 4 start with 'D', 5 to 9 with 'A'; the remaining bytes after the second
        // are zero.
        record[0] = rev <= 4 ? 'D' : 'A';
        // The complement is computed as an int and cut back to a byte: 'D' is 0x44 and gives 0xBB,
        // 'A' is 0x41 and gives 0xBE.
        record[1] = static_cast<uint8_t>(~record[0]);
        seeds.push_back({"ida_header", "rev" + std::to_string(rev), prefixed(rev - 1, record)});
    }

    std::vector<int32_t> samples;
    for (int64_t i = 0; i < 3000; ++i)
        samples.push_back(nrtssim::simSampleValue(sta, chn, i));
    // Each count takes the front of the same 3000 samples, so none may exceed that number.
    for (size_t count : {size_t{7}, size_t{300}, size_t{3000}}) {
        const Bytes compressed = nrtssim::idaCompress32(samples.data(), count);
        // The sample count precedes the data as two bytes, high byte first: 300 gives 01 2C and
        // 3000 gives 0B B8.
        seeds.push_back({"ida_decompress", "sim" + std::to_string(count),
                         prefixed(static_cast<uint8_t>(count >> 8),
                                  prefixed(static_cast<uint8_t>(count), compressed))});
    }
}

// The file image written by fn(FILE*) into memory.
template <typename Write> Bytes memoryFile(Write write) {
    char* buf = nullptr;
    size_t len = 0;
    FILE* fp = open_memstream(&buf, &len);
    if (fp == nullptr)
        std::abort();
    write(fp);
    // The stream must be closed before buf and len are read: only a flush or close makes them
    // final. The buffer then belongs to this function, which frees it after the copy.
    std::fclose(fp);
    Bytes bytes(buf, buf + len);
    std::free(buf);
    return bytes;
}

void addTempIsi(std::vector<Seed>& seeds) {
    seeds.push_back({"temp_isi", "packets", memoryFile([](FILE* fp) {
                         IsiGenericTs ts, scratch;
                         isiInitGenericTs(&scratch);
                         // packet is a copy, so the decoder gets writable bytes, and it lives
                         // until its record is written.
                         for (Bytes packet : isiPackets()) {
                             isiInitGenericTs(&ts);
                             if (isiUnpackGenericTs(packet.data(), packet.size(), &ts) < 0)
                                 std::abort();
                             // A packet without a normalised form adds no record. scratch serves
                             // all packets and is cleared once after the loop.
                             if (const IsiGenericTs* host = isiNormaliseGenericTs(&ts, &scratch))
                                 writeTempRecord(fp, host);
                         }
                         isiClearGenericTs(&scratch);
                     })});
}

void addXfer(std::vector<Seed>& seeds) {
    const auto& catalogue = nrtssim::simCatalogue();
    // Also the configuration in front of the waveform and record seeds. The bodies below carry
    // station and channel indices, which must refer to this same catalogue.
    const Bytes config1 = nrtssim::simXferConfigBody(catalogue, 1);
    seeds.push_back({"xfer_config", "gen1", config1});
    seeds.push_back({"xfer_config", "nrts", nrtssim::simXferConfigBody(catalogue, 2)});

    // Waveform bodies of every channel of the first two stations, both compressions.
    Bytes waveforms;
    // The bodies are kept without their length prefix, because they are decoded again below to
    // make the records.
    std::vector<Bytes> gen1;
    for (int s = 0; s < 2; ++s) {
        const auto& sta = station(static_cast<size_t>(s));
        for (size_t c = 0; c < sta.channels.size(); ++c) {
            for (int comp : {0, 1})
                gen1.push_back(nrtssim::simXferGen1Body(sta, sta.channels[c], s,
                                                        static_cast<int>(c), 0, 100, comp));
        }
    }
    for (const Bytes& body : gen1) {
        const Bytes framed = lengthPrefixed(body);
        waveforms.insert(waveforms.end(), framed.begin(), framed.end());
    }
    seeds.push_back({"xfer_wav", "gen1", xferInput(config1, waveforms)});
    const auto& sta = station(0);
    for (int comp : {0, 1}) {
        const Bytes ida = nrtssim::simXferIdaBody(
            10, comp, nrtssim::simIda10Packet(sta, sta.channels.front(), 0, 200, comp));
        seeds.push_back(
            {"xfer_wav", "ida" + std::to_string(comp), xferInput(config1, lengthPrefixed(ida))});
    }

    // The records the job writes of those packets.
    const auto cnf = std::make_unique<XferConfig>();
    if (xfer_DecodeCnf(cnf.get(), config1.data(), static_cast<int>(config1.size())) != 0)
        std::abort();
    const Bytes records = memoryFile([&](FILE* fp) {
        const auto pkt = std::make_unique<XferPacket>();
        const auto rec = std::make_unique<XferRecord>();
        for (const Bytes& body : gen1) {
            // Decode, convert and write run in this order, and the first failure ends the chain.
            // pkt and rec are reused, so each record must be written before the next body is
            // decoded.
            if (xfer_DecodeWav(cnf.get(), pkt.get(), body.data(), static_cast<int>(body.size())) !=
                    0 ||
                xferMakeRecord(cnf.get(), pkt.get(), rec.get()) != 0 ||
                xferWriteRecord(fp, rec.get()) != 0)
                std::abort();
        }
    });
    seeds.push_back({"temp_xfer", "records", xferInput(config1, records)});
}

} // namespace

// Names must stay distinct within a target, since each becomes a file in that target's folder.
std::vector<Seed> generatedSeeds() {
    std::vector<Seed> seeds;
    addIacp(seeds);
    addIsi(seeds);
    addIda(seeds);
    addTempIsi(seeds);
    addXfer(seeds);
    return seeds;
}

} // namespace fuzz
