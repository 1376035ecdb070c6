/*
 * Builds small wfdisc tables with their data files in a temporary folder, draws them and measures
 * the trace in the picture. A test appends samples first, since the returned byte offset goes into
 * the row's foff, then adds the row and draws the table. drawTable keeps the exported image
 * together with a layout of the same size, and traceRowsAt uses that layout to find a band's rows
 * in the image.
 */
#include "VantlerTestSupport.h"

#include "output/WfdiscLineBuilder.h"
#include "vantler/PngExport.h"
#include "vantler/TraceRenderer.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

std::string caseName(const char* description) {
    std::string name = description;
    // The cast keeps a char with a negative value from reaching std::isalnum, which does not
    // accept one.
    for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

TableFolder::TableFolder() {
    QFile(table()).open(QIODevice::WriteOnly);
}

namespace {

template <typename T> void appendWord(QByteArray* out, T word, bool big) {
    unsigned char bytes[sizeof(T)];
    if (big)
        qToBigEndian(word, bytes);
    else
        qToLittleEndian(word, bytes);
    out->append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

// Gives the bit pattern of v as an integer so that appendWord can order its bytes; Word must be as
// wide as Real.
template <typename Real, typename Word> Word realBits(double v) {
    const Real r = Real(v);
    Word w;
    std::memcpy(&w, &r, sizeof w);
    return w;
}

QByteArray encode(const QByteArray& datatype, const std::vector<double>& values) {
    QByteArray out;
    // The first letter sets the byte order and the digit the width. s4 and i4 hold whole numbers
    // and must be tested before the general 4, which writes a float.
    const bool big = datatype.startsWith('s') || datatype.startsWith('t');
    for (double v : values) {
        if (datatype.endsWith('2'))
            appendWord<uint16_t>(&out, uint16_t(int16_t(std::lround(v))), big);
        else if (datatype == "s4" || datatype == "i4")
            appendWord<uint32_t>(&out, uint32_t(int32_t(std::lround(v))), big);
        else if (datatype.endsWith('4'))
            appendWord<uint32_t>(&out, realBits<float, uint32_t>(v), big);
        else
            appendWord<uint64_t>(&out, realBits<double, uint64_t>(v), big);
    }
    return out;
}

void appendFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::Append);
    file.write(bytes);
}

} // namespace

int64_t TableFolder::appendData(const QString& name, const QByteArray& datatype,
                                const std::vector<double>& values) {
    // The size before the append is where the new values start; a file that does not exist yet
    // counts as 0.
    const int64_t offset = QFile(path(name)).size();
    appendFile(path(name), encode(datatype, values));
    return offset;
}

void TableFolder::addRow(const RowSpec& row) {
    addLine(wfdiscLine(row));
}

void TableFolder::addLine(const QByteArray& line) {
    appendFile(table(), line);
}

QByteArray wfdiscLine(const RowSpec& row) {
    WfdiscLineBuilder b;
    b.text(row.sta, 6);
    b.text(row.chan, 8);
    b.real(row.time, 17, 5);
    b.integer(-1, 8);
    b.integer(-1, 8);
    b.integer(-1, 8);
    // The end time is that of the last sample: 20 samples at 20 per second end 0.95 s after the
    // start.
    b.real(row.time + double(row.nsamp - 1) / row.samprate, 17, 5);
    b.integer(row.nsamp, 8);
    b.real(row.samprate, 11, 7);
    b.real(row.calib, 16, 6);
    b.real(row.calper, 16, 6);
    b.text("-", 6);
    b.character('-');
    b.text(row.datatype, 2);
    b.character('-');
    b.text(row.dir, 64);
    b.text(row.dfile, 32);
    b.integer(row.foff, 10);
    b.integer(-1, 8);
    b.text("-", 17);
    b.finish();
    return b.line();
}

std::vector<double> sine(int count, int period, double amplitude) {
    std::vector<double> v(size_t(count), 0.0);
    for (int i = 0; i < count; ++i)
        v[size_t(i)] = amplitude * std::sin(2.0 * M_PI * i / period);
    return v;
}

Drawing drawTable(const QString& table, int width, int height) {
    Drawing d;
    const QString png = table + QStringLiteral(".png");
    const PngExportResult result = exportTablePng(table, png, width, height);
    d.status = result.status;
    d.messages = result.messages;
    d.image.load(png);
    d.set = loadTraceSet(table);
    RenderRequest request;
    request.range = d.set->wholeRange();
    // Built with the size given to the export so that its bands match the pixels of the image.
    d.layout = layoutFor(QRect(0, 0, width, height), *d.set, request);
    return d;
}

bool traceRowsAt(const Drawing& d, int band, int x, int* top, int* bottom) {
    return colourRowsAt(d.image, d.layout.band(band), x, kTraceColor, top, bottom);
}

bool colourRowsAt(const QImage& image, const QRect& rows, int x, const QColor& colour, int* top,
                  int* bottom) {
    bool found = false;
    // Rows outside the image are left out, and top and bottom stay as they were when no pixel
    // matches the colour exactly.
    for (int y = std::max(rows.top(), 0); y <= std::min(rows.bottom(), image.height() - 1); ++y) {
        if (QColor(image.pixel(x, y)) != colour)
            continue;
        if (!found)
            *top = y;
        *bottom = y;
        found = true;
    }
    return found;
}

int traceColumns(const Drawing& d, int band, int from, int to) {
    int count = 0, top = 0, bottom = 0;
    for (int x = from; x <= to; ++x)
        count += traceRowsAt(d, band, x, &top, &bottom) ? 1 : 0;
    return count;
}
