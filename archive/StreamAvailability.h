#ifndef PARVANE_ARCHIVE_STREAMAVAILABILITY_H
#define PARVANE_ARCHIVE_STREAMAVAILABILITY_H

// What an archive holds of a stream over a span of time and why the rest is missing: the held
// pieces of its time-series index (TsIndex::heldSpans, joined as the index joins them) and the
// causes of its ledger (MissingLedger.h) for the holes between them.
//
// The share held is ObsPy's availability percentage of a TSIndex client: the time the held
// pieces cover within the span (each from its first to its last sample, cut to the span) over
// the span's length. The holes are the times the held pieces leave: before the first piece,
// between two pieces (from the last sample of the one to the first of the next) and after the
// last; each is split into parts by the ledger's spans within it, and what the ledger says
// nothing of is not fetched yet. The held time and the parts add up to the span.

#include "archive/ArchiveTimeSpan.h"
#include "archive/MissingLedger.h"
#include "output/MiniSeedCodes.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TsIndex;
struct DatabaseStream;

// A part of a hole: from fromUs to toUs (the length of the part is toUs - fromUs).
struct MissingPart {
    int64_t fromUs = 0;
    int64_t toUs = 0;
    MissingCause cause;    // NotFetched where the ledger has nothing
    bool recorded = false; // the ledger gives the cause
};

struct StreamAvailability {
    MiniSeedCodes codes;
    bool held = false;      // the index holds samples of the stream (at any time)
    ArchiveTimeSpan extent; // held: its first and last sample
    int64_t fromUs = 0;     // the span asked about
    int64_t toUs = 0;
    int64_t heldUs = 0;               // of the span
    int pieces = 0;                   // held pieces within the span
    std::vector<MissingPart> missing; // in time order

    // Breaks between the held pieces within the span.
    int gaps() const { return pieces > 1 ? pieces - 1 : 0; }
    // heldUs over the span's length, in percent; a span of no length is wholly held when a
    // piece lies in it, else not at all.
    double percentage() const;
};

// The span asked about: from since to until; a bound not given is the stream's own first or
// last sample (those of its ledger spans when the index holds none). A span whose end comes
// before its start (a bound beyond the stream's extent) has no length.
struct AvailabilityRange {
    std::optional<int64_t> sinceUs;
    std::optional<int64_t> untilUs;
};

// Works out the availability of stream over range from the index and the ledger of one
// database. The stream's rate (0 when unknown) tells how close to a hole's end a ledger span
// counts as reaching it: within one and a half sample intervals. False with *error when the
// database fails.
bool streamAvailability(TsIndex* index, MissingLedger* ledger, const DatabaseStream& stream,
                        const AvailabilityRange& range, StreamAvailability* out, QString* error);

#endif
