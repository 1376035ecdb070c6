#include "output/WfdiscReader.h"

#include "output/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <charconv>
#include <cmath>

namespace {

// A column of the fixed layout: 0-based start and width.
struct Column {
    int start;
    int width;
};

constexpr Column kSta{0, 6}, kChan{7, 8}, kTime{16, 17}, kEndtime{61, 17}, kNsamp{79, 8},
    kSamprate{88, 11}, kCalib{100, 16}, kCalper{117, 16}, kDatatype{143, 2}, kDir{148, 64},
    kDfile{213, 32}, kFoff{246, 10};
// The blank before each column after the first, and the width of a whole line.
constexpr int kSeparators[] = {6,   15,  33,  42,  51,  60,  78,  87,  99, 116,
                               133, 140, 142, 145, 147, 212, 245, 256, 265};
constexpr int kLineWidth = 283;
// More samples than any data file could hold; keeps byte counts far from overflow.
constexpr int64_t kMaxSamples = int64_t(1) << 40;
// Times beyond this many seconds from 1970 (before 1653 or after 2286) are no sample times: a
// picture of them could not be drawn nor a span computed.
constexpr double kMaxTime = 1e10;
// Fields of a line written with blanks between them; lddate, the last, may hold blanks too.
enum Field {
    STA,
    CHAN,
    TIME,
    WFID,
    CHANID,
    JDATE,
    ENDTIME,
    NSAMP,
    SAMPRATE,
    CALIB,
    CALPER,
    INSTYPE,
    SEGTYPE,
    DATATYPE,
    CLIP,
    DIR,
    DFILE,
    FOFF,
    COMMID,
    FIELDS_BEFORE_LDDATE
};

template <typename T> bool parseNumber(const QByteArray& text, T* value) {
    const char* end = text.constData() + text.size();
    const auto res = std::from_chars(text.constData(), end, *value);
    return !text.isEmpty() && res.ec == std::errc() && res.ptr == end;
}

bool isFixedLayout(const QByteArray& line) {
    if (line.size() < kLineWidth)
        return false;
    for (int at : kSeparators) {
        if (line.at(at) != ' ')
            return false;
    }
    return true;
}

QByteArray columnText(const QByteArray& line, Column c) {
    return line.mid(c.start, c.width).trimmed();
}

// The raw texts of the fields a reader needs, from either form of line.
struct RawFields {
    QByteArray sta, chan, time, endtime, nsamp, samprate, datatype, dir, dfile, foff, calib, calper;
};

RawFields fixedFields(const QByteArray& line) {
    return {columnText(line, kSta),      columnText(line, kChan),  columnText(line, kTime),
            columnText(line, kEndtime),  columnText(line, kNsamp), columnText(line, kSamprate),
            columnText(line, kDatatype), columnText(line, kDir),   columnText(line, kDfile),
            columnText(line, kFoff),     columnText(line, kCalib), columnText(line, kCalper)};
}

// The numeric fields of a blank-separated line that a reader does not use must still be
// numbers: a line whose fields do not line up (a missing or split text field) is refused
// instead of being read shifted.
bool numbersLineUp(const QList<QByteArray>& f) {
    int64_t i;
    double d;
    return parseNumber(f[WFID], &i) && parseNumber(f[CHANID], &i) && parseNumber(f[JDATE], &i) &&
           parseNumber(f[COMMID], &i) && parseNumber(f[CALIB], &d) && parseNumber(f[CALPER], &d);
}

bool splitFields(const QByteArray& line, RawFields* out, QString* error) {
    const QList<QByteArray> f = line.simplified().split(' ');
    out->sta = f.value(STA);
    out->chan = f.value(CHAN);
    if (f.size() < FIELDS_BEFORE_LDDATE) {
        *error = QCoreApplication::translate("WfdiscReader",
                                             "malformed line: %1 fields where a wfdisc line has 20")
                     .arg(f.size());
        return false;
    }
    *out = {f[STA],      f[CHAN], f[TIME],  f[ENDTIME], f[NSAMP], f[SAMPRATE],
            f[DATATYPE], f[DIR],  f[DFILE], f[FOFF],    f[CALIB], f[CALPER]};
    if (!numbersLineUp(f)) {
        *error = QCoreApplication::translate(
            "WfdiscReader", "malformed line: its fields do not line up with the wfdisc columns");
        return false;
    }
    return true;
}

QString badValue(const char* column, const QByteArray& text, const char* what) {
    return QCoreApplication::translate("WfdiscReader", "malformed line: %1 \"%2\" %3")
        .arg(QLatin1String(column), QString::fromLatin1(text),
             QCoreApplication::translate("WfdiscReader", what));
}

bool readNumbers(const RawFields& f, WfdiscRow* row, QString* error) {
    if (!parseNumber(f.time, &row->time) || !(std::fabs(row->time) <= kMaxTime))
        *error = badValue("time", f.time, QT_TRANSLATE_NOOP("WfdiscReader", "is not a time"));
    else if (!parseNumber(f.nsamp, &row->nsamp) || row->nsamp < 0 || row->nsamp > kMaxSamples)
        *error =
            badValue("nsamp", f.nsamp, QT_TRANSLATE_NOOP("WfdiscReader", "is not a sample count"));
    else if (!parseNumber(f.samprate, &row->samprate) || !std::isfinite(row->samprate) ||
             row->samprate <= 0)
        *error = badValue("samprate", f.samprate,
                          QT_TRANSLATE_NOOP("WfdiscReader", "is not a positive sample rate"));
    else if (!parseNumber(f.foff, &row->foff) || row->foff < 0)
        *error =
            badValue("foff", f.foff, QT_TRANSLATE_NOOP("WfdiscReader", "is not a file offset"));
    else if (row->nsamp > 0 && !(row->time + double(row->nsamp - 1) / row->samprate <= kMaxTime))
        *error =
            badValue("samprate", f.samprate,
                     QT_TRANSLATE_NOOP("WfdiscReader", "puts the last sample past the year 2286"));
    else {
        // endtime is only informative: the samples define where a segment ends.
        if (!parseNumber(f.endtime, &row->endtime))
            row->endtime = row->time;
        // Nor are calib and calper needed to read the samples: a row whose calib is no finite
        // number has none.
        if (!parseNumber(f.calib, &row->calib) || !std::isfinite(row->calib))
            row->calib = 0.0;
        if (!parseNumber(f.calper, &row->calper) || !std::isfinite(row->calper))
            row->calper = -1.0;
        return true;
    }
    return false;
}

} // namespace

