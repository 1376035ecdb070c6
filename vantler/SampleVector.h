#ifndef PARVANE_VANTLER_SAMPLEVECTOR_H
#define PARVANE_VANTLER_SAMPLEVECTOR_H

#include <cstddef>
#include <new>
#include <vector>

// Allocates large blocks on 2 MiB boundaries and, where the system offers it, asks for huge
// pages: filling a day of samples then takes a few hundred page faults instead of tens of
// thousands. Small blocks come from operator new as usual.
void* allocateSampleBlock(std::size_t bytes);
void freeSampleBlock(void* block, std::size_t bytes);

template <typename T> struct SampleAllocator {
    using value_type = T;
    SampleAllocator() = default;
    template <typename U> SampleAllocator(const SampleAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateSampleBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freeSampleBlock(p, n * sizeof(T)); }
    template <typename U> bool operator==(const SampleAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const SampleAllocator<U>&) const { return false; }
};

// The samples of one segment, decoded to float.
using SampleVector = std::vector<float, SampleAllocator<float>>;

#endif
