#ifndef PARVANE_OUTPUT_MINISEEDFILESINK_H
#define PARVANE_OUTPUT_MINISEEDFILESINK_H

#include "output/MiniSeedStream.h"

#include <QFile>
#include <QString>

// A sink that writes one stream's records into one file: under a temporary name (".NAME.PID.part"
// beside it, PID this process's id, so that the leftover of a killed run is known as one) until
// commit() renames it, so that a file of that name is only ever whole. Records are numbered
// from 1.
class MiniSeedFileSink : public MiniSeedSink {
public:
    explicit MiniSeedFileSink(const QString& path) : m_path(path) {}
    // Removes the temporary file when commit() was not called.
    ~MiniSeedFileSink() override;
    MiniSeedFileSink(const MiniSeedFileSink&) = delete;
    MiniSeedFileSink& operator=(const MiniSeedFileSink&) = delete;

    int sequenceFor(int64_t) override { return int(m_records % 999999) + 1; }
    bool store(const char* record, int length, int64_t startUs) override;
    QString storeError() const override { return m_error; }

    // Gives the file written its name (replacing a file of that name); nothing when no record
    // was stored. False with storeError() when that failed.
    bool commit();
    int64_t records() const { return m_records; }
    const QString& path() const { return m_path; }

private:
    QString partPath() const;

    QString m_path;
    QFile m_file;
    int64_t m_records = 0;
    QString m_error;
};

#endif
