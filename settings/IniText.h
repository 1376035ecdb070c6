// Text form of the settings file: the conversions between the in-memory image of sections and
// lines (IniSections.h) and the file's text and bytes. Private to settings/.
#pragma once

#include "settings/IniSections.h"

#include <QByteArray>
#include <QString>

class QTextCodec;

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
// encoding (the mark is not part of the text); otherwise `fallback` decodes them. `marked`,
// when given, tells whether a mark was found.
QString iniDecode(const QByteArray& bytes, QTextCodec* fallback, bool* marked = nullptr);

// The file bytes of `text`: in `codec` when the text was not read through a byte-order mark
// (`marked` false) and the codec can carry every character of it; otherwise UTF-8 after its
// byte-order mark, so that nothing is lost and the next reading decodes it the same way.
QByteArray iniEncode(const QString& text, QTextCodec* codec, bool marked);
