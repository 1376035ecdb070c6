// What clients sent to a scripted simulated server, connection by connection, for tests to
// check: the raw bytes and the frames parsed from them, and how many send calls the server made
// for its side. Shared between the server thread and the test; every member is thread-safe.
#ifndef PARVANE_TOOLS_NRTSSIM_SESSIONRECORD_H
#define PARVANE_TOOLS_NRTSSIM_SESSIONRECORD_H

#include "tools/nrtssim/IacpWire.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace nrtssim {

// One connection's record.
struct ConnectionLog {
    Bytes raw;                     // every byte received, in order
    std::vector<WireFrame> frames; // the frames read from them
    int sends = 0;                 // send calls the server made on the connection
    bool finished = false;         // the server is done with the connection
};

class SessionRecord {
public:
    // Starts the record of a new connection; returns its index (0 for the first).
    int begin();
    void appendRaw(int conn, const uint8_t* bytes, size_t count);
    void appendFrame(int conn, const WireFrame& frame);
    void countSend(int conn);
    void finish(int conn);

    // Waits until `count` connections are finished; false when timeoutMs passed first.
    bool waitFinished(int count, int timeoutMs);
    // A copy of connection `conn`'s record (an empty one for an unknown index).
    ConnectionLog connection(int conn) const;
    // Connections begun so far.
    int connections() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ConnectionLog> conns_;
};

} // namespace nrtssim

#endif
