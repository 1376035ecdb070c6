/*
 * Parses a text file of reference filter results, one record per line, the first word of a line
 * saying what it holds. An input record sets the shared input series; a case record opens a new
 * case, and the records after it add to that case until another opens. The first malformed record
 * discards everything read so far.
 */
#include "tests/vantler/ButterworthReference.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

// A series is its length followed by that many numbers; the length is limited before the resize so
// that a bad count cannot ask for huge memory.
bool readSeries(std::istringstream& line, std::vector<double>* out) {
    size_t n = 0;
    if (!(line >> n) || n > 100000)
        return false;
    out->resize(n);
    for (double& v : *out) {
        if (!(line >> v))
            return false;
    }
    return true;
}

bool readKind(const std::string& name, FilterSpec::Kind* kind) {
    static const std::map<std::string, FilterSpec::Kind> kinds = {
        {"lowpass", FilterSpec::LowPass},
        {"highpass", FilterSpec::HighPass},
        {"bandpass", FilterSpec::BandPass},
        {"bandstop", FilterSpec::BandStop}};
    const auto it = kinds.find(name);
    if (it == kinds.end())
        return false;
    *kind = it->second;
    return true;
}

bool readCase(std::istringstream& line, ReferenceCase* c) {
    std::string kind;
    if (!(line >> c->name >> kind >> c->filter.low >> c->filter.high >> c->filter.order >> c->rate))
        return false;
    return readKind(kind, &c->filter.kind);
}

// One record into r; false when it is malformed.
bool readRecord(const std::string& text, ButterworthReference* r) {
    std::istringstream line(text);
    // Numbers in the file use a full stop, so the stream must not follow the global locale.
    line.imbue(std::locale::classic());
    std::string tag;
    line >> tag;
    if (tag.empty() || tag[0] == '#')
        return true;
    if (tag == "input")
        return readSeries(line, &r->input);
    if (tag == "case") {
        r->cases.emplace_back();
        return readCase(line, &r->cases.back());
    }
    // Records from here on belong to the latest case, so one that comes before the first case is
    // malformed.
    if (r->cases.empty())
        return false;
    ReferenceCase& c = r->cases.back();
    if (tag == "sos") {
        ++c.sectionCount;
        return true;
    }
    if (tag == "response") {
        double f = 0.0, re = 0.0, im = 0.0;
        if (!(line >> f >> re >> im))
            return false;
        c.response.push_back({f, {re, im}});
        return true;
    }
    // The map is built for each record because its pointers lead into the current case.
    const std::map<std::string, std::vector<double>*> series = {
        {"impulse", &c.impulse},
        {"causal", &c.causal},
        {"zerophase", &c.zeroPhase},
        {"zerophase-zero", &c.zeroPhaseZero}};
    const auto it = series.find(tag);
    return it != series.end() && readSeries(line, it->second);
}

} // namespace

ButterworthReference readButterworthReference(const std::string& path) {
    std::ifstream in(path);
    ButterworthReference r;
    std::string text;
    while (std::getline(in, text)) {
        if (!readRecord(text, &r))
            return ButterworthReference();
    }
    return r;
}
