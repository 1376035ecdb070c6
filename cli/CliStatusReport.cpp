/*
 * Turns a StatusReport into lines of output as an aligned table, as CSV or as JSON. Each form
 * walks the streams in the report's order, adds their missing parts, and takes its closing sums
 * from totalsOf, so the three agree on the figures. The helpers for people translate, round and
 * trim, while those for scripts keep fixed names and leave fields blank or null where a value does
 * not apply. Nothing is kept between calls, and the report is only read.
 */
#include "cli/CliStatusReport.h"

#include "archive/TsIndexText.h"
#include "cli/CliTime.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace {

// The position in this list doubles as the index into Totals::missingUs, which totalsOf fills by
// the enum's value. A new kind needs an entry here at its enum position and a larger array in both
// places; otherwise its sum is stored past the end or shown under another name.
const std::array<MissingKind, 4> kKinds = {MissingKind::NotFetched, MissingKind::ServerHadNone,
                                           MissingKind::Refused, MissingKind::OlderThanServer};

// The sums over the streams of a report.
struct Totals {
    int64_t spanUs = 0;
    int64_t heldUs = 0;
    int pieces = 0;
    int gaps = 0;
    std::array<int64_t, 4> missingUs{}; // by kind (kKinds lists them in the enum's order)

    // Weighted by length, not a mean of the streams' shares: 100 s fully held and 300 s not held
    // at all give 25, not 50. With a span of zero there is nothing to divide by, so having any
    // piece counts as 100 and having none as 0.
    double percentage() const {
        if (spanUs > 0)
            return 100.0 * double(heldUs) / double(spanUs);
        return pieces > 0 ? 100.0 : 0.0;
    }
};

Totals totalsOf(const StatusReport& report) {
    Totals t;
    for (const StreamAvailability& s : report.streams) {
        t.spanUs += s.toUs - s.fromUs;
        t.heldUs += s.heldUs;
        t.pieces += s.pieces;
        t.gaps += s.gaps();
        for (const MissingPart& p : s.missing)
            t.missingUs[size_t(p.cause.kind)] += p.toUs - p.fromUs;
    }
    return t;
}

// --- Text for people.

// Seconds with as many decimals as they need: "601 s", "0.5 s".
QString secondsForPeople(int64_t us) {
    QString text = QString::fromLatin1(tsIndexEpochText(us));
    // Needs a decimal point in the text to stop at: 600.000000 becomes "600." here and "600"
    // below, whereas a bare 600 would shrink to 6.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QCoreApplication::translate("CliArchiveStatus", "%1 s").arg(text);
}

// A share with three decimals that never shows 100 for less than all.
QString percentForPeople(double percentage, bool whole) {
    QString text = QString::number(percentage, 'f', 3);
    if (!whole && text == QLatin1String("100.000"))
        text = QStringLiteral("99.999");
    return QCoreApplication::translate("CliArchiveStatus", "%1 %").arg(text);
}

// askedUs is used only for ServerHadNone and reason only for Refused. The switch has no default,
// so a compiler can warn when a new kind is not handled; the empty string at the end covers a
// value outside the enum.
QString causeForPeople(const MissingCause& cause) {
    switch (cause.kind) {
    case MissingKind::NotFetched:
        return QCoreApplication::translate("CliArchiveStatus", "not yet fetched");
    case MissingKind::ServerHadNone:
        return QCoreApplication::translate("CliArchiveStatus", "the server had none (asked %1)")
            .arg(cliUtcTime(cause.askedUs));
    case MissingKind::Refused:
        return QCoreApplication::translate("CliArchiveStatus", "refused: %1").arg(cause.reason);
    case MissingKind::OlderThanServer:
        return QCoreApplication::translate(
            "CliArchiveStatus", "lost to the server's loop (older than its oldest data)");
    }
    return QString();
}

// The short wording for the totals, where one sum covers many parts and so has no single time
// asked or reason to show.
QString kindForPeople(MissingKind kind) {
    switch (kind) {
    case MissingKind::NotFetched:
        return QCoreApplication::translate("CliArchiveStatus", "not yet fetched");
    case MissingKind::ServerHadNone:
        return QCoreApplication::translate("CliArchiveStatus", "the server had none");
    case MissingKind::Refused:
        return QCoreApplication::translate("CliArchiveStatus", "refused");
    case MissingKind::OlderThanServer:
        return QCoreApplication::translate("CliArchiveStatus", "lost to the server's loop");
    }
    return QString();
}

