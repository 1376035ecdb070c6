#ifndef PARVANE_JOBS_JOBTEXTS_H
#define PARVANE_JOBS_JOBTEXTS_H

#include <QString>

// The messages of the retrieval jobs, in the interface language. The XFER job's own texts exist
// in English only.
struct JobTexts {
    QString done;
    QString doneWithWarnings; // %1: the packets skipped for a bad time
    QString stopped;          // %1: the latest sample received, %2: the percent of the window
    QString tempCreate;
    QString allocRequest;
    QString initiateRequest;
    QString refused;  // %1: the alert's code, %2: its text
    QString question; // five lines joined by line breaks
    QString tempWrite;
    QString tempRead; // %1: the temporary file
    QString wfdiscWrite;
    QString dataWrite;
    QString badTime; // %1: the stream, %2: the time of its first sample
    QString noData;
    // The output folder (%1: the folder, %2: a process id, detail texts "<path>: <reason>").
    QString tableIsFolder;   // %1: the table
    QString lockWait;        // %1: the folder; its holder unknown
    QString lockWaitFetch;   // %1: the folder, %2: the fetch's process id, %3: its start
    QString lockWaitParvane; // the same for the desktop program
    QString lockStopped;
    QString folderError;
    QString oldKept;          // %1: the table
    QString writtenMeanwhile; // %1: the table or file
    QString leftover;         // %1: the file, %2: the process id
    // The repair of a broken link: %1 host:port, %2 the coming attempt, %3 seconds before it;
    // then the time the transfer resumes at (%1), or the newest data.
    QString linkLost;
    QString reconnected;
    QString reconnectedNewest;

    // The texts in the language installed (config/InterfaceLanguage.h), looked up now.
    static JobTexts current();
};

// The XFER job's texts; the first two are followed by the XFER client's error text.
inline const char XFER_CONNECTION_ERROR[] = "NRTS server connection error: ";
inline const char XFER_IO_ERROR[] = "NRTS server i/o error: ";
inline const char XFER_WRDSIZ_NOT_FOUND[] = "wrdsiz not found";

#endif
