// The ISI retrieval job's temporary packet file read back as sample runs: the input is the file.
#include "jobs/IsiRunReader.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::scratchPath("isi.tmp");
    fuzz::writeScratch(path, data, size);
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr)
        std::abort();
    {
        IsiRunReader reader(fp, QStringLiteral("read error"));
        QString error;
        while (const SampleRun* run = reader.next(&error)) {
            if (run->nsamp < 0 || !(run->interval > 0) || error.size() > 0)
                std::abort();
        }
    }
    std::fclose(fp);
    return 0;
}
