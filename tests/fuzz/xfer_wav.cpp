// XFER waveform message bodies: decoding of every waveform format with xfer_Decompress (gen1
// samples checked against the configuration and swapped or IDA-decoded, IDA packets rebuilt),
// and the record the job makes of a gen1 packet. The input is a configuration (XferInput.h)
// and then waveform bodies, each a 32-bit length and that many bytes.
#include "tests/fuzz/XferInput.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto pkt = std::make_unique<XferPacket>();
    static const auto rec = std::make_unique<XferRecord>();
    fuzz::Input input(data, size);
    const XferConfig& cnf = fuzz::takeXferConfig(input);
    while (input.remaining() > 0) {
        const std::vector<uint8_t> body = input.take(input.u32());
        // A block of exactly the body's size, so that a read past it is caught.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[body.size()]);
        std::copy(body.begin(), body.end(), exact.get());
        std::memset(pkt.get(), 0, sizeof(XferPacket));
        if (xfer_DecodeWav(&cnf, pkt.get(), exact.get(), static_cast<int>(body.size())) == 0 &&
            pkt->format == XFER_WAVGEN1)
            xferMakeRecord(&cnf, pkt.get(), rec.get());
    }
    return 0;
}
