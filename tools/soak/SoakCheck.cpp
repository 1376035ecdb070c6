/*
 * Compares a fetched table and its data files with the values the simulator computes for the same
 * indexes. checkFetch() sets up one tally per requested stream, passes each parsed row to
 * Checker::row(), and calls finish() after the last one. Lost and duplicated samples and unclaimed
 * bytes can be told only then, since they depend on the index counts and byte spans gathered from
 * all rows.
 */
#include "tools/soak/SoakCheck.h"

#include "tools/nrtssim/SimCatalogue.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace soak {

namespace {

using nrtssim::SimChannel;

// Length without the newline, which checkFetch() has already split off.
constexpr size_t kRowLength = 283;
constexpr int kProblemsKept = 5;

struct Row {
    int line = 0;
    std::string sta, chan, datatype, dfile;
    double time = 0, endtime = 0, samprate = 0;
    long nsamp = 0, foff = 0;
};

// Cuts out a column and strips the spaces on both sides; a blank column gives an empty string. The
// start must not lie past the end of the line, or substr throws, which is why parseRow() tests the
// length first.
std::string field(const std::string& line, size_t from, size_t width) {
    const std::string text = line.substr(from, width);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool number(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    // The whole text has to be a number: strtod alone would take "12x" as 12 and an empty column
    // as 0, and it also accepts "inf" and "nan".
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(*value);
}

// Reads the columns of a row; false when the line is not a row of the fixed layout.
bool parseRow(const std::string& line, Row* r) {
    if (line.size() != kRowLength)
        return false;
    r->sta = field(line, 0, 6);
    r->chan = field(line, 7, 8);
    r->datatype = field(line, 143, 2);
    r->dfile = field(line, 213, 32);
    // Read as doubles to share number(); integers of 8 and 10 digits are held exactly.
    double nsamp = 0, foff = 0;
    if (!number(field(line, 16, 17), &r->time) || !number(field(line, 61, 17), &r->endtime) ||
        !number(field(line, 88, 11), &r->samprate) || !number(field(line, 79, 8), &nsamp) ||
        !number(field(line, 246, 10), &foff))
        return false;
    r->nsamp = long(nsamp);
    r->foff = long(foff);
    return true;
}

// The samples of one requested stream: how often each index of the window was stored.
struct StreamTally {
    const nrtssim::SimStation* station = nullptr;
    const SimChannel* channel = nullptr;
    StreamRef ref;
    // These defaults describe an empty window, as last lies before first.
    int64_t first = 0;
    int64_t last = -1;
    std::vector<int> seen; // per index first..last
    std::vector<nrtssim::SimIsiHole> holes;

    bool expected(int64_t i) const {
        if (i < first || i > last || !channel->present(i))
            return false;
        for (const nrtssim::SimIsiHole& h : holes) {
            // A hole covers first up to but not including first + count: first 100 and count 5
            // leave out 100 to 104.
            if (i >= h.first && i < h.first + h.count)
                return false;
        }
        return true;
    }
};

// Keeps a reference to the plan, which must outlive it. Call finish() once, after all rows: it
// adds to the same result, so a second call would count the losses twice.
class Checker {
public:
    Checker(const FetchPlan& plan, const QString& dir) : plan_(plan), dir_(dir) {
        const auto begUs = int64_t(std::llround(plan.beg * 1e6));
        const auto endUs = int64_t(std::llround(plan.end * 1e6));
        for (const StreamRef& s : plan.streams) {
            StreamTally t;
            t.ref = s;
            // Each stream must exist in the catalogue, as the channel found is used straight away.
            t.station = nrtssim::simFindStation(s.sta);
            t.channel = nrtssim::simFindChannel(s.sta, s.chn, s.loc);
            // Clips the window to the indexes the channel has. If nothing is left, last is below
            // first, the tally is empty and no sample is expected.
            t.first = std::max<int64_t>(0, t.channel->firstIndexAtOrAfter(begUs));
            t.last = std::min(t.channel->count - 1, t.channel->lastIndexAtOrBefore(endUs));
            t.seen.assign(size_t(std::max<int64_t>(0, t.last - t.first + 1)), 0);
            // Holes are an option of the ISI server alone, so they are not looked up for an XFER
            // plan.
            if (!plan.xfer) {
                for (const nrtssim::SimIsiHole& h : plan.isi.holes) {
                    if (h.name.sta == s.sta && h.name.chn == s.chn && h.name.loc == s.loc)
                        t.holes.push_back(h);
                }
            }
            streams_.push_back(std::move(t));
        }
    }

    void row(const Row& r) {
        StreamTally* stream = find(r);
        const int width = r.datatype == "i4" || r.datatype == "s4"   ? 4
                          : r.datatype == "i2" || r.datatype == "s2" ? 2
                                                                     : 0;
        // The 's' types are read big-endian and the 'i' types little-endian; the plan's byteOrder
        // decides which one all rows must use.
        const char form = plan_.byteOrder != 0 ? 's' : 'i';
        if (stream == nullptr)
            return badRow(r, "a stream not asked for");
        if (width == 0 || r.datatype[0] != form)
            return badRow(r, "datatype " + r.datatype);
        QFile file(dir_ + "/" + QString::fromStdString(r.dfile));
        // A name with a slash could lead out of dir, so it counts as missing.
        if (r.dfile.find('/') != std::string::npos || !file.open(QIODevice::ReadOnly))
            return badRow(r, "data file " + r.dfile + " missing");
        const QByteArray bytes = file.readAll();
        const int64_t length = int64_t(r.nsamp) * width;
        // Has to come before the samples are read through a raw pointer: foff 400 with 100 samples
        // of i4 needs a file of at least 800 bytes.
        if (r.nsamp <= 0 || r.foff < 0 || r.foff + length > bytes.size())
            return badRow(r, "foff/nsamp beyond the data file");
        // Recorded before the time checks, so a row with a bad time still claims its bytes and
        // they are not reported as orphans too.
        spans_[r.dfile].push_back({r.foff, r.foff + length});
        const SimChannel& c = *stream->channel;
        const int64_t index0 =
            std::llround((r.time * 1e6 - double(c.beginUs)) / double(c.intervalUs));
        // The nearest index exists for any time, so the distance to it is tested as well. At an
        // interval of 25000 microseconds, an offset of 50010 passes as index 2, while 50100 also
        // rounds to 2 but is refused.
        if (std::fabs(r.time * 1e6 - double(c.timeUs(index0))) > 20.0)
            return badRow(r, "time off the sample grid");
        // The end time is that of the last sample, not one interval after it: 100 samples at 100
        // Hz end 0.99 s after the start.
        if (std::fabs(r.endtime - c.time(index0 + r.nsamp - 1)) > 2e-5 ||
            std::fabs(r.samprate - c.rate()) > 1e-5 * c.rate())
            return badRow(r, "endtime or samprate does not follow from time and nsamp");
        result_.stored += r.nsamp;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + r.foff);
        for (long k = 0; k < r.nsamp; ++k)
            sample(*stream, index0 + k, valueAt(p + k * width, width, form == 's'));
    }

    FetchCheck finish() {
        for (const StreamTally& t : streams_) {
            for (int64_t i = t.first; i <= t.last; ++i) {
                if (!t.expected(i))
                    continue;
                ++result_.expected;
                const int n = t.seen[size_t(i - t.first)];
                // The counter goes up for each loss; the limit holds back only the text.
                if (n == 0 && ++result_.lost <= kProblemsKept)
                    note("lost " + t.ref.sta + "." + t.ref.chn + "." + t.ref.loc + " sample " +
                         std::to_string(i));
                // The first copy is the wanted one, so three copies count as two duplicates.
                result_.duplicated += std::max(0, n - 1);
            }
        }
        checkCoverage();
        return result_;
    }

    void badRow(const Row& r, const std::string& why) {
        ++result_.badRows;
        note("row " + std::to_string(r.line) + ": " + why);
    }

    void note(const std::string& text) {
        // One limit for all kinds together: early bad rows can use up the space, while the counts
        // still rise.
        if (result_.problems.size() < kProblemsKept)
            result_.problems << QString::fromStdString(text);
    }

private:
    StreamTally* find(const Row& r) {
        for (StreamTally& t : streams_) {
            // The column joins the 3-character channel code and the location code: "BHZ00" splits
            // into "BHZ" and "00", and "BHZ" alone has an empty location.
            const std::string loc = r.chan.size() > 3 ? field(r.chan, 3, r.chan.size() - 3) : "";
            if (t.ref.sta == r.sta && t.ref.chn == r.chan.substr(0, 3) && t.ref.loc == loc)
                return &t;
        }
        return nullptr;
    }

    static int32_t valueAt(const uchar* p, int width, bool bigEndian) {
        if (width == 2)
            return bigEndian ? qFromBigEndian<int16_t>(p) : qFromLittleEndian<int16_t>(p);
        return bigEndian ? qFromBigEndian<int32_t>(p) : qFromLittleEndian<int32_t>(p);
    }

    void sample(StreamTally& t, int64_t i, int32_t value) {
        // expected() goes first because it also keeps the index within the tally. A wrong value is
        // not tallied, so unless a correct copy is stored too, the same sample is later counted as
        // lost.
        if (!t.expected(i) || value != nrtssim::simSampleValue(*t.station, *t.channel, i)) {
            if (++result_.wrong <= kProblemsKept)
                note("wrong sample " + t.ref.sta + "." + t.ref.chn + " index " + std::to_string(i));
            return;
        }
        ++t.seen[size_t(i - t.first)];
    }

    // Every byte of every data file belongs to exactly one row.
    void checkCoverage() {
        const QStringList files =
            QDir(dir_).entryList({"*.w"}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : files) {
            // A file that no row names gets an empty list here, and all its bytes become orphans.
            std::vector<std::pair<int64_t, int64_t>> spans = spans_[name.toStdString()];
            std::sort(spans.begin(), spans.end());
            // Sweeps the sorted spans, with covered as the furthest end so far. For rows 0-400,
            // 300-500 and 600-800 in a file of 1000 bytes, the second shares bytes at 300, the
            // third leaves 100 orphans before it, and the end adds 200.
            int64_t covered = 0;
            for (const auto& [from, to] : spans) {
                if (from < covered) {
                    ++result_.badRows;
                    note(name.toStdString() + ": rows share bytes at " + std::to_string(from));
                }
                if (from > covered)
                    result_.orphanBytes += from - covered;
                covered = std::max(covered, to);
            }
            const int64_t size = QFileInfo(dir_ + "/" + name).size();
            if (size > covered) {
                result_.orphanBytes += size - covered;
                note(name.toStdString() + ": " + std::to_string(size - covered) +
                     " bytes after the last row's");
            }
        }
    }

    const FetchPlan& plan_;
    QString dir_;
    std::vector<StreamTally> streams_;
    std::map<std::string, std::vector<std::pair<int64_t, int64_t>>> spans_;
    FetchCheck result_;
};

} // namespace

FetchCheck checkFetch(const FetchPlan& plan, const QString& dir, const QString& table) {
    Checker checker(plan, dir);
    QFile file(table);
    // A table that cannot be opened is treated as one without rows, so all expected samples come
    // out as lost.
    if (file.open(QIODevice::ReadOnly)) {
        int line = 0;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            // Counts empty lines too, so that reported numbers match the lines of the table.
            ++line;
            if (raw.isEmpty())
                continue;
            Row r;
            r.line = line;
            if (!parseRow(raw.toStdString(), &r)) {
                checker.badRow(r, "not a row of the fixed layout");
                continue;
            }
            checker.row(r);
        }
    }
    return checker.finish();
}

} // namespace soak
