/*
 * Reads a simulated channel's day files back and compares them with values that can be computed
 * again from each sample's index. Times are turned into indices, counted in steps of intervalUs
 * from beginUs, so that spans, days, gaps and holdings can be added and subtracted as IndexRanges.
 * checkSimArchive passes each record through recordProblem, and just those without a problem count
 * as held and enter the search for duplicates. Problems are gathered as text and do not end the
 * check, so one result describes the whole stream.
 */
#include "tests/archive_sequences/SimArchiveCheck.h"

#include "output/SdsArchive.h"
#include "tests/output/MiniSeedTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int64_t kUsPerDay = 86400LL * 1000000LL;

// The records' index ranges, for the search of indices held twice.
struct Held {
    // Both ends are inclusive: a record of one sample has first equal to last.
    int64_t first;
    int64_t last;
    QString where;
};

QString recordName(const SdsDayFileRead& file, const ReadRecord& r) {
    return QStringLiteral("%1 (record at %2)").arg(file.path).arg(r.offset);
}

// What is wrong with a record of the stream in the file; empty when nothing is.
QString recordProblem(const SimPick& pick, const SdsDayFileRead& file, const ReadRecord& r,
                      const IndexRanges& serverHas) {
    const nrtssim::SimChannel& c = pick.channel();
    const MiniSeedCodes codes = pick.codes();
    if (r.codes.network != codes.network || r.codes.station != codes.station ||
        r.codes.location != codes.recordLocation() || r.codes.channel != codes.channel)
        return QStringLiteral("holds a record of %1").arg(r.codes.text());
    if (std::fabs(r.rate - c.rate()) > 1e-9 * c.rate())
        return QStringLiteral("a record at %1 sps").arg(r.rate);
    // Must come before the division below, which is exact only on the grid. A start before beginUs
    // can pass here; its index is then negative and is left to the comparison with serverHas.
    if ((r.startUs - c.beginUs) % c.intervalUs != 0)
        return QStringLiteral("a record off the sample grid, at %1 us").arg(r.startUs);
    // Must come before lastUs, where size() - 1 would wrap around for an empty record.
    if (r.samples.empty())
        return QStringLiteral("a record without samples");
    const int64_t lastUs = r.startUs + int64_t(r.samples.size() - 1) * c.intervalUs;
    // Testing both ends is enough, as the other samples lie between them.
    if (sdsDay(r.startUs) != file.day || sdsDay(lastUs) != file.day)
        return QStringLiteral("a record of another day");
    const int64_t first = (r.startUs - c.beginUs) / c.intervalUs;
    const IndexRanges indices = IndexRanges::of(first, first + int64_t(r.samples.size()) - 1);
    if (!indices.minus(serverHas).empty())
        return QStringLiteral("samples the server does not have: %1")
            .arg(QString::fromStdString(indices.minus(serverHas).text()));
    for (size_t k = 0; k < r.samples.size(); ++k) {
        const int64_t i = first + int64_t(k);
        const int32_t expected = nrtssim::simSampleValue(pick.sta, pick.chn, pick.loc, i);
        // A double holds every int32 exactly, so plain equality needs no tolerance.
        if (r.samples[k] != double(expected))
            return QStringLiteral("sample %1 is %2, not the simulator's %3")
                .arg(i)
                .arg(r.samples[k])
                .arg(expected);
    }
    return QString();
}

// Problems of indices held more than once.
QStringList heldTwice(std::vector<Held> pieces) {
    std::sort(pieces.begin(), pieces.end(),
              [](const Held& a, const Held& b) { return a.first < b.first; });
    QStringList problems;
    size_t furthest = 0; // of the pieces before k, the one that reaches furthest
    for (size_t k = 1; k < pieces.size(); ++k) {
        // Comparing with the previous piece alone would miss overlaps: after 0-99 and 10-19, the
        // piece 50-60 is clear of its neighbour but still inside 0-99.
        if (pieces[k].first <= pieces[furthest].last)
            problems.append(QStringLiteral("samples %1 to %2 are held twice: in %3 and in %4")
                                .arg(pieces[k].first)
                                .arg(std::min(pieces[k].last, pieces[furthest].last))
                                .arg(pieces[furthest].where, pieces[k].where));
        if (pieces[k].last > pieces[furthest].last)
            furthest = k;
    }
    return problems;
}

} // namespace

const nrtssim::SimChannel& SimPick::channel() const {
    // The pick must name a channel of the catalogue, since the pointer found is dereferenced
    // directly.
    return *nrtssim::simFindChannel(sta, chn, loc);
}

MiniSeedCodes SimPick::codes() const {
    return {"XX", sta, loc, chn};
}

QString SimPick::selector() const {
    const QString base = QStringLiteral("%1.%2").arg(QLatin1String(sta), QLatin1String(chn));
    return *loc != '\0' ? base + '.' + QLatin1String(loc) : base;
}

QString SimPick::name() const {
    return codes().text();
}

IndexRanges simIndicesBetween(const nrtssim::SimChannel& c, int64_t fromUs, int64_t toUs) {
    return IndexRanges::of(c.firstIndexAtOrAfter(fromUs), c.lastIndexAtOrBefore(toUs));
}

IndexRanges simDayIndices(const nrtssim::SimChannel& c, int64_t day) {
    // The upper bound is inclusive, hence the microsecond taken off: a sample exactly at midnight
    // belongs to the new day alone.
    return simIndicesBetween(c, day * kUsPerDay, (day + 1) * kUsPerDay - 1);
}

IndexRanges simArchivedIndices(const nrtssim::SimChannel& c) {
    IndexRanges gaps;
    for (const nrtssim::SimGap& g : c.gaps)
        gaps.add(g.first, g.first + g.count - 1);
    return IndexRanges::of(0, c.count - 1).minus(gaps);
}

SimHeld checkSimArchive(const QString& root, const SimPick& pick, const IndexRanges& serverHas) {
    SimHeld out;
    std::vector<Held> pieces;
    for (const SdsDayFileRead& file : readBackSdsStream(root, pick.codes())) {
        out.days.insert(file.day);
        if (!file.read.problem.isEmpty())
            out.problems.append(file.path + QStringLiteral(": ") + file.read.problem);
        // A file without a whole record counts as unusable and not as torn, even when it has tail
        // bytes.
        if (file.read.records.empty())
            out.unusableDays.insert(file.day);
        else if (file.read.tailBytes > 0)
            out.tornDays.insert(file.day);
        for (const ReadRecord& r : file.read.records) {
            const QString problem = recordProblem(pick, file, r, serverHas);
            if (!problem.isEmpty()) {
                out.problems.append(recordName(file, r) + QStringLiteral(": ") + problem);
                // A faulty record's samples stay out of held, so to the caller they look missing.
                continue;
            }
            const int64_t first = (r.startUs - pick.channel().beginUs) / pick.channel().intervalUs;
            const int64_t last = first + int64_t(r.samples.size()) - 1;
            // Kept beside held because a union of ranges no longer shows which indices came twice,
            // or from which record.
            pieces.push_back({first, last, recordName(file, r)});
            out.held.add(first, last);
        }
    }
    // Runs after the last file, so that duplicates across two files are found as well.
    out.problems.append(heldTwice(std::move(pieces)));
    return out;
}
