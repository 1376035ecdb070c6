#ifndef PARVANE_JOBS_TRANSFERQUESTION_H
#define PARVANE_JOBS_TRANSFERQUESTION_H

#include <QString>

// The question the ISI retrieval job asks when the server link has failed and the client could
// not repair it. The desktop program answers it with a message box shown by the GUI thread (a
// blocking queued call); parvane-cli answers it from its command line. ask() is called on the
// job's thread, which waits for the answer and does nothing else meanwhile.
class TransferQuestion {
public:
    enum Answer {
        Retry,  // request the rest of the data through the client's reconnect
        Abort,  // drop what was received; no rows are written
        Ignore, // convert the packets received so far
    };

    virtual ~TransferQuestion() = default;

    // text is the job's question (five lines in the interface language). failures counts the
    // failed reads in a row since the last packet arrived (1 for the first).
    virtual Answer ask(const QString& text, int failures) = 0;
};

#endif
