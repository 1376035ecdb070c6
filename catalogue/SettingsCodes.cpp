#include "catalogue/SettingsCodes.h"

#include "config/SettingsSchema.h"

#include <QByteArray>
#include <QStringView>

namespace {

// Characters the settings file or a key path gives a meaning to, and the escape character.
constexpr QStringView kSpecial = u"%\"[]=;/\\";

// The store's name for the keys before any section heading, which no station section may take
// either.
constexpr QStringView kStoreGlobalSection = u"global";

// A blank is kept inside a code; at either end the store would trim it off a section name and
// the catalogue would trim it off a location code.
bool isKept(const QString& code, qsizetype i, QStringView alsoEscaped) {
    const QChar c = code[i];
    if (c == u' ')
        return i > 0 && i + 1 < code.size();
    return c.unicode() > 0x20 && c.unicode() < 0x7F && !kSpecial.contains(c) &&
           !alsoEscaped.contains(c);
}

QString escapedByte(char byte) {
    return u'%' + QString::number(static_cast<uchar>(byte), 16).toUpper().rightJustified(2, u'0');
}

// A surrogate pair is escaped as the UTF-8 bytes of its one character.
QString escape(const QString& code, QStringView alsoEscaped) {
    QString out;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (isKept(code, i, alsoEscaped)) {
            out += code[i];
            continue;
        }
        const bool pair =
            code[i].isHighSurrogate() && i + 1 < code.size() && code[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        for (const char byte : QStringView(code).mid(i, length).toUtf8())
            out += escapedByte(byte);
        i += length - 1;
    }
    return out;
}

bool isReservedSection(const QString& name) {
    for (const QString& reserved : SettingsSchema::ProgramSections) {
        if (name.compare(reserved, Qt::CaseInsensitive) == 0)
            return true;
    }
    return name.compare(kStoreGlobalSection, Qt::CaseInsensitive) == 0 || name.startsWith(u'-');
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString settingsText(const QString& code) {
    return escape(code, {});
}

QString settingsStationName(const QString& code) {
    const QString name = escape(code, code.count(u'_') >= 3 ? QStringView(u"_") : QStringView());
    // The first character of a reserved name is printable ASCII, so it is one byte.
    return isReservedSection(name) ? escapedByte(name[0].toLatin1()) + name.mid(1) : name;
}

QString settingsServerKey(const ServerRecord& server) {
    return escape(server.host, u"_") + u'_' + QString::number(server.port) + u'_' +
           QString::number(server.protocol);
}

QString codeFromSettings(const QString& text) {
    QByteArray bytes;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'%' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        qsizetype next = text.indexOf(u'%', i + 1);
        if (next < 0)
            next = text.size();
        bytes += QStringView(text).mid(i, next - i).toUtf8();
        i = next;
    }
    return QString::fromUtf8(bytes);
}
