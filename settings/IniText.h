// Text form of the settings file: the in-memory image of sections and lines, and the
// conversions between that image and the file's bytes. Private to settings/.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QTextCodec;

// One line of a section. A setting has a non-empty key; every other line of the file
// (comment, line without "=", unmatched "[", empty line) has an empty key and the whole
// line as its value.
struct IniEntry {
    QString key;
    QString value;
};

// A section and its lines in file order. The unnamed section (empty name) holds what
// stood before the first header.
struct IniSection {
    QString name;
    std::vector<IniEntry> entries;
};

using IniSections = std::vector<IniSection>;

// Index of the last section whose name equals `name` without regard to case, or -1.
int iniFindSection(const IniSections& sections, const QString& name);

// Index of the last setting of `section` whose key equals `key` without regard to case,
// or -1. An empty key is never found, so verbatim lines are not reachable by key.
int iniFindEntry(const IniSection& section, const QString& key);

// Removes one pair of surrounding double quotes and turns each inner "" into ".
// A value shorter than two characters or not both starting and ending with " is returned
// unchanged.
QString iniUnquote(const QString& value);

// Parses the whole file text. Lines end at LF or CR LF. The result always starts with the
// unnamed section; empty lines are dropped from every other section.
IniSections iniParse(const QString& text);

// Writes the sections as text with CR LF line ends. Sections without lines are written as
// nothing; a named section that is not the last in the list is followed by an empty line.
QString iniFormat(const IniSections& sections);

// Decodes file bytes: a leading UTF-8, UTF-16 or UTF-32 byte-order mark selects that
// encoding (the mark is not part of the text); otherwise `fallback` decodes them.
QString iniDecode(const QByteArray& bytes, QTextCodec* fallback);
