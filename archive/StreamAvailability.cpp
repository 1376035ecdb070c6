#include "archive/StreamAvailability.h"

#include "archive/DatabaseStreams.h"
#include "archive/TsIndex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr ArchiveTimeSpan kAllTime{INT64_MIN, INT64_MAX};

// How close a ledger span must come to a hole's start, the part before it or the hole's end
// to be taken to reach it: one and a half sample intervals (the ledger names the missing
// samples, one interval after the last held and before the next), and a microsecond (the
// ledger's own spans follow each other at that step).
int64_t reachUs(double rate) {
    return rate > 0 ? std::llround(1.5e6 / rate) + 1 : 1;
}

bool sameCause(const MissingPart& a, const MissingPart& b) {
    return a.recorded == b.recorded && a.cause.kind == b.cause.kind &&
           a.cause.askedUs == b.cause.askedUs && a.cause.reason == b.cause.reason;
}

// Adds a part of a hole after those before it, joined to the last one when it has the same
// cause.
void addPart(const MissingPart& part, std::vector<MissingPart>* parts) {
    if (!parts->empty() && parts->back().toUs == part.fromUs && sameCause(parts->back(), part))
        parts->back().toUs = part.toUs;
    else
        parts->push_back(part);
}

// A hole of the held pieces and the samples in it the ledger may name.
struct Hole {
    int64_t fromUs = 0;
    int64_t toUs = 0;
    ArchiveTimeSpan samples;
};

// Splits the hole into parts by the ledger's spans within it.
bool addHole(MissingLedger* ledger, const MiniSeedCodes& codes, const Hole& hole, int64_t reach,
             std::vector<MissingPart>* parts, QString* error) {
    if (hole.toUs <= hole.fromUs)
        return true;
    std::vector<MissingSpan> spans;
    if (hole.samples.firstUs <= hole.samples.lastUs &&
        !ledger->spans(codes, hole.samples, &spans, error))
        return false;
    std::vector<MissingPart> own;
    int64_t cursor = hole.fromUs;
    for (const MissingSpan& s : spans) {
        const int64_t from = s.span.firstUs - cursor <= reach ? cursor : s.span.firstUs;
        if (from > cursor)
            addPart({cursor, from, MissingCause(), false}, &own);
        cursor = std::max(from, s.span.lastUs);
        addPart({from, cursor, s.cause, true}, &own);
    }
    if (!own.empty() && hole.toUs - cursor <= reach)
        own.back().toUs = hole.toUs;
    else if (hole.toUs > cursor)
        addPart({cursor, hole.toUs, MissingCause(), false}, &own);
    parts->insert(parts->end(), own.begin(), own.end());
    return true;
}

// The stream's extent: its held samples, or else its ledger's spans (none: nothing).
bool streamExtent(MissingLedger* ledger, const MiniSeedCodes& codes,
                  const std::vector<ArchiveTimeSpan>& held, ArchiveTimeSpan* extent,
                  QString* error) {
    if (!held.empty()) {
        *extent = {held.front().firstUs, held.back().lastUs};
        return true;
    }
    std::vector<MissingSpan> spans;
    if (!ledger->spans(codes, kAllTime, &spans, error))
        return false;
    if (!spans.empty())
        *extent = {spans.front().span.firstUs, spans.back().span.lastUs};
    return true;
}

// The holes the pieces (in time order, within [fromUs, toUs]) leave in that span.
std::vector<Hole> holesOf(const std::vector<ArchiveTimeSpan>& pieces, int64_t fromUs,
                          int64_t toUs) {
    if (pieces.empty())
        return {{fromUs, toUs, {fromUs, toUs}}};
    std::vector<Hole> holes;
    holes.push_back({fromUs, pieces.front().firstUs, {fromUs, pieces.front().firstUs - 1}});
    for (size_t i = 1; i < pieces.size(); ++i)
        holes.push_back({pieces[i - 1].lastUs,
                         pieces[i].firstUs,
                         {pieces[i - 1].lastUs + 1, pieces[i].firstUs - 1}});
    holes.push_back({pieces.back().lastUs, toUs, {pieces.back().lastUs + 1, toUs}});
    return holes;
}

} // namespace

double StreamAvailability::percentage() const {
    if (toUs > fromUs)
        return 100.0 * double(heldUs) / double(toUs - fromUs);
    return pieces > 0 ? 100.0 : 0.0;
}

bool streamAvailability(TsIndex* index, MissingLedger* ledger, const DatabaseStream& stream,
                        const AvailabilityRange& range, StreamAvailability* out, QString* error) {
    *out = StreamAvailability();
    out->codes = stream.codes;
    std::vector<ArchiveTimeSpan> held;
    ArchiveTimeSpan extent;
    if (!index->heldSpans(stream.codes, kAllTime, &held, error) ||
        !streamExtent(ledger, stream.codes, held, &extent, error))
        return false;
    out->held = !held.empty();
    if (out->held)
        out->extent = extent;
    out->fromUs = range.sinceUs.value_or(extent.firstUs);
    out->toUs = std::max(out->fromUs, range.untilUs.value_or(extent.lastUs));
    std::vector<ArchiveTimeSpan> pieces;
    for (const ArchiveTimeSpan& s : held) {
        if (s.lastUs >= out->fromUs && s.firstUs <= out->toUs)
            pieces.push_back({std::max(s.firstUs, out->fromUs), std::min(s.lastUs, out->toUs)});
    }
    out->pieces = int(pieces.size());
    for (const ArchiveTimeSpan& p : pieces)
        out->heldUs += p.lastUs - p.firstUs;
    const int64_t reach = reachUs(stream.rate);
    for (const Hole& hole : holesOf(pieces, out->fromUs, out->toUs)) {
        if (!addHole(ledger, stream.codes, hole, reach, &out->missing, error))
            return false;
    }
    return true;
}
