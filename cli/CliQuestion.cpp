#include "cli/CliQuestion.h"

#include "cli/CliSession.h"
#include "util/util.h"

#include <QCoreApplication>

CliQuestion::CliQuestion(Answer policy, int attempts, unsigned long retryDelayMs)
    : m_policy(policy), m_attempts(attempts), m_retryDelayMs(retryDelayMs) {}

TransferQuestion::Answer CliQuestion::ask(const QString& text, int failures) {
    const QString problem = text.section(QLatin1Char('\n'), 0, 0);
    Answer answer = m_policy;
    if (answer == Retry && m_attempts > 0 && failures >= m_attempts) {
        m_gaveUp = 1;
        answer = Ignore;
    }
    static const char* const what[] = {
        QT_TRANSLATE_NOOP("CliQuestion", "requesting the rest of the data"),
        QT_TRANSLATE_NOOP("CliQuestion", "aborting: the data received is dropped"),
        QT_TRANSLATE_NOOP("CliQuestion", "converting the data received")};
    cliError("fetch", QCoreApplication::translate("CliQuestion", "%1 (failure %2): %3")
                          .arg(problem)
                          .arg(failures)
                          .arg(QCoreApplication::translate("CliQuestion", what[answer])));
    // The client tried once right after its reconnect pause; later attempts keep its retry
    // delay (a stop ends the wait, and the job then converts what has arrived).
    if (answer == Retry && failures > 1)
        sleepMsecUnless(m_retryDelayMs, &cliStopFlag());
    return answer;
}
