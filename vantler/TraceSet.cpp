#include "vantler/TraceSet.h"

#include "output/WfdiscReader.h"
#include "vantler/SegmentReader.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <utility>

QString Trace::name() const {
    // Parvane writes the channel code followed by a two-character location code.
    if (chan.size() == 5)
        return sta + QLatin1Char('.') + chan.left(3) + QLatin1Char('.') + chan.mid(3);
    return sta + QLatin1Char('.') + chan;
}

bool Trace::hasSamples() const {
    return std::any_of(segments.begin(), segments.end(),
                       [](const Segment& s) { return s.samples.size() > 0; });
}

bool TraceSet::hasSamples() const {
    return std::any_of(traces.begin(), traces.end(), [](const Trace& t) { return t.hasSamples(); });
}

bool TraceSet::timeSpan(double* begin, double* end) const {
    bool any = false;
    for (const Trace& trace : traces) {
        for (const Segment& s : trace.segments) {
            *begin = any ? std::min(*begin, s.time) : s.time;
            *end = any ? std::max(*end, s.endTime()) : s.endTime();
            any = true;
        }
    }
    return any;
}

ViewRange TraceSet::wholeRange() const {
    double first = 0.0, last = 0.0;
    if (!timeSpan(&first, &last))
        return ViewRange::around(0.0, 0.0);
    return ViewRange::around(first, last);
}

namespace {

Trace& traceFor(TraceSet& set, std::map<std::pair<QByteArray, QByteArray>, size_t>& index,
                const WfdiscRow& row) {
    const auto key = std::make_pair(row.sta, row.chan);
    const auto found = index.find(key);
    if (found != index.end())
        return set.traces[found->second];
    index.emplace(key, set.traces.size());
    Trace trace;
    trace.sta = QString::fromLatin1(row.sta);
    trace.chan = QString::fromLatin1(row.chan);
    trace.samprate = row.samprate;
    set.traces.push_back(std::move(trace));
    return set.traces.back();
}

} // namespace

std::shared_ptr<TraceSet> loadTraceSet(const QString& path) {
    auto set = std::make_shared<TraceSet>();
    set->path = path;
    WfdiscTable table;
    QString error;
    set->tableRead = readWfdiscTable(path, &table, &error);
    if (!set->tableRead) {
        set->messages << error;
        return set;
    }
    const QString folder = QFileInfo(path).absolutePath();
    std::map<std::pair<QByteArray, QByteArray>, size_t> index;
    auto problem = table.problems.begin();
    for (const WfdiscRow& row : table.rows) {
        // Messages in the order of the lines they are about.
        for (; problem != table.problems.end() && problem->line < row.line; ++problem)
            set->messages << problem->message;
        Trace& trace = traceFor(*set, index, row);
        Segment segment;
        QString message;
        const bool read = readSegment(row, folder, &segment, &message);
        if (!message.isEmpty())
            set->messages << message;
        if (read)
            trace.segments.push_back(std::move(segment));
    }
    for (; problem != table.problems.end(); ++problem)
        set->messages << problem->message;
    for (Trace& trace : set->traces) {
        std::sort(trace.segments.begin(), trace.segments.end(),
                  [](const Segment& a, const Segment& b) { return a.time < b.time; });
    }
    return set;
}
