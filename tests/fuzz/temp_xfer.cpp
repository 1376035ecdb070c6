// The XFER retrieval job's temporary file of records read back as sample runs. The input is a
// configuration (XferInput.h), then the file.
#include "jobs/XferRunReader.h"
#include "tests/fuzz/XferInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::scratchPath("xfer.tmp");
    fuzz::Input input(data, size);
    const XferConfig& cnf = fuzz::takeXferConfig(input);
    const std::vector<uint8_t> file = input.rest();
    fuzz::writeScratch(path, file.data(), file.size());
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr)
        std::abort();
    {
        XferRunReader reader(fp, cnf, QStringLiteral("read error"));
        QString error;
        while (const SampleRun* run = reader.next(&error)) {
            if (run->nsamp < 0 || run->nsamp > XFER_MAXRECSAMP || error.size() > 0)
                std::abort();
        }
    }
    std::fclose(fp);
    return 0;
}
