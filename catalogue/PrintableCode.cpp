/*
 * Turns codes into single-line Latin-1 text one byte at a time; the text and stream-name forms
 * both go through the same escaping, so they agree on how a code looks.
 */
#include "catalogue/PrintableCode.h"

#include "catalogue/StreamName.h"

namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

} // namespace

QByteArray printableCode(const QString& code) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    for (const char byte : code.toLatin1()) {
        // Where char is signed, bytes from 0x80 up would be negative and break the range tests and
        // the hex index; as unsigned, 0x85 gives digits 8 and 5, written \x85.
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (isControl(c))
            out += QByteArray("\\x") + hex[c >> 4] + hex[c & 0xf];
        else
            out += byte;
    }
    return out;
}

QString printableText(const QString& code) {
    return QString::fromLatin1(printableCode(code));
}

QString printableStreamName(const QString& station, const QString& channel,
                            const QString& location) {
    // Blanks and empty codes pass through the escaping unchanged, so streamName still sees a
    // missing location as it was given.
    return streamName(printableText(station), printableText(channel), printableText(location));
}