// Adds up the listed parts rather than subtracting heldUs from the span, so it matches the lines
// printed below the stream.
int64_t missingUs(const StreamAvailability& s) {
    int64_t us = 0;
    for (const MissingPart& p : s.missing)
        us += p.toUs - p.fromUs;
    return us;
}

// The cells must stay in the order of the captions in statusReportText, and the three left-aligned
// ones must come first for alignedRow. A stream with nothing held shows dashes instead of its
// extent.
QStringList streamRow(const StreamAvailability& s) {
    const QString none = QStringLiteral("-");
    return {s.codes.text(),
            s.held ? cliUtcTime(s.extent.firstUs) : none,
            s.held ? cliUtcTime(s.extent.lastUs) : none,
            percentForPeople(s.percentage(), s.heldUs == s.toUs - s.fromUs),
            QString::number(s.gaps()),
            secondsForPeople(missingUs(s))};
}

// The row padded to the widths: the first three columns to the left, the others to the right.
QByteArray alignedRow(const QStringList& row, const std::vector<int>& widths) {
    // Padding is done on the QString, before the conversion to UTF-8, because a translated caption
    // can take more bytes than characters and would then be padded too little.
    QStringList cells;
    for (int i = 0; i < row.size(); ++i)
        cells.append(i < 3 ? row[i].leftJustified(widths[size_t(i)])
                           : row[i].rightJustified(widths[size_t(i)]));
    return cells.join(QStringLiteral("  ")).trimmed().toUtf8();
}

void addTotalLines(const Totals& t, int streams, QList<QByteArray>* lines) {
    // Each arg call fills the lowest-numbered places still open: the count takes %1, the call with
    // three strings %2 to %4, and the gaps %5. Reordering the calls would swap the figures.
    lines->append(QCoreApplication::translate("CliArchiveStatus",
                                              "Total: streams %1, held %2 of %3 (%4), gaps %5")
                      .arg(streams)
                      .arg(secondsForPeople(t.heldUs), secondsForPeople(t.spanUs),
                           percentForPeople(t.percentage(), t.heldUs == t.spanUs))
                      .arg(t.gaps)
                      .toUtf8());
    QStringList causes;
    for (size_t k = 0; k < kKinds.size(); ++k) {
        // Kinds with no missing time are left out, so 60 s not fetched and 0.5 s refused read
        // "Missing: not yet fetched 60 s, refused 0.5 s".
        if (t.missingUs[k] > 0)
            causes.append(kindForPeople(kKinds[k]) + QLatin1Char(' ') +
                          secondsForPeople(t.missingUs[k]));
    }
    lines->append((causes.isEmpty()
                       ? QCoreApplication::translate("CliArchiveStatus", "Missing: nothing")
                       : QCoreApplication::translate("CliArchiveStatus", "Missing: %1")
                             .arg(causes.join(QStringLiteral(", "))))
                      .toUtf8());
}

QString boundForPeople(const std::optional<int64_t>& bound, const QString& otherwise) {
    return bound ? cliUtcTime(*bound) : otherwise;
}

// --- CSV and JSON for scripts.

QByteArray secondsForScripts(int64_t us) {
    return tsIndexEpochText(us);
}

// Has no cap like the one in percentForPeople, so a share just below 100 can round to 100.000000.
// The columns seconds and held_seconds show whether all is held.
QByteArray percentForScripts(double percentage) {
    return QByteArray::number(percentage, 'f', 6);
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". A refusal reason is free text, so it may need this.
QByteArray csvField(const QString& text) {
    QByteArray field = text.toUtf8();
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') &&
        !field.contains('\r'))
        return field;
    return '"' + field.replace('"', "\"\"") + '"';
}

// Empty fields still get their comma, which keeps later values in their columns: a, nothing, b
// gives a,,b.
QByteArray csvRow(const QStringList& fields) {
    QByteArray row;
    for (int i = 0; i < fields.size(); ++i)
        row += (i == 0 ? QByteArray() : QByteArray(",")) + csvField(fields[i]);
    return row;
}

QString askedText(const MissingCause& cause) {
    return cause.kind == MissingKind::ServerHadNone ? cliUtcTime(cause.askedUs) : QString();
}

QString reasonText(const MissingCause& cause) {
    return cause.kind == MissingKind::Refused ? cause.reason : QString();
}

// The order network, station, location, channel is fixed: the CSV header lists the columns this
// way and jsonStream picks the values by index.
QStringList codeFields(const MiniSeedCodes& codes) {
    return {QString::fromLatin1(codes.network), QString::fromLatin1(codes.station),
            QString::fromLatin1(codes.recordLocation()), QString::fromLatin1(codes.channel)};
}

