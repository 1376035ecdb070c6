/*
 * Stores, cuts and reads back per-stream records of missing time as rows of one SQL table,
 * parvane_missing. Both writing paths, record and erase, open a transaction and go through cut,
 * which removes the rows overlapping a range and writes back the parts outside it; record then
 * inserts the new row into the gap. That order is what keeps the rows of a stream from
 * overlapping, and the readers and cut itself rely on it. The reading paths share one SELECT,
 * whose first six parameters have fixed meanings, and clip each row to the range asked for.
 */
#include "archive/MissingLedger.h"

#include "archive/ArchiveDatabase.h"
#include "archive/SqlStatement.h"

#include <algorithm>

namespace {

// A kind has to be listed here to be readable: kindNamed searches only this array, so a row stored
// with an unlisted kind makes every read that meets it fail.
const MissingKind kKinds[] = {MissingKind::NotFetched, MissingKind::ServerHadNone,
                              MissingKind::Refused, MissingKind::OlderThanServer};

// The kind stored under name; false for a name no kind has.
bool kindNamed(const QByteArray& name, MissingKind* kind) {
    // Comparing with missingKindName, the function insert writes with, keeps reading and writing
    // on the same spelling. Changing a name there makes rows already stored under the old one
    // unreadable.
    for (MissingKind k : kKinds) {
        if (name == missingKindName(k)) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// The cause with only the fields of its kind.
MissingCause normalized(const MissingCause& cause) {
    // Starts from the defaults, so a field that doesn't belong to the kind falls back to 0 or
    // empty. A NotFetched cause passed in with askedUs = 500 is stored with 0.
    MissingCause out;
    out.kind = cause.kind;
    if (cause.kind == MissingKind::ServerHadNone)
        out.askedUs = cause.askedUs;
    if (cause.kind == MissingKind::Refused)
        out.reason = cause.reason;
    return out;
}

// The span of the row a SELECT of first_us, last_us, cause, reason, asked_us stands on.
bool rowSpan(const SqlStatement& select, MissingSpan* s, QString* error) {
    s->span = {select.integer(0), select.integer(1)};
    // A name no kind has is an error instead of being skipped, since a dropped row would make a
    // recorded span look as if nothing were known of it.
    if (!kindNamed(select.text(2), &s->cause.kind)) {
        *error = QStringLiteral("the ledger holds a span of an unknown cause '%1'")
                     .arg(select.string(2));
        return false;
    }
    s->cause.reason = select.string(3);
    s->cause.askedUs = select.integer(4);
    return true;
}

// Reads the rows of such a SELECT, cut to range.
bool readSpans(SqlStatement* select, const ArchiveTimeSpan& range, std::vector<MissingSpan>* out,
               QString* error) {
    while (select->next()) {
        MissingSpan s;
        if (!rowSpan(*select, &s, error))
            return false;
        // Both ends are inclusive. A record of 0 to 99 read for the range 50 to 200 comes out as
        // 50 to 99; the stored row is untouched.
        s.span = {std::max(s.span.firstUs, range.firstUs), std::min(s.span.lastUs, range.lastUs)};
        out->push_back(s);
    }
    // next() ends the loop both after the last row and on a failure, so failed() has to tell them
    // apart. Spans read before a failure stay in out.
    if (select->failed())
        *error = select->error();
    return !select->failed();
}

// Two closed spans overlap when each begins no later than the other ends, so a record of 10 to 20
// is found for the range 20 to 30. ?5 is the start of the range and ?6 its end, in that order at
// every caller; text appended to this one must number its own parameters from ?7.
const char* const kSelectColumns = "SELECT first_us, last_us, cause, reason, asked_us FROM "
                                   "parvane_missing WHERE network = ?1 AND station = ?2 AND "
                                   "location = ?3 AND channel = ?4 AND first_us <= ?6 AND "
                                   "last_us >= ?5";

} // namespace

const char* missingKindName(MissingKind kind) {
    switch (kind) {
    case MissingKind::NotFetched:
        return "NotFetched";
    case MissingKind::ServerHadNone:
        return "ServerHadNone";
    case MissingKind::Refused:
        return "Refused";
    case MissingKind::OlderThanServer:
        return "OlderThanServer";
    }
    return "";
}

bool MissingLedger::insert(const MiniSeedCodes& codes, const MissingSpan& span, QString* error) {
    SqlStatement insert(m_db, "INSERT INTO parvane_missing (network, station, location, "
                              "channel, first_us, last_us, cause, reason, asked_us) VALUES "
                              "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // Normalizing here covers both new records and the remainders that cut writes back.
    const MissingCause cause = normalized(span.cause);
    insert.bindStream(codes)
        .bind(5, span.span.firstUs)
        .bind(6, span.span.lastUs)
        .bind(7, QByteArray(missingKindName(cause.kind)))
        .bindOptional(8, cause.kind == MissingKind::Refused ? cause.reason.toUtf8() : QByteArray())
        .bind(9, cause.askedUs);
    if (!insert.run())
        *error = insert.error();
    return !insert.failed();
}

// Takes range out of the stream's records: each record that overlaps it is replaced by its
// parts before and after the range.
bool MissingLedger::cut(const MiniSeedCodes& codes, const ArchiveTimeSpan& range, QString* error) {
    // The rows are all read into memory before the first change, so the deletes and inserts below
    // can't disturb a SELECT still being stepped through.
    SqlStatement select(m_db, (QByteArray(kSelectColumns) + " ORDER BY first_us").constData());
    select.bindStream(codes).bind(5, range.firstUs).bind(6, range.lastUs);
    std::vector<MissingSpan> overlapping;
    while (select.next()) {
        overlapping.emplace_back();
        if (!rowSpan(select, &overlapping.back(), error))
            return false;
    }
    if (select.failed()) {
        *error = select.error();
        return false;
    }
    // A record is the stream's from its first instant (the records of a stream do not overlap).
    SqlStatement remove(m_db, "DELETE FROM parvane_missing WHERE network = ?1 AND station = ?2 "
                              "AND location = ?3 AND channel = ?4 AND first_us = ?5");
    // All deletes come before the inserts because the part kept before the range has the same
    // first_us as its old record. Deleting afterwards by that first_us would take the kept part
    // away too.
    for (const MissingSpan& old : overlapping) {
        remove.reset();
        if (!remove.bindStream(codes).bind(5, old.span.firstUs).run()) {
            *error = remove.error();
            return false;
        }
    }
    // Cutting 40 to 59 out of a record of 0 to 99 leaves 0 to 39 and 60 to 99, both with the old
    // cause and its asked time. A record wholly within the range passes neither test and simply
    // disappears.
    for (const MissingSpan& old : overlapping) {
        if (old.span.firstUs < range.firstUs &&
            !insert(codes, {{old.span.firstUs, range.firstUs - 1}, old.cause}, error))
            return false;
        // The comparison also guards the arithmetic: lastUs + 1 is computed only when a later
        // instant exists, so it can't overflow. The subtraction above is protected in the same
        // way.
        if (old.span.lastUs > range.lastUs &&
            !insert(codes, {{range.lastUs + 1, old.span.lastUs}, old.cause}, error))
            return false;
    }
    return true;
}

bool MissingLedger::record(const MiniSeedCodes& codes, const std::vector<ArchiveTimeSpan>& spans,
                           const MissingCause& cause, QString* error) {
    // Every span is checked before the transaction opens, so one reversed span rejects the whole
    // call without touching the database. A span of a single instant, with equal ends, is
    // accepted.
    for (const ArchiveTimeSpan& s : spans) {
        if (s.lastUs < s.firstUs) {
            *error = QStringLiteral("a missing span of %1 ends before it begins (%2 < %3 us)")
                         .arg(codes.text())
                         .arg(s.lastUs)
                         .arg(s.firstUs);
            return false;
        }
    }
    return m_db->transaction(
        [&](QString* e) {
            // Spans are applied in list order, each cutting into those already written. Recording
            // 0 to 9 and then 5 to 14 leaves 0 to 4 and 5 to 14; neighbours are not merged, even
            // with the same cause.
            for (const ArchiveTimeSpan& s : spans) {
                if (!cut(codes, s, e) || !insert(codes, {s, cause}, e))
                    return false;
            }
            return true;
        },
        error);
}

bool MissingLedger::erase(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
                          QString* error) {
    return m_db->transaction([&](QString* e) { return cut(codes, range, e); }, error);
}

bool MissingLedger::spans(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
                          std::vector<MissingSpan>* out, QString* error) {
    SqlStatement select(m_db, (QByteArray(kSelectColumns) + " ORDER BY first_us").constData());
    select.bindStream(codes).bind(5, range.firstUs).bind(6, range.lastUs);
    out->clear();
    return readSpans(&select, range, out, error);
}

bool MissingLedger::serverHadNoneSpans(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
                                       int64_t nowUs, int64_t recheckAgeUs,
                                       std::vector<MissingSpan>* out, QString* error) {
    // Asked after nowUs - recheckAgeUs; an age reaching before the first representable time
    // (kNeverRecheck) takes every one.
    int64_t askedAfter = 0;
    // With nowUs = 1000 and an age of 300, askedAfter is 700: a request made at 701 still counts,
    // one at 700 does not. If the difference doesn't fit in 64 bits, all is true and askedAfter is
    // not relied on.
    const bool all = __builtin_sub_overflow(nowUs, recheckAgeUs, &askedAfter);
    // The kind is spelled out in the SQL, so it must stay equal to what missingKindName returns
    // for ServerHadNone. ?7 is bound as 1 or 0, which both databases accept as a truth value here.
    SqlStatement select(m_db, (QByteArray(kSelectColumns) +
                               " AND cause = 'ServerHadNone' AND (?7 OR asked_us > ?8) "
                               "ORDER BY first_us")
                                  .constData());
    select.bindStream(codes)
        .bind(5, range.firstUs)
        .bind(6, range.lastUs)
        .bind(7, int64_t(all))
        .bind(8, askedAfter);
    out->clear();
    return readSpans(&select, range, out, error);
}
