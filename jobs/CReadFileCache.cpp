/*
 * Serves reads of any size from a FILE through one heap buffer, with attach() loading the first
 * block and read() calling fill() whenever the block is used up.
 */
#include "jobs/CReadFileCache.h"

#include <algorithm>
#include <cstring>
#include <new>

CReadFileCache::CReadFileCache()
    : m_capacity(CAPACITY), m_file(nullptr), m_position(0), m_length(0), m_failed(false) {}

CReadFileCache::~CReadFileCache() = default;

bool CReadFileCache::attach(FILE* fp) {
    m_file = fp;
    m_position = 0;
    m_length = 0;
    m_failed = false;
    if (!m_buffer)
        m_buffer.reset(new (std::nothrow) unsigned char[m_capacity]);
    if (!m_buffer) {
        m_failed = true;
        return false;
    }
    return fill();
}

bool CReadFileCache::fill() {
    m_position = 0;
    m_length = 0;
    if (!m_file || !m_buffer)
        return false;
    const size_t count = std::fread(m_buffer.get(), 1, m_capacity, m_file);
    if (count == 0) {
        // The stream's error flag stays set, so an error met after a partial read is still seen
        // here once a fill yields nothing.
        m_failed = m_failed || std::ferror(m_file) != 0;
        return false;
    }
    m_length = count;
    return true;
}

bool CReadFileCache::read(void* dst, size_t n, size_t* got) {
    auto* out = static_cast<unsigned char*>(dst);
    size_t total = 0;
    while (total < n && m_length > 0) {
        // A failed fill leaves m_length at 0, so later calls to read() stop at the loop condition
        // and report 0 bytes.
        if (m_position == m_length) {
            if (!fill())
                break;
            continue;
        }
        const size_t count = std::min(m_length - m_position, n - total);
        std::memcpy(out + total, m_buffer.get() + m_position, count);
        m_position += count;
        total += count;
    }
    *got = total;
    return true;
}