bool parseWfdiscLine(const QByteArray& line, WfdiscRow* row, QString* error) {
    RawFields f;
    if (isFixedLayout(line))
        f = fixedFields(line);
    else if (!splitFields(line, &f, error)) {
        row->sta = f.sta;
        row->chan = f.chan;
        return false;
    }
    row->sta = f.sta;
    row->chan = f.chan;
    row->datatype = f.datatype;
    row->dir = f.dir;
    row->dfile = f.dfile;
    return readNumbers(f, row, error);
}

QString wfdiscRowName(const WfdiscRow& row) {
    const QByteArray names = (row.sta + ' ' + row.chan).trimmed();
    if (names.isEmpty())
        return QCoreApplication::translate("WfdiscReader", "row %1").arg(row.line);
    return QCoreApplication::translate("WfdiscReader", "row %1 (%2)")
        .arg(row.line)
        .arg(QString::fromLatin1(names));
}

namespace {

// Reads the next line (without its end) into *line, at most kMaxLineBytes of it: the rest of a
// longer line is skipped unread into memory and *tooLong set. False at the end of the file.
bool readBoundedLine(QFile& file, QByteArray* line, bool* tooLong) {
    char buffer[kMaxLineBytes + 2];
    const qint64 n = file.readLine(buffer, sizeof buffer);
    if (n <= 0)
        return false;
    *line = QByteArray(buffer, int(n));
    *tooLong = false;
    if (line->endsWith('\n')) {
        line->chop(1);
    } else if (n > kMaxLineBytes) {
        *tooLong = true;
        for (qint64 more = n; more == qint64(sizeof buffer) - 1 && buffer[more - 1] != '\n';)
            more = file.readLine(buffer, sizeof buffer);
    }
    if (line->endsWith('\r'))
        line->chop(1);
    return true;
}

void addProblem(WfdiscTable* table, int line, const QString& message) {
    if (table->problems.size() < kMaxProblems)
        table->problems.push_back({line, message});
    else
        ++table->problemsNotListed;
}

} // namespace

bool readWfdiscTable(const QString& path, WfdiscTable* table, QString* error) {
    QFile file;
    QString reason;
    if (!openRegularFile(path, &file, &reason)) {
        *error =
            QCoreApplication::translate("WfdiscReader", "cannot open %1: %2").arg(path, reason);
        return false;
    }
    QByteArray line;
    bool tooLong = false;
    for (int number = 1; readBoundedLine(file, &line, &tooLong); ++number) {
        WfdiscRow row;
        row.line = number;
        if (tooLong) {
            addProblem(table, number,
                       wfdiscRowName(row) +
                           QCoreApplication::translate("WfdiscReader",
                                                       ": longer than %1 bytes, no wfdisc line")
                               .arg(kMaxLineBytes));
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (table->rows.size() == kMaxRows) {
            addProblem(table, number,
                       wfdiscRowName(row) +
                           QCoreApplication::translate("WfdiscReader",
                                                       ": the table has more than %1 rows; "
                                                       "the rest is not read")
                               .arg(kMaxRows));
            break;
        }
        QString message;
        if (parseWfdiscLine(line, &row, &message))
            table->rows.push_back(row);
        else
            addProblem(table, number, wfdiscRowName(row) + QStringLiteral(": ") + message);
    }
    return true;
}
