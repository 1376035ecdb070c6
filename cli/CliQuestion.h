// How parvane-cli answers the ISI job's question after a broken transfer: as --on-error says,
// with Retry bounded by --connect-attempts.
#pragma once

#include "jobs/TransferQuestion.h"

#include <atomic>

class CliQuestion : public TransferQuestion {
public:
    // policy: what --on-error asks for (Retry, Ignore or Abort). attempts: failed reads in a
    // row after which Retry gives up and converts what has arrived (0: never). retryDelayMs:
    // the wait before each Retry after the first, as between the client's own attempts.
    CliQuestion(Answer policy, int attempts, unsigned long retryDelayMs);

    // Called on the job's thread; says on standard error what it does.
    Answer ask(const QString& text, int failures) override;

    // True when Retry gave up because the attempts ran out.
    bool gaveUp() const { return m_gaveUp.load() != 0; }

private:
    Answer m_policy;
    int m_attempts;
    unsigned long m_retryDelayMs;
    std::atomic<int> m_gaveUp{0};
};
