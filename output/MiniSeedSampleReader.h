#ifndef PARVANE_OUTPUT_MINISEEDSAMPLEREADER_H
#define PARVANE_OUTPUT_MINISEEDSAMPLEREADER_H

#include "output/MiniSeedScan.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

// Decodes the samples of the records of one miniSEED file, one record at a time, through
// libmseed: the records are those scanMiniSeedFile found in it.
class MiniSeedSampleReader {
public:
    // Opens path when it is a regular file (closing the file read before); false with *error
    // otherwise.
    bool open(const QString& path, QString* error);
    // The samples of one record of the file, exactly (integers, floats and doubles all fit a
    // double); false with *error when the record cannot be read or decoded, holds text, or
    // decodes to another count of samples than its header gives.
    bool samples(const MiniSeedRecordInfo& record, std::vector<double>* out, QString* error);

private:
    QFile m_file;
    QByteArray m_record;
};

#endif
