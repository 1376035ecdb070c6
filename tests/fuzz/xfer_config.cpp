// An XFER configuration answer body: stations and channels in format 1 or 2.
#include "tests/fuzz/FuzzSupport.h"
#include "xfer/xfer.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto cnf = std::make_unique<XferConfig>();
    std::memset(cnf.get(), 0, sizeof(XferConfig));
    // A block of exactly the body's size, so that a read past it is caught.
    std::unique_ptr<uint8_t[]> body(new uint8_t[size]);
    std::copy(data, data + size, body.get());
    if (xfer_DecodeCnf(cnf.get(), body.get(), static_cast<int>(size)) == 0) {
        if (cnf->nsta < 0 || cnf->nsta > XFER_MAXSTA)
            std::abort();
        for (int i = 0; i < cnf->nsta; ++i) {
            if (cnf->sta[i].nchn < 0 || cnf->sta[i].nchn > XFER_MAXCHN)
                std::abort();
        }
    }
    return 0;
}
