#ifndef PARVANE_OUTPUT_CWFDISC_H
#define PARVANE_OUTPUT_CWFDISC_H

#include "output/IntegerRun.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

// The writer of one channel's CSS 3.0 output: it holds the wfdisc row of the segment being
// written, appends samples to the channel's data file in the byte order the datatype names,
// and appends finished rows to the wfdisc table. The jobs set the row's fields directly.
//
// Every row describes exactly the bytes at its foff: samples always go after what the data
// file already holds (a file left by an earlier retrieval, possibly named by another wfdisc
// table in the same folder, is never overwritten), and foff is taken from the file position
// where each segment's first sample lands.
class CWfdisc {
public:
    // A row of CSS null values; the data file is closed.
    CWfdisc();
    // Closes the data file. Samples still held in memory belong to no row written: they are
    // dropped, never written.
    virtual ~CWfdisc();
    CWfdisc(const CWfdisc&) = delete;
    CWfdisc& operator=(const CWfdisc&) = delete;

    // Year * 1000 + day of year of the epoch time t (the jdate column), or -1 when t has no
    // calendar date.
    static int32_t julianDate(double t);

    // The folder the data file is created in (the folder of the wfdisc table). Empty means the
    // current directory.
    void setDirectory(const QString& directory);

    // Writes the samples still held in memory (see appendSamples) to the data file. Returns
    // false when they cannot all be written: the segment being written is then void, its
    // bytes are removed from the data file again and nsamp is 0, so that no byte of the file
    // is left that no row describes.
    bool flushData();
    // Writes what is held in memory (flushData) and closes the data file when it is open. A
    // later appendSamples opens it again and goes on after its last byte. False when the
    // samples held could not be written.
    bool closeData();

    // Writes the samples held in memory (flushData), then appends the row as one line of
    // exactly 283 characters and its line end to the wfdisc file at path (created when
    // missing), then sets foff to the data file's write position when the data file is open.
    // A row with nsamp 0 writes nothing. Returns 0, or -1 when the samples cannot be written,
    // the file cannot be opened or written (a partly written line is removed again) or when a
    // value does not fit its column (nothing is written): nsamp, jdate, wfid, chanid or commid
    // beyond 8 digits, times beyond 17 characters even without decimals, a value that is not
    // finite, or dir or dfile longer than their 64 and 32 columns. A row that is not written
    // takes its segment along (discardSegment): no data file keeps bytes that no row names.
    int writeRow(const QString& path);
    // Removes the samples of the segment being written (from foff on) from the data file and
    // sets nsamp to 0; the next samples go where the segment began.
    void discardSegment();
    // Samples go to the file `name` in the directory instead of dfile (the row still names
    // dfile): a data file written afresh, to be renamed over dfile once the table that names
    // it is in place. Set before the first samples; the file is emptied first.
    void setStagingFile(const QString& name);
    const QString& stagingFile() const { return m_staging; }
    // Takes back everything this writer put into its data file: the file is closed, removed
    // when this writer made it (or it is the staging file), otherwise cut back to the size it
    // had when the writer first opened it. The writer then counts no rows or samples, and its
    // time and endtime are null.
    void rollBack();
    // "<path>: <the system's reason>" of the last data or table write that failed, empty when
    // none did; the path alone, and the system's error code (0 when only the text is known), for
    // front ends that say the reason in their own language.
    const QString& lastError() const { return m_lastError; }
    const QString& lastErrorPath() const { return m_lastErrorPath; }
    int lastErrorCode() const { return m_lastErrorCode; }

    // Rows written by writeRow and the samples they hold, over the writer's whole life.
    int64_t rowsWritten() const { return m_rowsWritten; }
    int64_t samplesWritten() const { return m_samplesWritten; }

    // Appends the run's samples to the data file in the form datatype names: "i2"/"i4"
    // little-endian, "s2"/"s4" big-endian 16/32-bit integers (16-bit forms keep the low 16 bits
    // of each sample). Opens the data file dfile in the directory first (created with
    // permissions 0666 when missing, never truncated). Then updates the row: time when it is 0
    // (the run's tofs), samprate when it is not positive (the run's rate, when it has one),
    // nsamp, and endtime = time + (nsamp - 1) / samprate (time itself when samprate is not
    // positive). The encoded samples are held in memory and written in blocks of
    // kDataBlockSize bytes, by flushData, writeRow and closeData. Returns the bytes added (0 and
    // no change for a run without samples), or -1 without changing the row when datatype is
    // none of the four forms, the count is negative (or samples null), dfile is not a safe file
    // name (isSafeDataFileName), the data file cannot be opened, or it would grow beyond
    // 2147483647 bytes (the largest foff); -1 also when a block cannot be written in full, and
    // the segment is then void (flushData).
    int appendSamples(const IntegerRun& run, const QByteArray& datatype);

    // The wfdisc row, in CSS 3.0 column order. Texts longer than their column are cut when
    // the row is written, except dir and dfile, which must fit.
    QByteArray sta;  // station code, 6 columns
    QByteArray chan; // channel code and location code, 8 columns
    double time;     // epoch time of the first sample of the segment
    int32_t wfid;
    int32_t chanid;
    int32_t jdate;  // year * 1000 + day of year of time
    double endtime; // epoch time of the last sample
    int32_t nsamp;  // samples in the segment
    float samprate; // samples per second
    float calib;
    float calper;
    QByteArray instype; // 6 columns
    char segtype;
    QByteArray datatype; // "s4", "i2", ...
    char clip;
    QByteArray dir;   // folder of dfile relative to the table, 64 columns
    QByteArray dfile; // data file name, 32 columns
    int32_t foff;     // byte offset of the segment's first sample in dfile
    int32_t commid;
    QByteArray lddate; // 17 columns

    // Bytes of samples held in memory before they are written to the data file.
    static constexpr size_t kDataBlockSize = 64 * 1024;

private:
    bool formatRow(QByteArray* line) const;
    bool appendRow(const QString& path);
    // Notes a failure with the system's error code (0: none known) and QFile's text of it.
    void noteError(const QString& path, int error, const QString& reason);
    QString dataPath() const;
    bool openData();
    int writeSamples(const int32_t* samples, int64_t count, const QByteArray& form);
    void addSamples(int64_t count);
    // Takes the open segment's bytes (from foff on) out of the open data file, and every byte
    // from flushedUpTo on (a block not written in full); nsamp becomes 0 when it was positive.
    void voidSegment(qint64 flushedUpTo);

    QString m_directory;
    QString m_staging;
    QString m_lastError;
    QString m_lastErrorPath;
    int m_lastErrorCode = 0;
    qint64 m_sizeAtOpen = -2; // -2: never opened, -1: made by this writer
    QFile m_data;
    std::vector<unsigned char> m_pending; // encoded samples that go after the file's last byte
    int64_t m_rowsWritten = 0;
    int64_t m_samplesWritten = 0;
};

#endif
