/*
 * Chooses between operator new and 2 MiB-aligned aligned_alloc by byte count alone.
 * freeSampleBlock repeats the same test, so it must be given the byte count that was allocated.
 */
#include "vantler/SampleVector.h"

#include <cstdlib>

#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

bool isLarge(std::size_t bytes) {
    return bytes >= 2 * kHugePage;
}

} // namespace

void* allocateSampleBlock(std::size_t bytes) {
    if (!isLarge(bytes))
        return ::operator new(bytes);
    // aligned_alloc wants a multiple of the alignment: 5 MiB becomes 6 MiB.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (!block)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(block, rounded, MADV_HUGEPAGE); // only a hint: failure changes nothing
#endif
    return block;
}

void freeSampleBlock(void* block, std::size_t bytes) {
    if (isLarge(bytes))
        std::free(block);
    else
        ::operator delete(block);
}
