// The simulated server's end of one IACP connection: reads the client's frames, writes frames
// (honest or malformed), keeps quiet or closes on request, and records everything the client
// sent into a SessionRecord. Every wait is bounded, and ends at once when the server shuts the
// connection down (SimServer::stop or its lifetime).
#ifndef PARVANE_TOOLS_NRTSSIM_IACPPEER_H
#define PARVANE_TOOLS_NRTSSIM_IACPPEER_H

#include "tools/nrtssim/IacpWire.h"
#include "tools/nrtssim/SessionRecord.h"

namespace nrtssim {

class IacpPeer {
public:
    // Largest payload or signature accepted from a client.
    static constexpr uint32_t kMaxPayload = 1u << 20;

    // fd: the connected socket (not owned). record may be null. ioTimeoutMs bounds each wait.
    explicit IacpPeer(int fd, SessionRecord* record = nullptr, int ioTimeoutMs = 10000);
    ~IacpPeer(); // marks the connection's record finished
    IacpPeer(const IacpPeer&) = delete;
    IacpPeer& operator=(const IacpPeer&) = delete;

    // Reads one whole frame; false on a closed or silent client, a wrong tag or a length over
    // kMaxPayload.
    bool readFrame(WireFrame* out);
    // Sends the frame (cut short when it says so) after the frames queued before it, in one
    // send when they fit kBatchBytes; the frame takes the next sequence number unless it sets
    // its own. False when the client is gone.
    bool writeFrame(const OutFrame& frame);
    // Queues the frame to go with the next one written, so that a reply of many frames leaves in
    // one send: a reply sent in pieces waits on the client's delayed acknowledgment. The queue is
    // sent as it reaches kBatchBytes; false when that send failed.
    bool queueFrame(const OutFrame& frame);
    // Sends raw bytes (after the frames queued).
    bool writeBytes(const Bytes& bytes);

    // The most bytes that queued frames wait for before they are sent.
    static constexpr size_t kBatchBytes = 64 * 1024;
    // Stays silent for ms milliseconds, recording whatever arrives; false when the client closed
    // the connection (or the server shut it down) before the time was up.
    bool stall(int ms);
    // Reads and records (frames too) until the client closes; true when it did within ms
    // milliseconds.
    bool waitClose(int ms);
    // Ends our direction of the connection (the client reads end of file).
    void closeWrite();

    int fd() const { return fd_; }
    // True once the client's end of file (or a receive error) has been seen.
    bool clientGone() const { return gone_; }

private:
    // One receive into pending_ (recorded), waiting at most timeoutMs; false on end of file,
    // error or silence.
    bool receive(int timeoutMs);
    enum class Parse { Done, More, Bad };
    // Takes one whole frame off pending_ (and records it): Done, More (bytes missing) or Bad
    // (wrong tag, or a length over kMaxPayload).
    Parse takeFrame(WireFrame* out);
    // Sends the queued bytes; false when the client is gone.
    bool sendQueued();

    int fd_;
    SessionRecord* record_;
    int conn_ = -1;
    int ioTimeoutMs_;
    Bytes pending_;
    Bytes queued_; // frames encoded, not yet sent
    uint32_t seqno_ = 0;
    bool gone_ = false;
};

} // namespace nrtssim

#endif
