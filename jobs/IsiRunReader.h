#ifndef PARVANE_JOBS_ISIRUNREADER_H
#define PARVANE_JOBS_ISIRUNREADER_H

#include "isi/isi.h"
#include "jobs/CReadFileCache.h"
#include "jobs/SampleRun.h"

#include <QString>

#include <cstdio>
#include <vector>

// Reads the ISI job's temporary packet file back as sample runs. Packets whose samples are not
// 8-, 16- or 32-bit integers (raw instrument packets, reals, 64-bit values, or data shorter
// than their count) cannot be stored in a wfdisc data file and are passed over, as are packets
// whose rate gives no sample interval.
class IsiRunReader : public SampleRunReader {
public:
    // fp is positioned at the first record; it stays the caller's. readError is the message
    // given when the file cannot be read or a buffer for it cannot be allocated.
    IsiRunReader(FILE* fp, QString readError);
    ~IsiRunReader() override;
    IsiRunReader(const IsiRunReader&) = delete;
    IsiRunReader& operator=(const IsiRunReader&) = delete;

    // The next usable packet; null at the end of the records (a record cut short by the end
    // of the file ends them too), or with *error = readError when the file could not be read,
    // holds a damaged record, or a buffer could not be allocated.
    const SampleRun* next(QString* error) override;

protected:
    // Reads the next record (readTempRecord); tests replace it to make reading fail.
    virtual int readRecord(CReadFileCache* cache, IsiGenericTs* record);

private:
    class Run : public SampleRun {
    public:
        // Takes the header of packet; false when its samples cannot be stored.
        bool assign(const IsiGenericTs& packet);
        void describeSegment(CWfdisc& writer) const override;
        int append(CWfdisc& writer, int32_t first, int32_t count,
                   const QByteArray& datatype) const override;
        bool integers(std::vector<int32_t>* out) const override;

    private:
        const IsiGenericTs* m_packet = nullptr;
        mutable std::vector<int32_t> m_samples; // the packet's, as integers
    };

    FILE* m_file;
    QString m_readError;
    bool m_attached = false;
    CReadFileCache m_cache;
    IsiGenericTs m_record;
    Run m_run;
};

#endif
