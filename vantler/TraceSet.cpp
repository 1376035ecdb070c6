/*
 * Turns a wfdisc table into traces for drawing. The table is parsed first; then each row, in table
 * order, is matched to the trace of its station and channel, and its samples are added there as
 * one segment. One memory budget, one stop flag and one message list run through the whole read,
 * so the outcome of a row can depend on those before it. Problems end up as messages in the
 * returned set, which is never null.
 */
#include "vantler/TraceSet.h"

#include "output/ControlEscape.h"
#include "output/WfdiscReader.h"
#include "vantler/SampleBudget.h"
#include "vantler/SegmentReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <utility>

QString Trace::name() const {
    // An empty location keeps its place between the dots: XX, ABC, no location and BHZ give
    // "XX.ABC..BHZ".
    if (!net.isEmpty())
        return QStringList{net, sta, loc, chan}.join(QLatin1Char('.'));
    // Parvane writes the channel code followed by a two-character location code.
    if (chan.size() == 5)
        return sta + QLatin1Char('.') + chan.left(3) + QLatin1Char('.') + chan.mid(3);
    // A code of any other length stays whole: at ABC, "BHZ" gives "ABC.BHZ", while "BHZ00" gives
    // "ABC.BHZ.00" above.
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
    // The first segment assigns both bounds outright, so the caller need not initialise them; with
    // no segments they are left untouched.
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

// The index holds positions, not pointers, because push_back may move the traces. For the same
// reason the returned reference holds only until the next trace is added.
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

int64_t defaultSampleBudget() {
    return memoryBudgetFor(physicalMemoryBytes());
}

namespace {

// Reads the rows of a read table into the set; may throw std::bad_alloc.
void readRows(const WfdiscTable& table, const QString& folder, const LoadOptions& options,
              TraceSet* set) {
    static const std::atomic<bool> never{false};
    const std::atomic<bool>& stop = options.stop ? *options.stop : never;
    SampleBudget budget(options.sampleBudget);
    std::map<std::pair<QByteArray, QByteArray>, size_t> index;
    std::set<QString> outside;
    auto problem = table.problems.begin();
    for (const WfdiscRow& row : table.rows) {
        if (stop.load())
            return;
        // Messages in the order of the lines they are about.
        for (; problem != table.problems.end() && problem->line < row.line; ++problem)
            set->messages << problem->message;
        // Cleaned so that "a/../b.w" and "b.w" count as one file, named once in the messages.
        const QString dataFile = QDir::cleanPath(dataFilePath(row, folder));
        if (outsideTableFolder(row, folder) && outside.insert(dataFile).second)
            set->messages << wfdiscRowName(row) +
                                 QCoreApplication::translate(
                                     "TraceSet", ": reads data file %1 outside the table's folder")
                                     .arg(dataFile);
        // Made before the samples are read, so a channel whose rows all fail still appears,
        // without segments.
        Trace& trace = traceFor(*set, index, row);
        Segment segment;
        if (readSegment(row, folder, &budget, stop, &segment, &set->messages))
            trace.segments.push_back(std::move(segment));
    }
    for (; problem != table.problems.end(); ++problem)
        set->messages << problem->message;
    if (table.problemsNotListed > 0)
        set->messages << QCoreApplication::translate("TraceSet", "%1 more lines could not be read")
                             .arg(table.problemsNotListed);
    // Rows of a channel may stand in any order in the table, while a trace promises time order.
    for (Trace& trace : set->traces) {
        std::sort(trace.segments.begin(), trace.segments.end(),
                  [](const Segment& a, const Segment& b) { return a.time < b.time; });
    }
}

} // namespace

std::shared_ptr<TraceSet> loadTraceSet(const QString& path, const LoadOptions& options) {
    auto set = std::make_shared<TraceSet>();
    set->path = path;
    WfdiscTable table;
    QString error;
    try {
        set->tableRead = readWfdiscTable(path, &table, &error);
        if (!set->tableRead)
            set->messages << error;
        else
            readRows(table, QFileInfo(path).absolutePath(), options, set.get());
    } catch (const std::bad_alloc&) {
        // Drops the partly read samples first, which frees memory for the message; messages
        // gathered earlier stay.
        set->traces.clear();
        set->messages
            << QCoreApplication::translate("TraceSet", "not enough memory to read %1").arg(path);
    }
    // Done last, so that it covers the table error, the row messages and the paths quoted in them
    // alike.
    for (QString& message : set->messages)
        message = escapeControls(message);
    return set;
}
