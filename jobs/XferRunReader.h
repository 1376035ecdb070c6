#ifndef PARVANE_JOBS_XFERRUNREADER_H
#define PARVANE_JOBS_XFERRUNREADER_H

#include "jobs/SampleRun.h"
#include "xfer/xfer.h"

#include <QString>

#include <cstdio>
#include <memory>

// Reads the XFER job's temporary file of XferRecord images back as sample runs. The word size
// of each record's stream comes from the server's configuration: the last station of that name
// (ignoring letter case) holding a channel of that name, and in it the last such channel.
class XferRunReader : public SampleRunReader {
public:
    // fp is positioned at the first record; fp and cnf stay the caller's and outlive the reader.
    // readError is the message given when the file cannot be read.
    XferRunReader(FILE* fp, const XferConfig& cnf, QString readError);

    // The next record; null at the end of the file (or a record cut short by it), with *error
    // = readError when the file could not be read or holds a damaged record, or with *error
    // "wrdsiz not found" for a stream the configuration does not hold.
    const SampleRun* next(QString* error) override;

private:
    class Run : public SampleRun {
    public:
        void assign(const XferRecord& record, int wordSize);
        void describeSegment(CWfdisc& writer) const override;
        int append(CWfdisc& writer, int32_t first, int32_t count,
                   const QByteArray& datatype) const override;
        bool integers(std::vector<int32_t>* out) const override;

    private:
        const XferRecord* m_record = nullptr;
    };

    FILE* m_file;
    const XferConfig& m_cnf;
    QString m_readError;
    std::unique_ptr<XferRecord> m_record;
    Run m_run;
};

// The configured word size of a stream (see XferRunReader), or 0 when there is none.
int xferWordSize(const XferConfig& cnf, const char* station, const char* channel);

#endif
