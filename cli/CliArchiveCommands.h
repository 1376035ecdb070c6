// The commands of parvane-cli archive, which runArchiveCommand (CliArchive.cpp) dispatches.
#pragma once

#include <QStringList>

// The usage texts of the archive commands, in the order parvane-cli archive --help prints them.
extern const char* const ARCHIVE_INDEX_USAGE;
extern const char* const ARCHIVE_STATUS_USAGE;
extern const char* const ARCHIVE_CHECK_USAGE;

// parvane-cli archive status and archive check: the arguments after the command's name; the
// exit status.
int runArchiveStatus(const QStringList& args);
int runArchiveCheck(const QStringList& args);
