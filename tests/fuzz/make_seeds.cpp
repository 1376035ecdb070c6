// make_seeds <folder>: writes the generated seeds of every fuzz target into <folder>/<target>/.
#include "tests/fuzz/FuzzSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    for (const fuzz::Seed& seed : fuzz::generatedSeeds()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / seed.target;
        // Creating a folder that already exists is no error, so seeds of one target share it and a
        // second run overwrites files of the same name.
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                  static_cast<std::streamsize>(seed.bytes.size()));
        // A failed open leaves the stream in the same failed state, so this check covers it too.
        // The seeds written before it stay on disk.
        if (!out) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
