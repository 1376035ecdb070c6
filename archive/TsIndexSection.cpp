/*
 * Turns miniSEED records, taken in file order, into sections, and sections into the texts of an
 * index row and back. tsIndexAddRecords starts a section or extends the last one, leaving its
 * pieces unsorted; tsIndexFinish has to run before the text functions, which write the pieces as
 * they stand. tsIndexSectionFromRow rebuilds a section that can be extended in the same way, so
 * the parsers must accept what the writers produce.
 */
#include "archive/TsIndexSection.h"

#include "archive/TsIndexText.h"

#include <QList>

#include <algorithm>

namespace {

// True when a piece starting at firstUs joins piece: it starts no later than half an interval
// after the sample expected next (an overlap joins too).
bool joins(const TsIndexPiece& piece, int64_t firstUs) {
    // One interval to the expected sample and half of another: at 100 Hz the slack is 15000 us, so
    // a step of 10 ms joins and one of 20 ms does not. Without a positive rate, only a piece
    // starting by lastUs joins.
    const double slackUs = piece.rate > 0 ? 1.5e6 / piece.rate : 0.0;
    return double(firstUs - piece.lastUs) <= slackUs;
}

TsIndexPiece pieceOf(const MiniSeedRecordInfo& r) {
    // Rounded because rates are later compared with ==, also against rates read back from text.
    return {r.startUs, r.endUs, tsIndexRate(r.nominalRate)};
}

TsIndexSection sectionOf(const MiniSeedRecordInfo& r) {
    TsIndexSection s;
    s.codes = r.codes;
    s.codes.location = r.codes.recordLocation();
    s.version = tsIndexVersion(r.quality);
    s.byteOffset = r.offset;
    s.bytes = r.length;
    s.firstUs = r.startUs;
    s.lastUs = r.endUs;
    s.rate = tsIndexRate(r.nominalRate);
    s.pieces.push_back(pieceOf(r));
    s.timeIndex.emplace_back(r.startUs, r.offset);
    return s;
}

// The first whole sub-index interval after startUs that no sample up to lastUs has passed.
int64_t nextBoundary(int64_t startUs, int64_t lastUs, int64_t intervalUs) {
    // Rounds up, to one interval at least: with hourly intervals, data reaching 2.5 h after the
    // start gives 3 h, and data reaching exactly 2 h gives 2 h, which is not passed yet.
    const int64_t intervals =
        std::max<int64_t>(1, (lastUs - startUs + intervalUs - 1) / intervalUs);
    return startUs + intervals * intervalUs;
}

void addRecord(TsIndexSection* s, const MiniSeedRecordInfo& r, int64_t subIndexUs) {
    // Once cleared, the index stays empty, since the next step adds only to one that has entries.
    // That step and inOrder need lastUs as it was before this record, so they come before it is
    // raised.
    if (!s->timeIndex.empty() && r.startUs < s->timeIndex.front().first)
        s->timeIndex.clear(); // the first record no longer holds the earliest data
    if (!s->timeIndex.empty() && subIndexUs > 0 &&
        r.endUs > nextBoundary(s->timeIndex.front().first, s->lastUs, subIndexUs))
        s->timeIndex.emplace_back(r.startUs, r.offset);
    s->inOrder = s->inOrder && r.startUs >= s->lastUs;
    s->firstUs = std::min(s->firstUs, r.startUs);
    s->lastUs = std::max(s->lastUs, r.endUs);
    s->bytes += r.length;
    // A record that continues the last piece joins it at once (as tsIndexFinish would join
    // them); others wait for tsIndexFinish.
    TsIndexPiece& last = s->pieces.back();
    const TsIndexPiece piece = pieceOf(r);
    // The test on firstUs keeps apart a record that starts before the last piece: joins would
    // accept it, the gap being negative, and its earlier start would be lost.
    if (piece.firstUs >= last.firstUs && piece.rate == last.rate && joins(last, piece.firstUs))
        last.lastUs = std::max(last.lastUs, piece.lastUs);
    else
        s->pieces.push_back(piece);
}

void sortByStart(std::vector<TsIndexPiece>* pieces) {
    std::stable_sort(
        pieces->begin(), pieces->end(),
        [](const TsIndexPiece& a, const TsIndexPiece& b) { return a.firstUs < b.firstUs; });
}

// Splits text at separator, empty text giving no part.
QList<QByteArray> parts(const QByteArray& text, char separator) {
    return text.isEmpty() ? QList<QByteArray>() : text.split(separator);
}

bool parseSpans(const QByteArray& text, std::vector<TsIndexPiece>* pieces) {
    for (const QByteArray& span : parts(text, ',')) {
        // In "[1.5:2.5]" colon is 4, so mid(1, 3) and mid(5, 3) cut out the two times.
        const qsizetype colon = span.indexOf(':');
        TsIndexPiece p;
        if (!span.startsWith('[') || !span.endsWith(']') || colon < 0 ||
            !parseTsIndexEpoch(span.mid(1, colon - 1), &p.firstUs) ||
            !parseTsIndexEpoch(span.mid(colon + 1, span.size() - colon - 2), &p.lastUs) ||
            p.lastUs < p.firstUs)
            return false;
        pieces->push_back(p);
    }
    // At least one span is required; tsIndexSectionFromRow relies on it when it calls front().
    return !pieces->empty();
}

bool parseRates(const QByteArray& text, double samplerate, std::vector<TsIndexPiece>* pieces) {
    if (text.isNull()) {
        for (TsIndexPiece& p : *pieces)
            p.rate = samplerate;
        return true;
    }
    const QList<QByteArray> rates = parts(text, ',');
    if (size_t(rates.size()) != pieces->size())
        return false;
    for (size_t i = 0; i < pieces->size(); ++i) {
        bool ok = false;
        (*pieces)[i].rate = rates[qsizetype(i)].toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

bool parseTimeIndex(const QByteArray& text, TsIndexSection* s) {
    s->timeIndex.clear();
    // A NULL timeindex carries no latest flag, so false stands. addRecord agrees: a record that
    // clears the index also starts before lastUs and makes inOrder false.
    s->inOrder = false;
    if (text.isNull())
        return true;
    QList<QByteArray> pairs = parts(text, ',');
    if (pairs.size() < 2 || (pairs.last() != "latest=>1" && pairs.last() != "latest=>0"))
        return false;
    s->inOrder = pairs.takeLast() == "latest=>1";
    for (const QByteArray& pair : pairs) {
        const qsizetype arrow = pair.indexOf("=>");
        int64_t us = 0;
        bool ok = false;
        const qlonglong offset = pair.mid(arrow + 2).toLongLong(&ok);
        if (arrow < 0 || !ok || !parseTsIndexEpoch(pair.left(arrow), &us))
            return false;
        s->timeIndex.emplace_back(us, int64_t(offset));
    }
    return true;
}

} // namespace

int tsIndexVersion(char quality) {
    switch (quality) {
    case 'R':
        return 1;
    case 'D':
        return 2;
    case 'Q':
        return 3;
    case 'M':
        return 4;
    default:
        return 0;
    }
}

bool tsIndexContinues(const TsIndexSection& section, const MiniSeedRecordInfo& record) {
    // Bytes skipped between two records are enough to start a new section.
    return record.offset == section.endOffset() && section.codes.sameStream(record.codes) &&
           tsIndexVersion(record.quality) == section.version;
}

void tsIndexAddRecords(const std::vector<MiniSeedRecordInfo>& records, int64_t subIndexUs,
                       std::vector<TsIndexSection>* sections) {
    for (const MiniSeedRecordInfo& r : records) {
        // Only the last section is tried: records of streams A, A, B, A make three sections, not
        // two.
        if (!sections->empty() && tsIndexContinues(sections->back(), r))
            addRecord(&sections->back(), r, subIndexUs);
        else
            sections->push_back(sectionOf(r));
    }
}

void tsIndexFinish(TsIndexSection* section) {
    std::vector<TsIndexPiece> sorted = std::move(section->pieces);
    sortByStart(&sorted);
    section->pieces.clear();
    for (const TsIndexPiece& p : sorted) {
        // Taken afresh each time, as push_back may move the pieces. Only the piece just before is
        // compared, so one of another rate in between keeps two of equal rate apart.
        TsIndexPiece* last = section->pieces.empty() ? nullptr : &section->pieces.back();
        if (last != nullptr && last->rate == p.rate && joins(*last, p.firstUs))
            last->lastUs = std::max(last->lastUs, p.lastUs);
        else
            section->pieces.push_back(p);
    }
}

std::vector<TsIndexPiece> tsIndexJoinedPieces(std::vector<TsIndexPiece> pieces) {
    sortByStart(&pieces);
    std::vector<TsIndexPiece> joined;
    for (const TsIndexPiece& p : pieces) {
        if (joined.empty() || !joins(joined.back(), p.firstUs)) {
            // The rate follows the piece that reaches furthest: when 1 Hz data overlaps 100 Hz
            // data and ends at 20 s, a piece at 21 s joins (slack 1.5 s), where the 100 Hz slack
            // would leave a gap.
            joined.push_back(p);
        } else if (p.lastUs > joined.back().lastUs) {
            joined.back().lastUs = p.lastUs;
            joined.back().rate = p.rate; // the interval after the span's last sample
        }
    }
    return joined;
}

QByteArray tsIndexTimeIndexText(const TsIndexSection& section) {
    if (section.timeIndex.empty())
        return QByteArray();
    QByteArray text;
    for (const auto& [us, offset] : section.timeIndex)
        text += tsIndexEpochText(us) + "=>" + QByteArray::number(qlonglong(offset)) + ',';
    return text + (section.inOrder ? "latest=>1" : "latest=>0");
}

QByteArray tsIndexTimeSpansText(const TsIndexSection& section) {
    QList<QByteArray> spans;
    for (const TsIndexPiece& p : section.pieces)
        spans.append('[' + tsIndexEpochText(p.firstUs) + ':' + tsIndexEpochText(p.lastUs) + ']');
    return spans.join(',');
}

QByteArray tsIndexTimeRatesText(const TsIndexSection& section) {
    // NULL stands for one shared rate, which the reader takes from samplerate. That is the first
    // record's rate, so it equals the rate of the pieces when they do not differ.
    const bool differ =
        std::any_of(section.pieces.begin(), section.pieces.end(),
                    [&](const TsIndexPiece& p) { return p.rate != section.pieces.front().rate; });
    if (!differ)
        return QByteArray();
    QList<QByteArray> rates;
    for (const TsIndexPiece& p : section.pieces)
        rates.append(tsIndexRateText(p.rate));
    return rates.join(',');
}

bool tsIndexSectionFromRow(const TsIndexRowText& row, TsIndexSection* section, QString* error) {
    // Built apart and moved at the end, so *section is unchanged on failure. Spans are parsed
    // first, because the rates are assigned to the pieces they make.
    TsIndexSection s;
    s.codes = row.codes;
    s.version = row.version;
    s.byteOffset = row.byteOffset;
    s.bytes = row.bytes;
    s.rate = row.samplerate;
    if (!parseSpans(row.timeSpans, &s.pieces) ||
        !parseRates(row.timeRates, row.samplerate, &s.pieces) ||
        !parseTimeIndex(row.timeIndex, &s)) {
        *error = QStringLiteral("a row of %1 at byte %2 has a malformed timespans, timerates or "
                                "timeindex")
                     .arg(s.codes.text())
                     .arg(s.byteOffset);
        return false;
    }
    s.firstUs = s.pieces.front().firstUs;
    s.lastUs = s.pieces.front().lastUs;
    // The last piece need not end latest: an earlier one of another rate may run past it.
    for (const TsIndexPiece& p : s.pieces) {
        s.firstUs = std::min(s.firstUs, p.firstUs);
        s.lastUs = std::max(s.lastUs, p.lastUs);
    }
    *section = std::move(s);
    return true;
}
