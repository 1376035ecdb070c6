// A SeedLink client for tests, written from the protocol's description (not from the server):
// command lines out, reply lines, data packets ("SL", six hexadecimal digits, a 512-byte
// record), INFO packets ("SLINFO *" / "SLINFO  ") and "END" in. Every wait is bounded by the
// client's time-out; a failure is a false return (and the test says what it expected). The
// records are decoded through libmseed.
#ifndef PARVANE_TESTS_SUPPORT_SEEDLINKTESTCLIENT_H
#define PARVANE_TESTS_SUPPORT_SEEDLINKTESTCLIENT_H

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A record decoded.
struct SlDecoded {
    std::string network, station, location, channel;
    int64_t startUs = 0;
    int64_t intervalUs = 0;       // 0 for a record without a rate (INFO)
    std::vector<int32_t> samples; // integer records
    std::string text;             // ASCII records
};

// Decodes a miniSEED record of record.size() bytes; false when libmseed cannot.
bool slDecode(const std::string& record, SlDecoded* decoded);

// What the client read.
struct SlReceived {
    enum Kind { Data, Info, End } kind = Data;
    uint32_t seq = 0;      // Data
    bool lastInfo = false; // Info: "SLINFO  "
    std::string record;    // Data, Info: the 512 bytes
};

class SeedLinkTestClient {
public:
    explicit SeedLinkTestClient(int timeoutMs = 10000) : timeoutMs_(timeoutMs) {}
    ~SeedLinkTestClient() { close(); }
    SeedLinkTestClient(const SeedLinkTestClient&) = delete;
    SeedLinkTestClient& operator=(const SeedLinkTestClient&) = delete;

    // Connects to 127.0.0.1:port; with receiveBuffer > 0 the socket's receive buffer is set
    // to it first (a client that reads slowly).
    bool connect(int port, int receiveBuffer = 0);
    void close();
    bool connected() const { return fd_ >= 0; }

    // Sends text and CR LF.
    bool send(const std::string& line);
    // Sends bytes as they are.
    bool sendRaw(const std::string& bytes);
    // A reply line, without its CR LF (an extended reply keeps its inner CR); false on a
    // time-out or a closed connection.
    bool readLine(std::string* line);
    // Sends a command and reads its reply line.
    std::string command(const std::string& line);
    // A data packet, an INFO packet or END.
    bool read(SlReceived* received);
    // Sends INFO level and joins the XML of the INFO packets that answer it (data packets that
    // come meanwhile go to *data when it is not null).
    bool info(const std::string& level, std::string* xml, std::vector<SlReceived>* data = nullptr);
    // True when the server closed the connection (read returns 0) within the time-out.
    bool closedByServer();

private:
    bool fill(size_t n);

    int timeoutMs_;
    int fd_ = -1;
    std::string buffer_;
};

} // namespace testsupport

#endif
