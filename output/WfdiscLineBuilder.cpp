/*
 * Lays out a line of fixed-width columns. Each public method formats its value and hands it to
 * column(), which pads it to the width and adds the separating blank. A value that does not fit
 * clears m_ok, which nothing sets again, so finish() reports a failure from any earlier column.
 */
#include "output/WfdiscLineBuilder.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool isControl(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without the cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

} // namespace

void WfdiscLineBuilder::column(const char* text, int length, int width, bool leftAligned) {
    // Cutting keeps the later columns in place and the pad length below from going negative.
    if (length > width) {
        m_ok = false;
        length = width;
    }
    const QByteArray pad(width - length, ' ');
    if (!leftAligned)
        m_line += pad;
    m_line.append(text, length);
    if (leftAligned)
        m_line += pad;
    m_line += ' ';
}

void WfdiscLineBuilder::text(const QByteArray& value, int width) {
    QByteArray cut = value.left(width);
    const qsizetype zero = cut.indexOf('\0');
    if (zero >= 0)
        cut.truncate(zero);
    for (char& c : cut) {
        if (isControl(c))
            c = '?';
    }
    column(cut.constData(), int(cut.size()), width, true);
}

void WfdiscLineBuilder::exactText(const QByteArray& value, int width) {
    for (char c : value) {
        if (isControl(c))
            m_ok = false;
    }
    column(value.constData(), int(value.size()), width, true);
}

void WfdiscLineBuilder::character(char c) {
    const char out = isControl(c) ? '?' : c;
    column(&out, 1, 1, true);
}

void WfdiscLineBuilder::integer(int64_t value, int width) {
    // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out of
    // room.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    column(buf, int(res.ptr - buf), width, false);
}

void WfdiscLineBuilder::real(double value, int width, int precision) {
    char buf[32];
    if (std::isfinite(value)) {
        // For 1000 in width 11 with precision 7, "1000.0000000" takes 12 characters, so the next
        // pass writes "1000.000000".
        for (int p = precision; p >= 0; --p) {
            const auto res =
                std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, p);
            if (res.ec == std::errc() && res.ptr - buf <= width) {
                column(buf, int(res.ptr - buf), width, false);
                return;
            }
        }
    }
    m_ok = false;
    column("", 0, width, false);
}

bool WfdiscLineBuilder::finish() {
    if (!m_line.isEmpty())
        m_line.chop(1); // the blank after the last column
    m_line += '\n';
    return m_ok;
}
