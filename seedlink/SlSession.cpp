/*
 * Turns a client's command lines into chosen stations, and those into a flow of packets. In the
 * handshake, handle() lets STATION and SELECT fill m_choices and DATA, FETCH or TIME place each
 * cursor. The flow starts with END, or, if no STATION came, with the first DATA, FETCH or TIME.
 * pump() then walks the cursors through the ring and appends whole packets to m_out, the same
 * buffer that replies use and that sent() shortens. Replies are bounded by queue(), which sets
 * m_failure, and packets by the refill limit given to pump().
 */
#include "seedlink/SlSession.h"

#include <algorithm>

namespace {

// EXTREPLY must stay spelled as handle() compares it, since clients ask for what they read here.
const char* const kHelloFlags = "SLPROTO:3.1 CAP EXTREPLY NSWILDCARD BATCH WS:13";

// Location 00 and channel BHZ give 00.BHZ. The station is left out because each Choice keeps its
// own sets of keys.
std::string streamKey(const SlRingPacket& p) {
    return p.location + "." + p.channel;
}

} // namespace

SlSession::SlSession(SlRing* ring, const SlServerParams& params,
                     std::function<std::vector<SlInfoConnection>()> connections)
    : m_ring(ring), m_params(params), m_connections(std::move(connections)) {}

// Moves an offset instead of the bytes, so that small sends stay cheap. The front is cut off only
// past 64 KiB and half the buffer: of 100000 bytes, 60000 sent stay in place, while 70000 sent are
// erased and 30000 remain. n must not exceed pendingBytes(), whose subtraction would wrap.
void SlSession::sent(size_t n) {
    m_sent += n;
    if (m_sent == m_out.size()) {
        m_out.clear();
        m_sent = 0;
    } else if (m_sent > 64 * 1024 && m_sent > m_out.size() / 2) {
        m_out.erase(0, m_sent);
        m_sent = 0;
    }
}

// Replies and INFO packets may not pile up beyond the queue's bound: a client that sends
// commands and never reads is ended instead.
void SlSession::queue(const std::string& bytes) {
    if (!m_failure.empty())
        return;
    if (pendingBytes() + bytes.size() > m_params.maxQueueBytes) {
        m_failure = std::to_string(pendingBytes()) + " bytes of replies not read (bound " +
                    std::to_string(m_params.maxQueueBytes) + ")";
        return;
    }
    m_out += bytes;
}

// With EXTREPLY the reason follows a bare carriage return inside the same line; without it the
// client gets only OK or ERROR.
void SlSession::reply(bool ok, const std::string& reason) {
    std::string line = ok ? "OK" : "ERROR";
    if (m_extReply && !reason.empty())
        line += "\r" + reason;
    queue(line + "\r\n");
}

void SlSession::hello() {
    queue("SeedLink v3.1 (" + m_params.info.software + ") :: " + kHelloFlags + "\r\n" +
          m_params.info.organization + "\r\n");
}

void SlSession::info(const SlCommand& command, int64_t nowUs) {
    SlInfoLevel level = SlInfoLevel::Id;
    slInfoLevelParse(command.infoLevel, &level);
    // Stations and connections are gathered only for the levels that show them; All takes both.
    const bool wantsStations = level != SlInfoLevel::Id && level != SlInfoLevel::Capabilities &&
                               level != SlInfoLevel::Connections;
    const bool wantsConnections = level == SlInfoLevel::Connections || level == SlInfoLevel::All;
    const std::string xml = slInfoXml(
        level, m_params.info, wantsStations ? slRingStations(m_ring) : std::vector<SlInfoStation>(),
        wantsConnections ? m_connections() : std::vector<SlInfoConnection>());
    std::string packets;
    if (!slInfoPackets(xml, nowUs, &packets)) {
        // During the flow the failure stays silent, as an ERROR line would fall between packets.
        if (!m_streaming)
            reply(false, "the INFO document cannot be packed");
        return;
    }
    queue(packets);
}

// Adds the matching stations to m_choices and makes them current for the SELECT and DATA that
// follow. A station named again keeps its one Choice, and later selectors add to those it has.
bool SlSession::station(const SlCommand& command) {
    const std::vector<std::pair<std::string, std::string>> codes = slRingStationCodes(m_ring);
    std::vector<size_t> matched;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (!slStationMatches(command.station, command.network, codes[i].second, codes[i].first))
            continue;
        auto known = std::find_if(m_choices.begin(), m_choices.end(),
                                  [i](const Choice& c) { return c.station == int(i); });
        if (known == m_choices.end()) {
            if (m_choices.size() >= m_params.maxStationsPerClient) {
                reply(false,
                      "more than " + std::to_string(m_params.maxStationsPerClient) + " stations");
                return false;
            }
            Choice c;
            c.station = int(i);
            m_choices.push_back(c);
            known = m_choices.end() - 1;
        }
        // Positions are kept rather than pointers, because push_back() may move the choices.
        matched.push_back(size_t(known - m_choices.begin()));
    }
    // Set even when nothing matches: m_current is then empty, and a following SELECT or DATA is
    // refused instead of changing the station before.
    m_multi = true;
    m_current = matched;
    if (matched.empty()) {
        reply(false, "no station matches " + command.station + " " + command.network);
        return false;
    }
    return true;
}

