#ifndef PARVANE_JOBS_RETRIEVALREQUEST_H
#define PARVANE_JOBS_RETRIEVALREQUEST_H

#include "config/AppConfig.h"

#include <QString>

#include <functional>

// Everything a retrieval job reads besides its catalogue copy: captured on the GUI thread when
// the job is created, so that nothing the window changes later can reach the running job.
struct RetrievalRequest {
    ServerRecord server;
    double timeBeg = 0; // the window, seconds since 1970-01-01 00:00:00 UTC
    double timeEnd = 1;
    QString outputFile;      // the wfdisc table
    QString wfdDir;          // folder of the data files and the temporary file ("." when empty)
    int outputByteOrder = 0; // 0 little-endian, 1 big-endian
    int outputFormat = 0;    // 0 wfdisc, 1 miniSEED files NET.STA.LOC.CHA.mseed in wfdDir
    // False: the output (the table, or the miniSEED file of any stream) found once the folder
    // is locked, after the transfer, was written by another retrieval meanwhile (the caller
    // found none before): it is kept, and the job ends with an error without writing. True
    // (the desktop program's, whose operator chose to replace): it is replaced.
    bool replaceOutput = true;
    // The program or command writing, named in the output folder's lock file to runs that
    // wait for it: "parvane" (the desktop program), "fetch" (parvane-cli fetch).
    QString lockHolder = QStringLiteral("parvane");
    // How progress messages show the time of a packet's last sample; utilAttodt's text when
    // empty. Called on the job's thread: it may only read what it holds.
    std::function<QString(double)> timeText;

    // The process-wide values (timeBeg, timeEnd, outputFile, wfdDir, outputByteOrder,
    // outputFormat) with the given server. Call on the GUI thread.
    static RetrievalRequest fromConfig(const ServerRecord& server);
};

#endif
