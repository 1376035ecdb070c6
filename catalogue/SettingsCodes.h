// How station, channel and location codes and the server key appear in the settings file.
//
// Codes come from a server, and station codes become section names, so a code is stored in a
// form that the settings file reads back as the same text and that cannot reach another section:
//
// - Printable ASCII is kept as it is, except "%", double quote, "[", "]", "=", ";", "/" and
//   backslash. Those, control characters, a blank at either end, and every character beyond
//   ASCII become "%" and two upper-case hex digits per UTF-8 byte ("A]B" -> "A%5DB",
//   " 1" -> "%201"). Ordinary codes (ANMO, BHZ, 00, letters, digits, "_", "-", inner blanks)
//   are unchanged.
// - A station code additionally has its first character escaped when it starts with "-" (the
//   configuration and stations sections all do) or names, in any letter case, a section of the
//   program (SettingsSchema::ProgramSections) or the store's "global". It has
//   every "_" escaped when it holds three or more: a server's selection section is the station
//   name, "_" and the server key, which always adds three underscores, so a station's own
//   section never takes the name of another station's selection section.
// - The host in the server key has every "_" escaped, so the key splits one way only.
//
// Every code of well-formed UTF-16 comes back unchanged (a lone surrogate cannot be written as
// UTF-8 and comes back as U+FFFD). The settings store matches names without regard to letter
// case, so two station codes that differ only in case still share one section.
#pragma once

#include "config/AppConfig.h"

#include <QString>

// Stored form of a channel or location code (the general rule above).
QString settingsText(const QString& code);

// Stored form of a station code: its section name and the text of its STATION<i> key.
QString settingsStationName(const QString& code);

// The server key: host, "_", port, "_", protocol (h_39136_0), with the host in stored form.
QString settingsServerKey(const ServerRecord& server);

// The code a stored text stands for: each "%" with two hex digits is a UTF-8 byte, every other
// character stands for itself (so a "%" not followed by two hex digits is kept as it is).
// Reverses settingsText and settingsStationName.
QString codeFromSettings(const QString& text);
