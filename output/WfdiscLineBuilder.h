#ifndef PARVANE_OUTPUT_WFDISCLINEBUILDER_H
#define PARVANE_OUTPUT_WFDISCLINEBUILDER_H

#include <QByteArray>

#include <cstdint>

// Builds one fixed-column wfdisc line, one column at a time, each followed by a blank (the
// last by the line end). Numbers are written with std::to_chars, so the line never depends on
// the C library's locale. A column that cannot hold its value makes the builder fail instead
// of widening the line; line() is then not to be written.
class WfdiscLineBuilder {
public:
    // Left-aligned text cut to width at its first zero byte or at width bytes, padded with
    // blanks ("%-W.Ws"); control characters are written as '?' so a value never breaks the line.
    void text(const QByteArray& value, int width);
    // Like text, but the value must fit whole and hold no control character (a file name cut
    // short would name another file).
    void exactText(const QByteArray& value, int width);
    // One character ("%c"); a control character is written as '?'.
    void character(char c);
    // Right-aligned integer ("%Wld").
    void integer(int64_t value, int width);
    // Right-aligned fixed-point real ("%W.Pf"); when the value needs more room, fewer decimals
    // are written (down to none), so a rate of 1000 still fits 11 columns.
    void real(double value, int width, int precision);

    // Ends the line with its line end; true when every column fitted.
    bool finish();
    const QByteArray& line() const { return m_line; }

private:
    void column(const char* text, int length, int width, bool leftAligned);

    QByteArray m_line;
    bool m_ok = true;
};

#endif