// Gives JSON null when there is no time, so the key stays in the object and a script need not test
// whether it exists. The value of us is then ignored.
QJsonValue jsonTime(bool given, int64_t us) {
    return given ? QJsonValue(cliUtcTime(us)) : QJsonValue();
}

double jsonSeconds(int64_t us) {
    return double(us) / 1e6;
}

// Parts of every kind have the same keys; "asked" and "reason" are null except for the one kind
// that each belongs to.
QJsonObject jsonPart(const MissingPart& p) {
    const bool asked = p.cause.kind == MissingKind::ServerHadNone;
    const bool refused = p.cause.kind == MissingKind::Refused;
    return {{"start", cliUtcTime(p.fromUs)},
            {"end", cliUtcTime(p.toUs)},
            {"seconds", jsonSeconds(p.toUs - p.fromUs)},
            {"cause", QLatin1String(missingKindName(p.cause.kind))},
            {"asked", jsonTime(asked, p.cause.askedUs)},
            {"reason", refused ? QJsonValue(p.cause.reason) : QJsonValue()}};
}

// "first_sample" and "last_sample" bound the data held and are null when there is none, while
// "start" and "end" bound the span that the percentage refers to. The percentage is written
// unrounded.
QJsonObject jsonStream(const StreamAvailability& s) {
    QJsonArray missing;
    for (const MissingPart& p : s.missing)
        missing.append(jsonPart(p));
    const QStringList codes = codeFields(s.codes);
    return {{"network", codes[0]},
            {"station", codes[1]},
            {"location", codes[2]},
            {"channel", codes[3]},
            {"first_sample", jsonTime(s.held, s.extent.firstUs)},
            {"last_sample", jsonTime(s.held, s.extent.lastUs)},
            {"start", cliUtcTime(s.fromUs)},
            {"end", cliUtcTime(s.toUs)},
            {"seconds", jsonSeconds(s.toUs - s.fromUs)},
            {"held_seconds", jsonSeconds(s.heldUs)},
            {"percentage", s.percentage()},
            {"gaps", s.gaps()},
            {"missing", missing}};
}

QJsonObject jsonTotal(const StatusReport& report) {
    const Totals t = totalsOf(report);
    QJsonObject missing;
    // Kinds with zero seconds are written too, unlike in the text form, so a script finds every
    // key.
    for (size_t k = 0; k < kKinds.size(); ++k)
        missing.insert(QLatin1String(missingKindName(kKinds[k])), jsonSeconds(t.missingUs[k]));
    return {{"streams", int(report.streams.size())},
            {"seconds", jsonSeconds(t.spanUs)},
            {"held_seconds", jsonSeconds(t.heldUs)},
            {"percentage", t.percentage()},
            {"gaps", t.gaps},
            {"missing_seconds", missing}};
}

} // namespace

QList<QByteArray> statusReportText(const StatusReport& report) {
    QList<QByteArray> lines;
    // One bound is enough to show the line; the open side is then put in words, because it differs
    // from stream to stream.
    if (report.range.sinceUs || report.range.untilUs)
        lines.append(QCoreApplication::translate("CliArchiveStatus", "Span asked: %1 to %2")
                         .arg(boundForPeople(report.range.sinceUs,
                                             QCoreApplication::translate(
                                                 "CliArchiveStatus", "each stream's first sample")),
                              boundForPeople(report.range.untilUs,
                                             QCoreApplication::translate(
                                                 "CliArchiveStatus", "each stream's last sample")))
                         .toUtf8());
    // The captions are the first row, so they take part in the column widths and stream i is found
    // at rows[i + 1].
    std::vector<QStringList> rows = {
        {QCoreApplication::translate("CliArchiveStatus", "Stream"),
         QCoreApplication::translate("CliArchiveStatus", "First sample"),
         QCoreApplication::translate("CliArchiveStatus", "Last sample"),
         QCoreApplication::translate("CliArchiveStatus", "Held"),
         QCoreApplication::translate("CliArchiveStatus", "Gaps"),
         QCoreApplication::translate("CliArchiveStatus", "Missing")}};
    for (const StreamAvailability& s : report.streams)
        rows.push_back(streamRow(s));
    // Sized by the caption row and indexed by the cells of every row, so no row may have more
    // cells than there are captions.
    std::vector<int> widths(rows.front().size(), 0);
    for (const QStringList& row : rows) {
        for (int i = 0; i < row.size(); ++i)
            widths[size_t(i)] = std::max(widths[size_t(i)], int(row[i].size()));
    }
    lines.append(alignedRow(rows.front(), widths));
    for (size_t i = 0; i < report.streams.size(); ++i) {
        lines.append(alignedRow(rows[i + 1], widths));
        // These lines stay out of the width calculation, so a long cause does not stretch the
        // columns. All four values go in with one arg call, which does not search the inserted
        // text again, so a %1 inside a reason stays as it is.
        for (const MissingPart& p : report.streams[i].missing)
            lines.append(
                QCoreApplication::translate("CliArchiveStatus", "  missing %1 to %2 (%3): %4")
                    .arg(cliUtcTime(p.fromUs), cliUtcTime(p.toUs),
                         secondsForPeople(p.toUs - p.fromUs), causeForPeople(p.cause))
                    .toUtf8());
    }
    addTotalLines(totalsOf(report), int(report.streams.size()), &lines);
    return lines;
}

