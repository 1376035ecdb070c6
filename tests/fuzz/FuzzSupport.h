// Helpers shared by the fuzz targets: taking an input apart, a logger that drops every message,
// an IACP handle whose socket reads given bytes and then the end of the stream, and a scratch
// file of the process for decoders that read files.
//
// Each target defines LLVMFuzzerTestOneInput. The fuzz build links it with libFuzzer; the
// ordinary builds rename it per target and replay the committed inputs through it (replay/).
#ifndef PARVANE_TESTS_FUZZ_FUZZSUPPORT_H
#define PARVANE_TESTS_FUZZ_FUZZSUPPORT_H

#include "iacp/iacp.h"
#include "util/util.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Reads an input from front to back; reads past its end give zeros (or fewer bytes).
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_end(data + size) {}

    size_t remaining() const { return static_cast<size_t>(m_end - m_data); }
    uint8_t byte();
    // A big-endian 32-bit value.
    uint32_t u32();
    // The next n bytes, or all that is left when fewer remain.
    std::vector<uint8_t> take(size_t n);
    std::vector<uint8_t> rest() { return take(remaining()); }

private:
    const uint8_t* m_data;
    const uint8_t* m_end;
};

// A logger that formats nothing and writes nothing (the library log is closed already).
LogioHandle* silentLogger();

// The most bytes a socket handle is given: what a local socket pair holds without a reader.
constexpr size_t kMaxSocketBytes = 64 * 1024;

// An IACP handle on one end of a local socket pair whose other end has sent the first
// kMaxSocketBytes of the bytes and then shut down: every read is served at once and ends in
// the end of the stream, never in a wait. What the client sends stays unread in the peer. The
// handle logs nothing. Aborts when the pair cannot be made (the machine, not the input, is at
// fault).
class SocketPeer {
public:
    explicit SocketPeer(const std::vector<uint8_t>& bytes);
    ~SocketPeer();
    SocketPeer(const SocketPeer&) = delete;
    SocketPeer& operator=(const SocketPeer&) = delete;

    IacpHandle* handle() const { return m_iacp; }
    // Hands the handle over to a caller that closes it (iacpClose).
    IacpHandle* release();

private:
    IacpHandle* m_iacp;
    int m_peer;
};

// A path named `name` in a folder of this process, removed when the process ends.
std::string scratchPath(const char* name);
// Replaces the file at path by the bytes; aborts when that fails.
void writeScratch(const std::string& path, const uint8_t* data, size_t size);

} // namespace fuzz

#endif
