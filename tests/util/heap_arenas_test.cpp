// The bound on the C library's heap arenas: threads that allocate at the same time share the
// arenas allowed instead of taking one each. Each case runs in a child process of its own, since
// a bound, once set, holds for the whole process.
#include "util/util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Starts `threads` threads that each allocate and then hold their block until all have
// allocated, so that each asks for an arena while the others keep theirs busy; returns the
// arenas in use at that moment.
int arenasWhileThreadsAllocateTogether(int threads) {
    std::atomic<int> ready{0};
    std::atomic<bool> release{false};
    // Each block is kept where the compiler cannot see it unused, so the allocation stays.
    std::vector<std::atomic<void*>> blocks(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&, i] {
            blocks[size_t(i)] = std::malloc(4096);
            ++ready;
            while (!release)
                std::this_thread::yield();
        });
    while (ready < threads)
        std::this_thread::yield();
    const int arenas = utilHeapArenas();
    release = true;
    for (std::thread& t : pool)
        t.join();
    for (std::atomic<void*>& block : blocks)
        std::free(block.load());
    return arenas;
}

// The sanitizers bring their own allocators: glibc's arenas are not in use under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcHeap = false;
#else
constexpr bool kGlibcHeap = true;
#endif

TEST(HeapArenas, ThreadsShareTheArenasOfTheBound) {
    if (!kGlibcHeap)
        GTEST_SKIP() << "a sanitizer's allocator has no glibc arenas";
    EXPECT_EXIT(
        {
            const bool bounded = utilBoundHeapArenas(2);
            const int arenas = arenasWhileThreadsAllocateTogether(6);
            std::exit(bounded && arenas >= 1 && arenas <= 2 ? 0 : 10 + arenas);
        },
        ::testing::ExitedWithCode(0), "");
}

// Without the bound the same threads take arenas of their own: the case above shows the bound.
TEST(HeapArenas, WithoutABoundThreadsTakeArenasOfTheirOwn) {
    if (!kGlibcHeap)
        GTEST_SKIP() << "a sanitizer's allocator has no glibc arenas";
    EXPECT_EXIT(std::exit(arenasWhileThreadsAllocateTogether(6) > 2 ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
