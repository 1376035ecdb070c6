#ifndef PARVANE_ARCHIVE_SDSDAYFILES_H
#define PARVANE_ARCHIVE_SDSDAYFILES_H

#include "output/MiniSeedCodes.h"

#include <QString>

#include <cstdint>
#include <vector>

// A day file of an SDS archive (output/SdsArchive.h) found on disk.
struct SdsDayFile {
    QString path; // under the root as given (cleaned)
    MiniSeedCodes codes;
    int64_t day = 0; // days since 1970-01-01
};

// The day files of the archive at root, in the order of their paths: the regular files named
// and placed as sdsDayFilePath makes them (ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY).
// Symbolic links (of files or folders), temporary ".NAME.part" files and whatever else the
// tree holds are left out. False with *error when root is not a folder that can be read.
bool findSdsDayFiles(const QString& root, std::vector<SdsDayFile>* files, QString* error);

// The streams that have day files in the archive at root (as findSdsDayFiles finds them), each
// once, in the order of their codes (network, station, location, channel). Memory: the streams
// and one folder's names, whatever the number of day files. False with *error as there.
bool findSdsStreams(const QString& root, std::vector<MiniSeedCodes>* streams, QString* error);

// The day files of one stream (as findSdsDayFiles finds them), in day order. False with *error
// as there.
bool findSdsStreamDayFiles(const QString& root, const MiniSeedCodes& codes,
                           std::vector<SdsDayFile>* files, QString* error);

#endif
