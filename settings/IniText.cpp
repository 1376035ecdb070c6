/*
 * Converts settings between bytes, text and sections. iniDecode() picks a codec from the byte
 * order mark or uses the fallback, and iniParse() then splits the text into lines filed under the
 * current section. iniFormat() and iniEncode() go the other way, writing CRLF line ends and
 * turning to UTF-8 with a mark when the given codec cannot hold the text.
 */
#include "settings/IniText.h"

#include <QStringView>
#include <QTextCodec>

namespace {

void appendVerbatim(IniSection& section, QStringView line) {
    section.append(IniEntry{QString(), line.toString()});
}

// Handles a line that starts with "[": a header switches `current`, anything else is
// held verbatim.
void parseBracketLine(IniSections& sections, int& current, QStringView line) {
    // The name ends at the first "]" and the rest of the line is dropped: "[ a ] x" opens section
    // "a".
    const qsizetype close = line.indexOf(u']', 1);
    if (close < 0) {
        appendVerbatim(sections[current], line);
        return;
    }
    const QString name = line.mid(1, close - 1).trimmed().toString();
    if (name.isEmpty()) {
        // An empty header such as "[]" leads back to the unnamed section at index 0.
        current = 0;
        return;
    }
    // A repeated header, in whatever case, continues the section already there, so its lines join
    // the earlier ones.
    current = sections.find(name);
    if (current < 0)
        current = sections.append(name);
}

void parseLine(IniSections& sections, int& current, QStringView line) {
    if (line.startsWith(u'[')) {
        parseBracketLine(sections, current, line);
        return;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (line.isEmpty() || line.startsWith(u';') || equals < 0) {
        appendVerbatim(sections[current], line);
        return;
    }
    // Splits at the first "=" and trims only the key: "a = b=c" gives key "a" and value " b=c".
    sections[current].append(IniEntry{line.left(equals).trimmed().toString(),
                                      iniUnquote(line.mid(equals + 1).toString())});
}

void appendLine(QString& out, const QString& line) {
    out += line;
    out += QLatin1String("\r\n");
}

// The size is explicit because the UTF-32 marks contain zero bytes, which would end a C string
// early.
struct ByteOrderMark {
    const char* bytes;
    int size;
    const char* codec;
};

// Longer marks first: the UTF-32 LE mark starts with the UTF-16 LE one.
const ByteOrderMark kMarks[] = {
    {"\x00\x00\xFE\xFF", 4, "UTF-32BE"}, {"\xFF\xFE\x00\x00", 4, "UTF-32LE"},
    {"\xEF\xBB\xBF", 3, "UTF-8"},        {"\xFE\xFF", 2, "UTF-16BE"},
    {"\xFF\xFE", 2, "UTF-16LE"},
};

} // namespace

QString iniUnquote(const QString& value) {
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    // Drops the outer quotes and halves doubled ones inside: "a""b" in quotes becomes a"b.
    return value.mid(1, value.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

IniSections iniParse(const QString& text) {
    IniSections sections;
    // Section 0 must exist before the first line is parsed, since lines ahead of any header go
    // there.
    sections.append(QString());
    int current = 0;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line = lines[i];
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the text ended with a line end: no further line
        if (line.endsWith(u'\r'))
            line.chop(1);
        parseLine(sections, current, line);
    }
    // iniFormat() puts its own blank line after a named section, so keeping those read would add
    // one at every load and save. The unnamed section gets none and keeps its own.
    for (size_t i = 1; i < sections.size(); ++i)
        sections[i].dropEmptyLines();
    return sections;
}

QString iniFormat(const IniSections& sections) {
    QString out;
    for (size_t i = 0; i < sections.size(); ++i) {
        const IniSection& section = sections[i];
        // A section without lines is left out together with its header.
        if (section.empty())
            continue;
        const bool named = !section.name().isEmpty();
        if (named)
            appendLine(out, QLatin1Char('[') + section.name() + QLatin1Char(']'));
        for (const IniEntry& e : section.entries())
            appendLine(out, e.key.isEmpty() ? e.value : e.key + QLatin1Char('=') + e.value);
        if (named && i + 1 < sections.size())
            appendLine(out, QString());
    }
    return out;
}

QString iniDecode(const QByteArray& bytes, QTextCodec* fallback, bool* marked) {
    for (const ByteOrderMark& mark : kMarks) {
        if (bytes.startsWith(QByteArray::fromRawData(mark.bytes, mark.size))) {
            QTextCodec* codec = QTextCodec::codecForName(mark.codec);
            if (codec) {
                if (marked)
                    *marked = true;
                // The mark is cut off so that it cannot become part of the first line.
                return codec->toUnicode(bytes.mid(mark.size));
            }
        }
    }
    if (marked)
        *marked = false;
    return fallback->toUnicode(bytes);
}

QByteArray iniEncode(const QString& text, QTextCodec* codec, bool marked) {
    if (!marked) {
        QTextCodec::ConverterState state;
        const QByteArray bytes = codec->fromUnicode(text.constData(), int(text.size()), &state);
        // Characters the codec cannot represent would be lost, so the bytes are used only when
        // there were none.
        if (state.invalidChars == 0)
            return bytes;
    }
    // The mark lets iniDecode() recognise the text as UTF-8 whatever fallback it is given.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
