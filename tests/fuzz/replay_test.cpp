// Replays the fuzz targets' inputs in the ordinary builds: for each target, the committed seeds
// (seeds/<target>/), the kept crash and hang inputs (regressions/<target>/) and the generated
// seeds, each through the target's LLVMFuzzerTestOneInput (renamed fuzz_<target> here). A
// decoder fault shows as a sanitizer report or an abort naming the input.
#include "tests/fuzz/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#define FUZZ_TARGET(name) extern "C" int fuzz_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
#define FUZZ_TARGET(name) {#name, fuzz_##name},
#include "FuzzTargets.inc"
#undef FUZZ_TARGET
};

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs one input; its name goes out first, so that a crash report can be traced to it.
void replay(const Target& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    SCOPED_TRACE(name);
    std::fprintf(stderr, "replay %s: %s\n", target.name, name.c_str());
    EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryKeptAndGeneratedInputPasses) {
    const Target& target = GetParam();
    int inputs = 0;
    for (const char* kind : {"seeds", "regressions"}) {
        const std::filesystem::path folder =
            std::filesystem::path(PARVANE_FUZZ_DIR) / kind / target.name;
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            replay(target, entry.path().string(), readFile(entry.path()));
            ++inputs;
        }
    }
    for (const fuzz::Seed& seed : fuzz::generatedSeeds()) {
        if (seed.target == target.name) {
            replay(target, "generated " + seed.name, seed.bytes);
            ++inputs;
        }
    }
    // The empty input is the first any fuzzer tries.
    replay(target, "empty", {});
    EXPECT_GT(inputs, 0) << "no seeds for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });

// Every generated seed belongs to a target.
TEST(FuzzSeeds, NameExistingTargets) {
    for (const fuzz::Seed& seed : fuzz::generatedSeeds()) {
        bool known = false;
        for (const Target& target : kTargets)
            known = known || seed.target == target.name;
        EXPECT_TRUE(known) << seed.target;
    }
}

} // namespace
