#ifndef PARVANE_JOBS_TEMPPACKETFILE_H
#define PARVANE_JOBS_TEMPPACKETFILE_H

#include <QString>

#include <cstdio>
#include <memory>

// The temporary packet file of a retrieval: "<dir>/<process id>_<ms since 1970>.tmp", opened
// for reading and writing in binary mode. It is closed and deleted when the object goes, so
// every way out of a job removes it.
class TempPacketFile {
public:
    TempPacketFile() = default;
    ~TempPacketFile();
    TempPacketFile(const TempPacketFile&) = delete;
    TempPacketFile& operator=(const TempPacketFile&) = delete;

    // Creates the file in dir (empty: the current directory), truncating a file of that name,
    // with a stream buffer of kBufferSize bytes. False when it cannot be created (the path is
    // deleted again).
    bool create(const QString& dir);
    // The open file, or null.
    FILE* file() const { return m_file; }
    // Flushes what was written and moves to the start for reading back. False on failure (a
    // write that failed only now, as on a full disk: see error()).
    bool rewindForReading();
    const QString& path() const { return m_path; }
    // After a failed create or rewindForReading, or with errno after a failed write:
    // "<path>: <the system's reason>".
    const QString& error() const { return m_error; }
    void noteError(int error);

    // Bytes of packets gathered before they are written to the file.
    static constexpr size_t kBufferSize = 64 * 1024;

private:
    void remove();

    QString m_path;
    QString m_error;
    FILE* m_file = nullptr;
    std::unique_ptr<char[]> m_buffer; // the stream's buffer; outlives m_file
};

#endif
