// One SeedLink client's side of the conversation: its commands answered, the stations and
// streams it chose, where each resumes, and the packets moved from the ring into its output.
// The server's thread alone uses it; it knows no socket. Private to seedlink/.
#ifndef PARVANE_SEEDLINK_SLSESSION_H
#define PARVANE_SEEDLINK_SLSESSION_H

#include "seedlink/seedlink.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class SlSession {
public:
    // What the server does after a line.
    enum class After { Go, Close };

    // connections lists every client of the server (INFO CONNECTIONS).
    SlSession(SlRing* ring, const SlServerParams& params,
              std::function<std::vector<SlInfoConnection>()> connections);

    // Answers one command line; replies and INFO packets go to the output.
    After handle(const std::string& line, int64_t nowUs);
    // Moves packets from the ring into the output while it holds less than refill bytes; once
    // every station is done (FETCH, TIME with an end), adds END and ends.
    void pump(size_t refill);

    // Packets of its stations appended since it began streaming that it has not been sent.
    uint64_t backlog() const;
    bool streaming() const { return m_streaming; }
    // END sent: close once the output is sent.
    bool ended() const { return m_ended; }
    // Why the connection must end now (a bound passed), empty while it may go on.
    const std::string& failure() const { return m_failure; }
    uint64_t packetsSent() const { return m_packets; }

    // The output not yet sent; sent(n) drops the first n bytes of it.
    const char* pending() const { return m_out.data() + m_sent; }
    size_t pendingBytes() const { return m_out.size() - m_sent; }
    void sent(size_t n);

private:
    enum class Start { None, Data, Fetch, Time };

    struct Choice {
        int station = -1;
        std::vector<SlSelector> selectors;
        Start start = Start::None;
        uint64_t cursor = 0;   // number of the next packet to look at
        uint64_t baseline = 0; // the station's next number when streaming began
        uint64_t fetchEnd = 0; // FETCH: done once the cursor reaches it
        bool hasBegin = false; // TIME window
        int64_t beginUs = 0;
        bool hasEnd = false;
        int64_t endUs = 0;
        std::set<std::string> inWindow; // TIME with an end: streams seen in it, and past it
        std::set<std::string> passed;
        bool done = false;
    };

    void reply(bool ok, const std::string& reason);
    void queue(const std::string& bytes);
    void hello();
    void info(const SlCommand& command, int64_t nowUs);
    bool station(const SlCommand& command);
    bool select(const SlCommand& command);
    bool begin(const SlCommand& command);
    void configure(Choice* choice, const SlCommand& command);
    void startStreaming();
    // Whether the packet goes to the client, and whether its station is done with it.
    bool takes(Choice* choice, const SlRingPacket& packet);
    bool allDone() const;

    SlRing* m_ring;
    const SlServerParams& m_params;
    std::function<std::vector<SlInfoConnection>()> m_connections;
    bool m_extReply = false;
    bool m_batch = false;
    bool m_multi = false;
    bool m_streaming = false;
    bool m_ended = false;
    std::vector<Choice> m_choices;
    std::vector<size_t> m_current;          // the choices of the last STATION
    std::vector<SlSelector> m_uniSelectors; // SELECT without STATION
    size_t m_rotate = 0;
    std::string m_out;
    size_t m_sent = 0;
    std::string m_failure;
    uint64_t m_packets = 0;
};

#endif
