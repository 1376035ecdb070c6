// What the parvane-cli archive commands (index, status, check) share on their command lines.
#pragma once

#include "cli/CliSelectors.h"
#include "output/MiniSeedCodes.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The archive's top folder of --archive ROOT, made absolute. False with *error when none is
// given.
bool readCliArchiveRoot(const QMap<QString, QStringList>& values, QString* root, QString* error);

// The database of --index FILE|URI, or ROOT/archive.sqlite without it (a file made absolute, a
// PostgreSQL URI as it is: resolveArchiveDatabase).
QString cliArchiveDatabase(const QMap<QString, QStringList>& values, const QString& root);

// True when root is a folder; otherwise says "no archive folder ROOT" under command's name.
bool cliArchiveFolderThere(const char* command, const QString& root);

// The time of option name (readCliTime: utilParseTime's forms), in microseconds since 1970;
// none when the option is not given. False with *error for a text that is no time.
bool readCliArchiveTime(const QMap<QString, QStringList>& values, const char* name,
                        std::optional<int64_t>* us, QString* error);

// True when one of the selectors (--channel) names the stream, or none is given.
bool cliArchiveStreamSelected(const std::vector<CliChannel>& selectors, const MiniSeedCodes& codes);
