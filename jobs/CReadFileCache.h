#ifndef PARVANE_JOBS_CREADFILECACHE_H
#define PARVANE_JOBS_CREADFILECACHE_H

#include <cstddef>
#include <cstdio>
#include <memory>

// Sequential buffered reading of a file through one 512000-byte buffer, used to read back the
// temporary packet file. The file is not owned and never closed here.
class CReadFileCache {
public:
    static constexpr size_t CAPACITY = 512000;

    // No buffer yet; position and length 0.
    CReadFileCache();
    // Frees the buffer.
    virtual ~CReadFileCache();
    CReadFileCache(const CReadFileCache&) = delete;
    CReadFileCache& operator=(const CReadFileCache&) = delete;

    // Reads fp from its present position on (the caller seeks first). Allocates the buffer on
    // the first call and fills it; true when at least one byte was read.
    bool attach(FILE* fp);
    // Replaces the buffer's contents with the next bytes of the file; true when at least one
    // byte was read. False at the end of the file, on a read error or without a file.
    bool fill();
    // Copies the next n bytes to dst, refilling the buffer as it empties, and stores the count
    // copied in *got: less than n when the file ended or could not be read. Always true.
    bool read(void* dst, size_t n, size_t* got);
    // True when reading the file failed (an error, not its end), or the buffer could not be
    // allocated.
    bool failed() const { return m_failed; }

private:
    size_t m_capacity;
    std::unique_ptr<unsigned char[]> m_buffer;
    FILE* m_file;
    size_t m_position;
    size_t m_length;
    bool m_failed;
};

#endif
