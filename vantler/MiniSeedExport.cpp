/*
 * Writes the processed samples of the shown traces within a span to one miniSEED file. Each trace
 * gets its own stream, flushed when the trace ends, and all streams feed one sink that is
 * committed once at the end. A trace with unusable codes or no sample in the span is reported and
 * passed over; a stream error ends the export before the commit.
 */
#include "vantler/MiniSeedExport.h"

#include "output/MiniSeedFileSink.h"
#include "output/MiniSeedStream.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

MiniSeedCodes codesOf(const Trace& trace) {
    MiniSeedCodes c;
    // Without a network, chan may carry the location after its three-letter channel: "BHZ00"
    // becomes channel BHZ and location 00.
    if (trace.net.isEmpty()) {
        c.network = "XX";
        c.station = trace.sta.toLatin1();
        c.channel = trace.chan.left(3).toLatin1();
        c.location = trace.chan.mid(3).toLatin1();
    } else {
        c.network = trace.net.toLatin1();
        c.station = trace.sta.toLatin1();
        c.channel = trace.chan.toLatin1();
        c.location = trace.loc.toLatin1();
    }
    return c;
}

// The indexes [first, last] of segment's samples within span; first > last for none.
void samplesWithin(const Segment& segment, const ViewRange& span, int64_t* first, int64_t* last) {
    // The 1e-6 of a sample absorbs rounding: a begin computed as 50.0000004 still gives sample 50,
    // not 51. Both ends are inclusive and clamped to the segment, so a span outside it yields
    // first > last.
    const double rate = segment.samprate;
    *first = std::max<int64_t>(0, int64_t(std::ceil((span.begin - segment.time) * rate - 1e-6)));
    *last = std::min<int64_t>(segment.samples.size() - 1,
                              int64_t(std::floor((span.end - segment.time) * rate + 1e-6)));
}

// Adds the processed samples of trace in the span to stream; the count added in *written.
bool addTrace(const Trace& trace, ProcessingSpec spec, const ViewRange& span,
              MiniSeedStream* stream, QStringList* messages, int64_t* written) {
    // planProcessing() gets a pointer to spec, which is a by-value copy, so the caller's request
    // stays unchanged.
    const Trace plan = planProcessing(trace, &spec, messages);
    for (const Segment& s : trace.segments) {
        int64_t first = 0, last = -1;
        samplesWithin(s, span, &first, &last);
        if (first > last)
            continue;
        // The whole segment is processed and cut afterwards, so x is indexed like the segment and
        // the processing also sees samples outside the span.
        const std::vector<double> x = processedSamples(s, spec, plan.nanometres);
        if (!stream->addDoubles(s.time + double(first) / s.samprate, 1.0 / s.samprate,
                                x.data() + first, last - first + 1))
            return false;
        *written += last - first + 1;
    }
    return stream->flush();
}

} // namespace

MiniSeedExportStatus exportMiniSeed(const TraceSet& source, const MiniSeedExportRequest& request,
                                    const QString& path, QStringList* messages, QString* error) {
    MiniSeedFileSink sink(path);
    MiniSeedFormat format;
    int64_t total = 0;
    for (size_t t = 0; t < source.traces.size(); ++t) {
        // Traces beyond the end of shown count as shown, and those beyond the end of specs get a
        // default ProcessingSpec.
        if (t < request.shown.size() && !request.shown[t])
            continue;
        const Trace& trace = source.traces[t];
        const MiniSeedCodes codes = codesOf(trace);
        const QString problem = miniSeedCodeProblem(codes);
        if (!problem.isEmpty()) {
            *messages << QCoreApplication::translate("MiniSeedExport", "%1: not written: %2")
                             .arg(trace.name(), problem);
            continue;
        }
        MiniSeedStream stream(codes, format, &sink);
        int64_t written = 0;
        const ProcessingSpec spec = t < request.specs.size() ? request.specs[t] : ProcessingSpec();
        if (!addTrace(trace, spec, request.span, &stream, messages, &written)) {
            *error = stream.error();
            return MiniSeedExportStatus::Failed;
        }
        if (written == 0)
            *messages << QCoreApplication::translate("MiniSeedExport",
                                                     "%1: no sample in the span; not written")
                             .arg(trace.name());
        total += written;
    }
    // Returns before the commit, with the reason in *error; the messages already name the traces
    // left out.
    if (total == 0) {
        *error =
            QCoreApplication::translate("MiniSeedExport", "no sample to write to %1").arg(path);
        return MiniSeedExportStatus::NoSample;
    }
    if (!sink.commit()) {
        *error = sink.storeError();
        return MiniSeedExportStatus::Failed;
    }
    return MiniSeedExportStatus::Written;
}