bool SlSession::select(const SlCommand& command) {
    std::vector<std::vector<SlSelector>*> targets;
    if (!m_multi)
        targets.push_back(&m_uniSelectors);
    for (size_t i : m_current)
        targets.push_back(&m_choices[i].selectors);
    if (m_multi && targets.empty()) {
        reply(false, "SELECT without a station");
        return false;
    }
    // All targets are checked before one is changed. With a bound of 10, adding 2 selectors to
    // stations holding 8 and 9 is refused for the second, and both stay as they were.
    for (std::vector<SlSelector>* t : targets) {
        if (t->size() + command.selectors.size() > m_params.maxSelectorsPerStation) {
            reply(false,
                  "more than " + std::to_string(m_params.maxSelectorsPerStation) + " selectors");
            return false;
        }
    }
    for (std::vector<SlSelector>* t : targets)
        t->insert(t->end(), command.selectors.begin(), command.selectors.end());
    return true;
}

// Places the cursor: at the first packet ending after the begin time for TIME, where
// slRingResume() says for a given sequence number, else at the head, for new packets only.
// fetchEnd is the head at this moment, so FETCH leaves out later arrivals; without a sequence
// number its cursor equals fetchEnd and pump() finishes it with no packet. A repeated command
// replaces the earlier start.
void SlSession::configure(Choice* choice, const SlCommand& command) {
    const uint64_t head = slRingNextNumber(m_ring, choice->station);
    choice->start = command.verb == SlVerb::Fetch  ? Start::Fetch
                    : command.verb == SlVerb::Time ? Start::Time
                                                   : Start::Data;
    choice->fetchEnd = head;
    choice->hasBegin = command.verb == SlVerb::Time;
    choice->beginUs = command.beginUs;
    choice->hasEnd = command.hasEnd;
    choice->endUs = command.endUs;
    if (command.verb == SlVerb::Time)
        choice->cursor = slRingFirstEndingAfter(m_ring, choice->station, command.beginUs);
    else if (command.hasSeq)
        choice->cursor =
            slRingResume(m_ring, choice->station, command.seq, command.hasBegin, command.beginUs);
    else
        choice->cursor = head;
}

// DATA, FETCH or TIME: for the stations of the last STATION, or in single-station mode for
// every station, which then begin at once.
bool SlSession::begin(const SlCommand& command) {
    if (!m_multi) {
        const size_t stations = slRingStationCodes(m_ring).size();
        // Stations past the bound are left out without an error, as this mode begins its flow
        // unanswered.
        for (size_t i = 0; i < stations && i < m_params.maxStationsPerClient; ++i) {
            Choice c;
            c.station = int(i);
            c.selectors = m_uniSelectors;
            configure(&c, command);
            m_choices.push_back(c);
        }
        startStreaming();
        return true;
    }
    if (m_current.empty()) {
        reply(false, "DATA, FETCH or TIME without a station");
        return false;
    }
    for (size_t i : m_current)
        configure(&m_choices[i], command);
    return true;
}

void SlSession::startStreaming() {
    SlCommand fromNow;
    fromNow.verb = SlVerb::Data;
    for (Choice& c : m_choices) {
        // Stations named without DATA, FETCH or TIME begin with new packets.
        if (c.start == Start::None)
            configure(&c, fromNow);
        c.baseline = slRingNextNumber(m_ring, c.station);
    }
    m_streaming = true;
}

