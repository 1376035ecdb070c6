/*
 * Serves fuzz inputs to decoders in three ways: from memory through Input, over a local socket
 * through SocketPeer, and as a scratch file. Failures of the machine abort, so they are not
 * mistaken for results of the input.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

uint8_t Input::byte() {
    return m_data < m_end ? *m_data++ : 0;
}

// Missing bytes count as zero: an input of 01 02 gives 0x01020000.
uint32_t Input::u32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | byte();
    return value;
}

std::vector<uint8_t> Input::take(size_t n) {
    const size_t count = std::min(n, remaining());
    std::vector<uint8_t> bytes(m_data, m_data + count);
    m_data += count;
    return bytes;
}

LogioHandle* silentLogger() {
    // Made on the first call and shared by every later caller, so it must not be closed by them.
    static LogioHandle* logger = [] {
        auto* handle = new LogioHandle{};
        logioInit(
            handle, nullptr, [](void*, const char*) {}, nullptr);
        logioSetThreshold(handle, LOG_EMERG);
        return handle;
    }();
    return logger;
}

SocketPeer::SocketPeer(const std::vector<uint8_t>& bytes) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        std::abort();
    // Nobody reads yet while this sends, so more than the pair can hold would block here.
    const size_t count = std::min(bytes.size(), kMaxSocketBytes);
    if (count > 0 && ::send(fds[1], bytes.data(), count, MSG_NOSIGNAL) != static_cast<long>(count))
        std::abort();
    ::shutdown(fds[1], SHUT_WR);
    m_peer = fds[1];
    m_iacp = new IacpHandle;
    if (!iacpInitHandle(m_iacp, "fuzz", 1, nullptr, silentLogger(), 0))
        std::abort();
    m_iacp->sock = fds[0];
}

SocketPeer::~SocketPeer() {
    iacpClose(m_iacp);
    ::close(m_peer);
}

// Clears handle() too. The peer end stays with this object, whose destructor closes it.
IacpHandle* SocketPeer::release() {
    IacpHandle* iacp = m_iacp;
    m_iacp = nullptr;
    return iacp;
}

namespace {

// The process's scratch folder, made on first use and removed at exit.
const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "parvane-fuzz-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

} // namespace

std::string scratchPath(const char* name) {
    return (scratchFolder() / name).string();
}

void writeScratch(const std::string& path, const uint8_t* data, size_t size) {
    // fclose is checked as well, because buffered bytes may fail to reach the disk only then.
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr || (size > 0 && std::fwrite(data, 1, size, fp) != size) ||
        std::fclose(fp) != 0)
        std::abort();
}

} // namespace fuzz
