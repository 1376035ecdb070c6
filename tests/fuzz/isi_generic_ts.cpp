// A generic time-series frame payload: header unpack, then normalisation to uncompressed
// host-order samples (byte swapping, "idacmp" decoding of plain and raw packet types).
#include "isi/isi.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <memory>

namespace {

// Reads every byte of the normalised data, so that a length that overstates it is caught.
void touch(const IsiGenericTs* ts) {
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < ts->hdr.nbytes; ++i)
        sum = sum + ts->data[i];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A block of exactly the input's size, so that a read past the payload is caught.
    std::unique_ptr<uint8_t[]> payload(new uint8_t[size]);
    std::copy(data, data + size, payload.get());
    IsiGenericTs ts;
    IsiGenericTs scratch;
    isiInitGenericTs(&ts);
    isiInitGenericTs(&scratch);
    if (isiUnpackGenericTs(payload.get(), size, &ts) >= 0) {
        if (ISI_GENERIC_TSHDR_LEN + static_cast<size_t>(ts.hdr.nbytes) > size)
            std::abort();
        if (const IsiGenericTs* normalised = isiNormaliseGenericTs(&ts, &scratch)) {
            if (normalised->hdr.desc.comp != ISI_COMP_NONE)
                std::abort();
            touch(normalised);
        }
    }
    isiClearGenericTs(&ts);
    isiClearGenericTs(&scratch);
    return 0;
}
