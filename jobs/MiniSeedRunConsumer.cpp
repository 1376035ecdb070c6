/*
 * Sorts incoming runs to their targets, cuts each run to the samples still wanted and passes these
 * to the target's miniSEED stream. What has been written so far is kept per target and decides
 * where the next run may begin, so a repeated or overlapping run adds only its new samples.
 * Finishing flushes what the streams still hold.
 */
#include "jobs/MiniSeedRunConsumer.h"

#include "jobs/SampleRun.h"

#include <algorithm>

namespace {

// The location follows the three letters of the channel: "BHZ00" gives "00", while "BHZ" and "BHZ"
// with two spaces both give an empty one.
QByteArray locationOf(const QByteArray& chan) {
    const QByteArray loc = chan.mid(3);
    return loc == "  " ? QByteArray() : loc;
}

} // namespace

void MiniSeedRunConsumer::addTarget(const MiniSeedTarget& target) {
    auto t = std::make_unique<Target>();
    t->target = target;
    t->stream = std::make_unique<MiniSeedStream>(target.codes, m_format, target.sink);
    // The stream must know of the stored data before its first samples arrive, so this is settled
    // here and not in write.
    if (target.before == MiniSeedTarget::Before::Segment)
        t->stream->continueAfter(target.lastTime, target.interval, target.lastValue);
    else if (target.before == MiniSeedTarget::Before::Data)
        t->stream->expectNext(target.lastTime + target.interval);
    m_targets.push_back(std::move(t));
}

MiniSeedRunConsumer::Target* MiniSeedRunConsumer::find(const SampleRun& run) {
    for (const std::unique_ptr<Target>& t : m_targets) {
        const MiniSeedCodes& c = t->target.codes;
        if (run.sta.compare(c.station, Qt::CaseInsensitive) == 0 &&
            run.chan.left(3).compare(c.channel, Qt::CaseInsensitive) == 0 &&
            locationOf(run.chan).compare(c.recordLocation(), Qt::CaseInsensitive) == 0)
            return t.get();
    }
    return nullptr;
}

// False means a failed write only; a run that cannot be used is passed over with true. The negated
// comparison also turns away an interval that is NaN.
bool MiniSeedRunConsumer::take(const SampleRun& run) {
    Target* t = find(run);
    if (t == nullptr || run.nsamp <= 0 || !(run.interval > 0) || !run.integers(&m_samples) ||
        int64_t(m_samples.size()) != run.nsamp)
        return true;
    return write(*t, run, m_samples);
}

// Writes the samples of the run that lie within the target's span and after the last sample
// written.
bool MiniSeedRunConsumer::write(Target& t, const SampleRun& run,
                                const std::vector<int32_t>& samples) {
    const double iv = run.interval;
    double from = t.target.from - iv / 2;
    if (!std::isnan(t.written.last))
        from = std::max(from, t.written.last + iv / 2);
    const double to = t.target.to + iv / 2;
    // Bounds worked out in doubles first: a span without end gives infinite ones.
    const double n = double(run.nsamp);
    // With interval 1, a run of 5 samples from time 10 and a span of 12 to 13, the limits are 11.5
    // and 13.5: first is 2, end is 4, and the samples at 12 and 13 are written. Had 12 been
    // written already, the lower limit would be 12.5 and first 3.
    const auto first = int64_t(std::clamp(std::ceil((from - run.tofs) / iv), 0.0, n));
    const auto end = int64_t(std::clamp(std::floor((to - run.tofs) / iv) + 1, 0.0, n));
    if (first >= end)
        return true;
    const double t0 = run.tofs + double(first) * iv;
    if (!t.stream->addIntegers(t0, iv, samples.data() + first, end - first)) {
        m_error = t.stream->error();
        return false;
    }
    MiniSeedWritten& w = t.written;
    if (std::isnan(w.first))
        w.first = t0;
    else if (t0 - w.last > 1.5 * iv)
        ++w.gaps;
    w.last = t0 + double(end - first - 1) * iv;
    w.samples += end - first;
    return true;
}

bool MiniSeedRunConsumer::finish() {
    bool ok = true;
    // A failure does not end the loop, so the other streams are still flushed; the first error is
    // the one reported.
    for (const std::unique_ptr<Target>& t : m_targets) {
        if (!t->stream->flush() && ok) {
            m_error = t->stream->error();
            ok = false;
        }
    }
    return ok;
}

int64_t MiniSeedRunConsumer::samplesWritten() const {
    int64_t n = 0;
    for (const std::unique_ptr<Target>& t : m_targets)
        n += t->written.samples;
    return n;
}
