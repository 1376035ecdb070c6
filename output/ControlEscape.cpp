/*
 * Replaces, in one pass over the UTF-16 units of a text, those that could break or steer a
 * one-line display by backslash escapes.
 */
#include "output/ControlEscape.h"

namespace {

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace

QString escapeControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    // The halves of a surrogate pair match no escape and are copied in turn, so the character
    // stays whole; U+001B becomes \x1b.
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (isControl(c))
            out += QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'));
        else if (c == 0x2028 || c == 0x2029)
            out += QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
        else
            out += qc;
    }
    return out;
}
