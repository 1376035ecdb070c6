#include "jobs/SegmentWriter.h"

#include "jobs/SampleRun.h"
#include "output/CWfdisc.h"
#include "output/CssDatatype.h"
#include "util/util.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The largest count the nsamp column of a row holds (8 digits).
constexpr int64_t kMaxRowSamples = 99999999;

// Intervals of one stream computed from the same rate agree to the last bits; anything
// further apart is a change of rate and starts a new segment.
bool sameInterval(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max(a, b);
}

bool sameText(const QByteArray& a, const QByteArray& b, bool ignoreCase) {
    return ignoreCase ? a.compare(b, Qt::CaseInsensitive) == 0 : a == b;
}

// Removes samples [lo, hi] from the pieces.
void cutOut(std::vector<std::pair<int32_t, int32_t>>* pieces, int64_t lo, int64_t hi) {
    std::vector<std::pair<int32_t, int32_t>> kept;
    for (const auto& [first, count] : *pieces) {
        const int64_t last = int64_t(first) + count - 1;
        if (hi < first || lo > last) {
            kept.emplace_back(first, count);
            continue;
        }
        if (lo > first)
            kept.emplace_back(first, int32_t(lo - first));
        if (hi < last)
            kept.emplace_back(int32_t(hi + 1), int32_t(last - hi));
    }
    *pieces = std::move(kept);
}

} // namespace

SegmentWriter::SegmentWriter(const QList<CWfdisc*>& writers, const QString& outputFile,
                             uint32_t order, bool ignoreCase)
    : m_writers(writers), m_channels(size_t(writers.size())), m_outputFile(outputFile),
      m_order(order), m_ignoreCase(ignoreCase) {}

int SegmentWriter::find(const SampleRun& run) const {
    for (int i = 0; i < m_writers.size(); ++i) {
        const CWfdisc* w = m_writers[i];
        if (sameText(w->sta, run.sta, m_ignoreCase) && sameText(w->chan, run.chan, m_ignoreCase))
            return i;
    }
    return -1;
}

// The parts of the run whose samples the channel does not hold yet. A sample is held when it
// lies within half an interval of a stored segment's span.
std::vector<SegmentWriter::Piece> SegmentWriter::newPieces(const Channel& channel,
                                                           const SampleRun& run) const {
    std::vector<Piece> pieces{{0, run.nsamp}};
    const double iv = run.interval;
    const double from = run.tofs - iv / 2;
    const double to = run.tofs + double(run.nsamp - 1) * iv + iv / 2;
    auto it = channel.stored.upper_bound(from);
    if (it != channel.stored.begin())
        it = std::prev(it);
    for (; it != channel.stored.end() && it->first < to; ++it) {
        const double lo = std::floor((it->first - iv / 2 - run.tofs) / iv) + 1;
        const double hi = std::ceil((it->second + iv / 2 - run.tofs) / iv) - 1;
        if (hi < 0 || lo > run.nsamp - 1 || lo > hi)
            continue;
        cutOut(&pieces, int64_t(std::max(lo, 0.0)), int64_t(std::min(hi, run.nsamp - 1.0)));
    }
    return pieces;
}

SegmentWriter::Result SegmentWriter::closeSegment(CWfdisc& writer, Channel& channel) {
    if (writer.nsamp <= 0)
        return Ok;
    Result result = Ok;
    if (!writer.flushData())
        result = DataError;
    else if (writer.writeRow(m_outputFile) != 0)
        result = RowError;
    if (result != Ok)
        forgetSegment(channel); // its samples were taken out again
    return result;
}

void SegmentWriter::forgetSegment(Channel& channel) {
    if (channel.current != channel.stored.end())
        channel.stored.erase(channel.current);
    channel.current = channel.stored.end();
    channel.interval = 0;
}

SegmentWriter::Result SegmentWriter::store(CWfdisc& writer, Channel& channel, const SampleRun& run,
                                           Piece piece) {
    const double iv = run.interval;
    const double t0 = run.tofs + double(piece.first) * iv;
    const double step = t0 - channel.last;
    const bool continues = channel.interval > 0 && sameInterval(channel.interval, iv) &&
                           step >= 0.9 * iv && step <= 1.1 * iv &&
                           int64_t(writer.nsamp) + piece.second <= kMaxRowSamples;
    if (!continues) {
        const Result closed = closeSegment(writer, channel);
        if (closed != Ok)
            return closed;
        writer.nsamp = 0;
        writer.time = t0;
        writer.endtime = 0;
        writer.samprate = float(1.0 / iv);
        run.describeSegment(writer);
        channel.interval = iv;
        channel.stored[t0] = t0;
        channel.current = channel.stored.find(t0);
    }
    if (run.append(writer, piece.first, piece.second, writer.datatype) < 0) {
        if (writer.nsamp <= 0) // the segment's samples were taken out again
            forgetSegment(channel);
        return DataError;
    }
    channel.last = t0 + double(piece.second - 1) * iv;
    channel.current->second = channel.last;
    // The row's end follows from its own time and the data's interval, in double precision.
    writer.endtime = writer.time + double(writer.nsamp - 1) * iv;
    return Ok;
}

SegmentWriter::Result SegmentWriter::add(const SampleRun& run) {
    const int index = find(run);
    if (index < 0 || run.nsamp <= 0 || !(run.interval > 0) || !std::isfinite(run.interval))
        return Skipped;
    if (!run.plausibleTimes())
        return BadTime;
    CWfdisc& writer = *m_writers[index];
    Channel& channel = m_channels[size_t(index)];
    writer.datatype = cssDatatype(run.sampleSize, m_order, true);
    const std::vector<Piece> pieces = newPieces(channel, run);
    if (pieces.empty())
        return Skipped;
    for (const Piece& piece : pieces) {
        const Result r = store(writer, channel, run, piece);
        if (r != Ok)
            return r;
    }
    return Ok;
}

SegmentWriter::Result SegmentWriter::finish(int* rows) {
    *rows = 0;
    Result result = Ok;
    for (CWfdisc* writer : m_writers) {
        // Samples or a row of one channel that cannot be written void its segment, not the
        // others'.
        if (!writer->closeData())
            result = DataError;
        if (writer->samprate < 0 || writer->nsamp <= 0)
            continue;
        if (writer->writeRow(m_outputFile) == 0)
            ++*rows;
        else
            result = RowError;
    }
    return result;
}