SlSession::After SlSession::handle(const std::string& line, int64_t nowUs) {
    SlCommand command;
    std::string reason;
    const bool parsed = slParseCommand(line, &command, &reason);
    if (m_streaming) {
        // While data flow, a reply line would break the packets: only INFO and BYE count.
        if (parsed && command.verb == SlVerb::Info)
            info(command, nowUs);
        // A line that cannot be parsed is ignored during the flow.
        return parsed && command.verb == SlVerb::Bye ? After::Close : After::Go;
    }
    if (!parsed) {
        reply(false, reason);
        return After::Go;
    }
    bool ok = true;
    switch (command.verb) {
    case SlVerb::Hello:
        hello();
        return After::Go;
    case SlVerb::Capabilities:
        for (const std::string& flag : command.capabilities)
            m_extReply = m_extReply || flag == "EXTREPLY";
        reply(true, "");
        return After::Go;
    case SlVerb::Batch:
        reply(true, "");
        // Set after its own OK. From here STATION, SELECT, DATA, FETCH and TIME get no OK, but
        // errors are still sent.
        m_batch = true;
        return After::Go;
    case SlVerb::Info:
        info(command, nowUs);
        return After::Go;
    case SlVerb::Bye:
        return After::Close;
    case SlVerb::End:
        if (m_multi)
            startStreaming();
        return After::Go;
    case SlVerb::Station:
        ok = station(command);
        break;
    case SlVerb::Select:
        ok = select(command);
        break;
    case SlVerb::Data:
    case SlVerb::Fetch:
    case SlVerb::Time:
        ok = begin(command);
        if (!m_multi)
            return After::Go; // the flow begins without a reply
        break;
    }
    if (ok && !m_batch)
        reply(true, "");
    return After::Go;
}

bool SlSession::takes(Choice* c, const SlRingPacket& p) {
    // With fetchEnd 50, packet 49 is the last: it marks the station done here and may still be
    // sent below.
    if (c->start == Start::Fetch && p.number + 1 >= c->fetchEnd)
        c->done = true;
    if (c->start == Start::Time) {
        const std::string key = streamKey(p);
        // Streams are interleaved, so one stream past the end does not finish the station. With
        // 00.BHZ and 00.BHN both seen in the window, a late BHZ packet leaves it open until a late
        // BHN packet comes. If none was seen, the first late packet finishes it.
        if (c->hasEnd && p.startUs > c->endUs) {
            c->passed.insert(key);
            c->done = std::all_of(c->inWindow.begin(), c->inWindow.end(),
                                  [c](const std::string& k) { return c->passed.count(k) > 0; });
            return false;
        }
        // A packet that overlaps the begin time is kept and sent whole.
        if (p.endUs < c->beginUs)
            return false;
        if (slSelectionTakes(c->selectors, p.location, p.channel, 'D'))
            c->inWindow.insert(key);
    }
    // Ring packets are tested as type D, so a selector with another letter as its type takes none
    // of them.
    return slSelectionTakes(c->selectors, p.location, p.channel, 'D');
}

bool SlSession::allDone() const {
    // all_of() is true for an empty list, which would send END to a client that has no stations.
    return !m_choices.empty() &&
           std::all_of(m_choices.begin(), m_choices.end(), [](const Choice& c) { return c.done; });
}

// Gives each station one packet per round, so that a long backlog at one does not starve the rest.
// A round may stop early at refill, hence the moving start: with 3 stations and m_rotate 1 the
// order is 1, 2, 0, and the next round begins at 2.
void SlSession::pump(size_t refill) {
    if (!m_streaming || m_ended || !m_failure.empty())
        return;
    bool moved = true;
    while (moved && pendingBytes() < refill) {
        moved = false;
        for (size_t k = 0; k < m_choices.size() && pendingBytes() < refill; ++k) {
            Choice& c = m_choices[(m_rotate + k) % m_choices.size()];
            SlRingPacket p;
            if (c.done || !slRingNextOf(m_ring, c.station, c.cursor, &p))
                continue;
            // Advanced before the selectors are asked, so a refused packet is not met again; it
            // still counts as movement, and the loop goes on past it.
            c.cursor = p.number + 1;
            moved = true;
            if (!takes(&c, p))
                continue;
            // The extra byte holds the zero that slSeqFormat() writes; it is not sent.
            char header[SL_HEADER_LENGTH + 1];
            header[0] = 'S';
            header[1] = 'L';
            slSeqFormat(slSeqOf(p.number), header + 2);
            m_out.append(header, SL_HEADER_LENGTH);
            m_out.append(p.record, SL_RECORD_LENGTH);
            ++m_packets;
        }
        m_rotate = m_choices.empty() ? 0 : (m_rotate + 1) % m_choices.size();
    }
    // A FETCH station with nothing held is done at once.
    for (Choice& c : m_choices)
        c.done = c.done || (c.start == Start::Fetch && c.cursor >= c.fetchEnd);
    // A station on DATA, or on TIME without an end, is never done, so a client with one of them
    // gets no END.
    if (allDone()) {
        m_out += "END";
        m_ended = true;
    }
}

uint64_t SlSession::backlog() const {
    uint64_t behind = 0;
    for (const Choice& c : m_choices) {
        if (c.done)
            continue;
        const uint64_t head = slRingNextNumber(m_ring, c.station);
        // Old packets the client asked for do not count against it: with cursor 100, baseline 500
        // and head 520 it is 20 behind, not 420.
        const uint64_t from = std::max(c.cursor, c.baseline);
        behind += head > from ? head - from : 0;
    }
    return behind;
}
