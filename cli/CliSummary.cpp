/*
 * Condenses a wfdisc table into one summary per stream and words the closing messages of a run.
 * summariseWfdisc cuts the table into lines, parseRow reads the columns, and the rows collected
 * for each stream go to summarise, which derives samples, time range and gaps. A latest time of 0
 * means that nothing was written: latestSample returns it and describeStop reads it that way.
 */
#include "cli/CliSummary.h"

#include "catalogue/PrintableCode.h"
#include "catalogue/StreamName.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <map>

namespace {

struct Row {
    double time = 0;
    double endtime = 0;
    int64_t nsamp = 0;
    double samprate = 0;
};

// The columns of a CSS 3.0 wfdisc row that the summary needs; false for a line that is no row.
bool parseRow(const QByteArray& line, QString* stream, Row* row) {
    // The last column read, the sample rate, takes bytes 88 to 98 counted from 0, so a usable line
    // has at least 99.
    if (line.size() < 99)
        return false;
    bool ok[4] = {};
    row->time = line.mid(16, 17).trimmed().toDouble(&ok[0]);
    row->endtime = line.mid(61, 17).trimmed().toDouble(&ok[1]);
    row->nsamp = line.mid(79, 8).trimmed().toLongLong(&ok[2]);
    row->samprate = line.mid(88, 11).trimmed().toDouble(&ok[3]);
    // The eight-character field is cut after three characters: BHZ00 gives BHZ and 00, the latter
    // still padded with blanks. The name is set even when a number fails to parse, so the caller
    // must not use it after a false result.
    const QString chan = QString::fromLatin1(line.mid(7, 8));
    *stream = streamName(QString::fromLatin1(line.left(6)), chan.left(3), chan.mid(3));
    return ok[0] && ok[1] && ok[2] && ok[3];
}

// Needs at least one row, since it reads the front. Takes a copy because it sorts by start time,
// which the gap calculation relies on.
CliStreamSummary summarise(const QString& stream, std::vector<Row> rows) {
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.time < b.time; });
    CliStreamSummary s;
    s.stream = stream;
    s.rows = int(rows.size());
    s.first = rows.front().time;
    s.last = rows.front().endtime;
    for (size_t i = 0; i < rows.size(); ++i) {
        s.samples += rows[i].nsamp;
        // Each row after the first counts as one gap, whatever its length. Its seconds leave out
        // the normal step of one sample: at 100 Hz, an end at 10.00 and a next start at 15.01 give
        // 5.01 - 0.01 = 5 s. An overlap adds 0.
        if (i > 0) {
            const double interval = rows[i].samprate > 0 ? 1.0 / rows[i].samprate : 0.0;
            ++s.gaps;
            s.gapSeconds += std::max(0.0, rows[i].time - s.last - interval);
        }
        // Keeps the latest end so far: after rows 0 to 100 and 20 to 30, a row at 110 is measured
        // from 100, not from 30.
        s.last = std::max(s.last, rows[i].endtime);
    }
    return s;
}

QString timeText(double t) {
    char buf[UTIL_ATTODT_BUFLEN];
    return QString::fromLatin1(utilAttodt(t, 0, buf));
}

} // namespace

// A table that cannot be opened gives the same empty result as one without usable rows.
std::vector<CliStreamSummary> summariseWfdisc(const QString& path) {
    QFile table(path);
    // Remembers the order in which streams first appear, which the map, sorted by name, would
    // lose.
    std::vector<QString> order;
    std::map<QString, std::vector<Row>> rows;
    if (table.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : table.readAll().split('\n')) {
            QString stream;
            Row row;
            if (!parseRow(line, &stream, &row))
                continue;
            if (rows.find(stream) == rows.end())
                order.push_back(stream);
            rows[stream].push_back(row);
        }
    }
    std::vector<CliStreamSummary> result;
    for (const QString& stream : order)
        result.push_back(summarise(stream, rows[stream]));
    return result;
}

QString describeSummary(const CliStreamSummary& s) {
    // Singular and plural are separate source texts because, without a loaded translation, %n only
    // inserts the number and cannot choose a form.
    const QString rows =
        s.rows == 1 ? QCoreApplication::translate("CliSummary", "%n row", nullptr, s.rows)
                    : QCoreApplication::translate("CliSummary", "%n rows", nullptr, s.rows);
    const QString gaps =
        s.gaps == 1 ? QCoreApplication::translate("CliSummary", "%n gap", nullptr, s.gaps)
                    : QCoreApplication::translate("CliSummary", "%n gaps", nullptr, s.gaps);
    return QCoreApplication::translate("CliSummary", "%1: %2, %3 samples, %4 to %5, %6 (%7 s)")
        .arg(printableText(s.stream), rows, QString::number(s.samples), timeText(s.first),
             timeText(s.last), gaps, QString::number(s.gapSeconds, 'f', 3));
}

QString describeDone(const QString& amount, const QString& path, int skippedPackets) {
    // This text is looked up in the context CliFetch, unlike the others here; changing the context
    // would lose its translation.
    if (skippedPackets <= 0)
        return QCoreApplication::translate("CliFetch", "done: %1 written to %2").arg(amount, path);
    return (skippedPackets == 1
                ? QCoreApplication::translate(
                      "CliSummary",
                      "done with warnings: %1 written to %2; %n packet skipped for a "
                      "bad time",
                      nullptr, skippedPackets)
                : QCoreApplication::translate(
                      "CliSummary",
                      "done with warnings: %1 written to %2; %n packets skipped for a "
                      "bad time",
                      nullptr, skippedPackets))
        .arg(amount, path);
}

double latestSample(const std::vector<CliStreamSummary>& written) {
    double last = 0;
    for (const CliStreamSummary& s : written) {
        // A stream without samples does not move the latest time.
        if (s.samples > 0)
            last = std::max(last, s.last);
    }
    return last;
}

QString describeStop(const QString& signalName, double last, int percent, const QString& amount) {
    // Written as a negation so that a NaN also counts as nothing written.
    if (!(last > 0))
        return QCoreApplication::translate("CliSummary",
                                           "stopped by %1: nothing of the window was written")
            .arg(signalName);
    // The amount goes in last, so a percent sign in it cannot be taken for a place to fill. The
    // percentage is clamped first: 104 is shown as 100.
    return QCoreApplication::translate("CliSummary",
                                       "stopped by %1 at %2: %3% of the window written; what had "
                                       "arrived was converted: %4")
        .arg(signalName, timeText(last))
        .arg(std::clamp(percent, 0, 100))
        .arg(amount);
}
