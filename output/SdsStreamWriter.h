#ifndef PARVANE_OUTPUT_SDSSTREAMWRITER_H
#define PARVANE_OUTPUT_SDSSTREAMWRITER_H

#include "output/MiniSeedCodes.h"
#include "output/MiniSeedScan.h"
#include "output/MiniSeedStream.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

// Stops writing part-way, as a killed process would: after `records` records have been stored
// (by every writer sharing it), the next record is written only up to `bytes` of it, and
// nothing at all after that. For tests; one seam is shared by the writers of a run.
struct SdsStopSeam {
    int64_t records = -1; // -1: never stop
    int bytes = 0;
    int64_t stored = 0;
    bool stopped = false;
    // Called once the partial record is written (a test kills its process there).
    std::function<void()> onStop;
};

// Where writers tell of each record they appended to a day file, once its bytes are written
// (the archive's index). Called on the writer's thread.
class SdsAppendLog {
public:
    virtual ~SdsAppendLog() = default;
    // record, as its header describes it, now ends dayFile.
    virtual void appended(const QString& dayFile, const MiniSeedRecordInfo& record) = 0;
};

// The sink of one stream's records into its SDS day files (see SdsArchive.h): each record is
// appended to the file of its day, numbered after the records the file holds. Days whose files
// were refused take nothing (their records are counted in skippedRecords). A day file that is
// new is written under its temporary name and renamed after its first record. A day file (or
// temporary file) that is a symbolic link is never written through: the store fails. A record
// that cannot be appended whole (a full disk) is cut off again. Each record appended whole is
// told to the log, when there is one.
class SdsStreamWriter : public MiniSeedSink {
public:
    // The writer must only be used while the archive's lock is held. seam and log may be null;
    // the log outlives the writer.
    SdsStreamWriter(const QString& root, const MiniSeedCodes& codes, std::set<int64_t> refusedDays,
                    SdsStopSeam* seam = nullptr, SdsAppendLog* log = nullptr);

    int sequenceFor(int64_t startUs) override;
    bool store(const char* record, int length, int64_t startUs) override;

    QString storeError() const override { return m_error; }
    int64_t skippedRecords() const { return m_skipped; }

private:
    // Makes day the open day file (its record count read from the file); false with m_error.
    bool openDay(int64_t day);
    // Appends to the day file; *offset: where the record begins.
    bool writeRecord(const char* record, int length, int64_t* offset);
    bool createDayFile(const char* record, int length);
    void tellLog(const char* record, int length, int64_t offset);

    QString m_root;
    MiniSeedCodes m_codes;
    std::set<int64_t> m_refusedDays;
    SdsStopSeam* m_seam;
    SdsAppendLog* m_log;
    int64_t m_day = INT64_MIN;
    QString m_path;
    int64_t m_recordsInFile = 0;
    bool m_exists = false;
    std::unique_ptr<QFile> m_file;
    QString m_error;
    int64_t m_skipped = 0;
};

#endif
