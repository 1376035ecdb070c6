// The INFO documents of the server and the packets that carry them.
#include "seedlink/seedlink.h"

#include "seedlink/SlRecord.h"
#include "seedlink/SlText.h"

#include <libmseed.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

struct LevelName {
    const char* name;
    SlInfoLevel level;
};

// Compared with upper-cased text by slInfoLevelParse, so new names must be in capitals.
const LevelName kLevels[] = {{"ID", SlInfoLevel::Id},
                             {"CAPABILITIES", SlInfoLevel::Capabilities},
                             {"STATIONS", SlInfoLevel::Stations},
                             {"STREAMS", SlInfoLevel::Streams},
                             {"GAPS", SlInfoLevel::Gaps},
                             {"CONNECTIONS", SlInfoLevel::Connections},
                             {"ALL", SlInfoLevel::All}};

const char* const kCapabilities[] = {
    "dialup",        "multistation", "window-extraction", "info:id",          "info:capabilities",
    "info:stations", "info:streams", "info:gaps",         "info:connections", "info:all"};

// Works in one pass over the input, so the & of an entity it has just written is not escaped
// again.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Control characters have no place in an attribute; a byte beyond ASCII is kept out
            // of a document that the records declare ASCII.
            out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
        }
    }
    return out;
}

// name="value" with a leading blank.
std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + escaped(value) + "\"";
}

std::string seqText(uint32_t seq) {
    // The buffer is returned as a C string, so slSeqFormat has to end its text with a null within
    // these seven bytes.
    char text[7];
    slSeqFormat(seq, text);
    return text;
}

// Writes a stream as an empty element unless gaps are wanted and there are some; then the gaps
// become its children.
void addStream(const SlInfoStream& s, bool gaps, std::string* xml) {
    *xml += "  <stream" + attribute("location", s.location) + attribute("seedname", s.channel) +
            attribute("type", std::string(1, s.type)) +
            attribute("begin_time", slTimeText(s.beginUs)) +
            attribute("end_time", slTimeText(s.endUs));
    if (!gaps || s.gaps.empty()) {
        *xml += "/>\n";
        return;
    }
    *xml += ">\n";
    for (const SlInfoGap& g : s.gaps)
        *xml += "   <gap" + attribute("begin_time", slTimeText(g.beginUs)) +
                attribute("end_time", slTimeText(g.endUs)) + "/>\n";
    *xml += "  </stream>\n";
}

void addStation(const SlInfoStation& s, bool streams, bool gaps, std::string* xml) {
    *xml += " <station" + attribute("name", s.station) + attribute("network", s.network) +
            attribute("description", s.description) + attribute("begin_seq", seqText(s.beginSeq)) +
            attribute("end_seq", seqText(s.endSeq));
    // Without streams the element closes itself. With them it is opened and closed even if the
    // station has none.
    if (!streams) {
        *xml += "/>\n";
        return;
    }
    *xml += ">\n";
    for (const SlInfoStream& stream : s.streams)
        addStream(stream, gaps, xml);
    *xml += " </station>\n";
}

void addConnection(const SlInfoConnection& c, std::string* xml) {
    *xml += " <connection" + attribute("host", c.host) + attribute("port", std::to_string(c.port)) +
            attribute("ctime", slTimeText(c.connectedUs)) +
            attribute("packets", std::to_string(c.packets)) + attribute("state", c.state) + "/>\n";
}

struct Packing {
    std::string packets;
};

// Called by msr_pack for each finished record. The record is copied, as the buffer belongs to the
// library. Each packet is first marked with *, meaning that more follow; slInfoPackets overwrites
// that mark in the last one.
void takeRecord(char* record, int length, void* context) {
    auto* packing = static_cast<Packing*>(context);
    packing->packets.append("SLINFO *", SL_HEADER_LENGTH);
    packing->packets.append(record, size_t(length));
}

} // namespace

// Ignores case. An unknown word gives EINVAL and leaves *level unchanged.
bool slInfoLevelParse(const std::string& text, SlInfoLevel* level) {
    const std::string word = slUpper(text);
    for (const LevelName& l : kLevels) {
        if (word == l.name) {
            *level = l.level;
            return true;
        }
    }
    errno = EINVAL;
    return false;
}

// Builds the whole document in memory. Every level gets the root element with the server's
// attributes, and ID gets nothing more; the other levels add their own sections, and ALL adds all
// of them.
std::string slInfoXml(SlInfoLevel level, const SlInfoServer& server,
                      const std::vector<SlInfoStation>& stations,
                      const std::vector<SlInfoConnection>& connections) {
    const bool all = level == SlInfoLevel::All;
    std::string xml = "<?xml version=\"1.0\"?>\n<seedlink" +
                      attribute("software", server.software) +
                      attribute("organization", server.organization) +
                      attribute("started", slTimeText(server.startedUs)) + ">\n";
    if (all || level == SlInfoLevel::Capabilities) {
        for (const char* name : kCapabilities)
            xml += " <capability" + attribute("name", name) + "/>\n";
    }
    // Gaps sit inside streams and streams inside stations, so asking for a deeper level brings in
    // the outer ones.
    const bool streams = all || level == SlInfoLevel::Streams || level == SlInfoLevel::Gaps;
    if (streams || level == SlInfoLevel::Stations) {
        for (const SlInfoStation& s : stations)
            addStation(s, streams, all || level == SlInfoLevel::Gaps, &xml);
    }
    if (all || level == SlInfoLevel::Connections) {
        for (const SlInfoConnection& c : connections)
            addConnection(c, &xml);
    }
    xml += "</seedlink>\n";
    return xml;
}

// Packs the document as ASCII samples of miniSEED records, each behind a SeedLink header. Packets
// are gathered apart and appended to out at the end, so a failure adds nothing to it.
bool slInfoPackets(const std::string& xml, int64_t nowUs, std::string* out) {
    slQuietMiniSeed();
    MSRecord* msr = msr_init(nullptr);
    if (msr == nullptr) {
        errno = ENOMEM;
        return false;
    }
    std::strcpy(msr->network, "SL");
    std::strcpy(msr->station, "INFO");
    std::strcpy(msr->channel, "INF");
    msr->dataquality = 'D';
    msr->reclen = SL_RECORD_LENGTH;
    // 1 asks libmseed for big-endian records.
    msr->byteorder = 1;
    msr->starttime = nowUs;
    // The samples are characters of a text, not a time series, so there is no rate.
    msr->samprate = 0;
    msr->encoding = DE_ASCII;
    msr->sampletype = 'a';
    // A copy, because datasamples needs a pointer to writable memory and xml is const. It must
    // outlive the packing.
    std::string text = xml;
    msr->datasamples = text.data();
    msr->numsamples = int64_t(text.size());
    Packing packing;
    int64_t packed = 0;
    // The flush argument of 1 makes libmseed write the last record even when the text does not
    // fill it; without it the end of the document would be held back.
    const int records = msr_pack(msr, takeRecord, &packing, &packed, 1, 0);
    // msr_free would otherwise free memory that belongs to the string.
    msr->datasamples = nullptr; // ours
    msr_free(&msr);
    // A document packed in part counts as a failure. Having at least one record also keeps the
    // index below from reaching before the start of an empty string. With two packets that index
    // is SL_PACKET_LENGTH + 7, the place of the * in the second header.
    if (records <= 0 || packed != int64_t(text.size())) {
        errno = ENOMEM;
        return false;
    }
    // The last packet says that it is the last.
    packing.packets[packing.packets.size() - SL_PACKET_LENGTH + 7] = ' ';
    out->append(packing.packets);
    return true;
}
