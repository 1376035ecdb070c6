// The read-ahead buffer of a socket reader.
#include "util.h"

#include <algorithm>
#include <cstring>
#include <sys/socket.h>

long netRecvNow(int sock, void* buf, size_t len) {
    return static_cast<long>(recv(sock, buf, len, MSG_DONTWAIT));
}

size_t NetReadAhead::take(uint8_t* dst, size_t n) {
    // A request for more than is held gets only the held bytes, so callers must use the returned
    // count.
    const size_t k = std::min(n, buffered());
    if (k > 0)
        std::memcpy(dst, bytes_.data() + begin_, k);
    begin_ += k;
    return k;
}

long NetReadAhead::receive(int sock, uint8_t* dst, size_t n, const RecvHook& hook) {
    const auto recvNow = [&hook, sock](void* buf, size_t len) {
        return hook ? hook(sock, buf, len) : netRecvNow(sock, buf, len);
    };
    if (n >= NET_READAHEAD) {
        // Received past the buffer, so bytes still held would be overtaken; the caller must drain
        // them with take() first.
        const long got = recvNow(dst, n);
        return got > 0 ? static_cast<long>(std::min(static_cast<size_t>(got), n)) : got;
    }
    bytes_.resize(NET_READAHEAD);
    // Reset before receiving, so end of file or an error leaves the buffer empty.
    begin_ = end_ = 0;
    const long got = recvNow(bytes_.data(), bytes_.size());
    if (got <= 0)
        return got;
    // Caps a hook's count at the storage size.
    end_ = std::min(static_cast<size_t>(got), bytes_.size());
    return static_cast<long>(take(dst, n));
}

void NetReadAhead::clear() {
    begin_ = end_ = 0;
}
