// IDA packets of every revision: the record kind, the data header of revisions 1 to 9, the
// time-series header of revision 10, and the rebuilding of compressed packets. The first input
// byte chooses the revision (1 to 10), the rest is the packet.
#include "ida/ida.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <memory>

namespace {

// Reads every byte of a rebuilt packet, so that a length that overstates it is caught.
void touch(const uint8_t* packet, size_t len) {
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < len; ++i)
        sum = sum + packet[i];
}

void rebuild(const IdaContext& ctx, const uint8_t* packet, size_t len) {
    int comp = 1;
    size_t outLen = 0;
    const uint8_t* out = ctx.rev == 10 ? ida10_decompress(packet, len, &comp, &outLen)
                                       : idaN_decompress(&ctx, packet, len, &comp, &outLen);
    if (out == nullptr)
        return;
    if (comp != 0 || outLen > IDA10_MAX_PACKET_LEN)
        std::abort();
    touch(out, outLen);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const int rev = input.byte() % 10 + 1;
    const std::vector<uint8_t> rest = input.rest();
    // A block of exactly the packet's size, so that a read past it is caught.
    std::unique_ptr<uint8_t[]> packet(new uint8_t[rest.size()]);
    std::copy(rest.begin(), rest.end(), packet.get());
    const size_t len = rest.size();

    IdaContext ctx;
    if (!idaInitContext(&ctx, rev))
        std::abort();
    idaPacketKind(packet.get(), len, rev);
    if (rev == 10) {
        int nsamp = 0;
        ida10Header(packet.get(), len, &nsamp);
    } else {
        IdaDataHeader hdr;
        idaDataHeader(&ctx, packet.get(), len, &hdr);
    }
    rebuild(ctx, packet.get(), len);
    return 0;
}