QList<QByteArray> statusReportCsv(const StatusReport& report) {
    // Every kind of row below fills these 16 columns, with empty strings where one does not apply.
    // A new column has to be added to the stream, missing, total and total_missing rows alike.
    QList<QByteArray> lines = {"record,network,station,location,channel,first_sample,last_sample,"
                               "start,end,seconds,held_seconds,percentage,gaps,cause,asked,reason"};
    for (const StreamAvailability& s : report.streams) {
        const QStringList codes = codeFields(s.codes);
        lines.append(csvRow(
            QStringList{QStringLiteral("stream")} + codes +
            QStringList{s.held ? cliUtcTime(s.extent.firstUs) : QString(),
                        s.held ? cliUtcTime(s.extent.lastUs) : QString(), cliUtcTime(s.fromUs),
                        cliUtcTime(s.toUs), secondsForScripts(s.toUs - s.fromUs),
                        secondsForScripts(s.heldUs), percentForScripts(s.percentage()),
                        QString::number(s.gaps()), QString(), QString(), QString()}));
        // Repeats the codes of its stream, so that each row can be read or filtered without the
        // one before it.
        for (const MissingPart& p : s.missing)
            lines.append(
                csvRow(QStringList{QStringLiteral("missing")} + codes +
                       QStringList{QString(), QString(), cliUtcTime(p.fromUs), cliUtcTime(p.toUs),
                                   secondsForScripts(p.toUs - p.fromUs), QString(), QString(),
                                   QString(), QLatin1String(missingKindName(p.cause.kind)),
                                   askedText(p.cause), reasonText(p.cause)}));
    }
    const Totals t = totalsOf(report);
    const QString since = report.range.sinceUs ? cliUtcTime(*report.range.sinceUs) : QString();
    const QString until = report.range.untilUs ? cliUtcTime(*report.range.untilUs) : QString();
    // Here start and end are the bounds asked for, blank when open, while the seconds are summed
    // over the streams. Two streams over one hour give 7200, more than end minus start.
    lines.append(csvRow({QStringLiteral("total"), QString(), QString(), QString(), QString(),
                         QString(), QString(), since, until, secondsForScripts(t.spanUs),
                         secondsForScripts(t.heldUs), percentForScripts(t.percentage()),
                         QString::number(t.gaps), QString(), QString(), QString()}));
    // One row for each kind, even at zero seconds, so the number of closing rows does not depend
    // on the data.
    for (size_t k = 0; k < kKinds.size(); ++k)
        lines.append(csvRow({QStringLiteral("total_missing"), QString(), QString(), QString(),
                             QString(), QString(), QString(), since, until,
                             secondsForScripts(t.missingUs[k]), QString(), QString(), QString(),
                             QLatin1String(missingKindName(kKinds[k])), QString(), QString()}));
    return lines;
}

QList<QByteArray> statusReportJson(const StatusReport& report) {
    QJsonArray streams;
    for (const StreamAvailability& s : report.streams)
        streams.append(jsonStream(s));
    // QJsonObject keeps its keys sorted, so the output does not follow the order written here. The
    // value_or(0) only supplies an argument: jsonTime returns null for an absent bound and does
    // not look at the 0.
    const QJsonObject root{
        {"archive", report.root},
        {"index", report.database},
        {"since", jsonTime(bool(report.range.sinceUs), report.range.sinceUs.value_or(0))},
        {"until", jsonTime(bool(report.range.untilUs), report.range.untilUs.value_or(0))},
        {"streams", streams},
        {"total", jsonTotal(report)}};
    QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    text.chop(1); // its last line break
    // Without the chop above, the split would give an extra empty line at the end. Line breaks
    // inside JSON strings are escaped, so the split cuts only between lines of the layout.
    return text.split('\n');
}
