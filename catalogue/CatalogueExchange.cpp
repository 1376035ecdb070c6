/*
 * Runs one catalogue load or data-time update against a server and turns the outcome into a result
 * that front ends can report. exchangeCatalogue picks the path by the server's protocol, and both
 * paths end in runOperation, which calls the loader. On the ISI path a helper calls back once per
 * attempt; on the XFER path one loader call spans all attempts and the sleeper does the counting.
 * The error state must be read right after the loader returns, since later calls may overwrite it.
 */
#include "catalogue/CatalogueExchange.h"

#include "config/SystemErrorText.h"
#include "connect/ConnectAttempts.h"
#include "util/util.h"

#include <cerrno>

namespace {

bool runOperation(CNRTSINFO& catalogue, const ServerRecord& server, CatalogueOperation operation,
                  const CatalogueLoadParams& params) {
    if (operation == CatalogueOperation::Load)
        return loadCatalogueFromServer(catalogue, server, params);
    return updateCatalogueDataTimes(catalogue, server, params);
}

void announce(const CatalogueExchangeSettings& settings, int attempt) {
    if (settings.onAttempt)
        settings.onAttempt(attempt);
}

// ISI: the client makes one attempt per call when the attempts are bounded; they are counted
// by isiConnectWithAttempts, with the client's retry delay between them.
CatalogueExchangeResult exchangeIsi(CNRTSINFO& catalogue, const ServerRecord& server,
                                    CatalogueOperation operation,
                                    const CatalogueExchangeSettings& settings) {
    IsiConnectionParams isi = settings.isi;
    const int attempts = settings.connectAttempts;
    CatalogueExchangeResult result;
    const IsiAttempts outcome = isiConnectWithAttempts(
        isi, attempts, settings.stop, [&](const IsiConnectionParams& params, int& error) {
            announce(settings, ++result.attempts);
            // Only the pointer for the protocol in use is set; the other stays null.
            const CatalogueLoadParams own{&params, nullptr};
            const bool ok = runOperation(catalogue, server, operation, own);
            error = errno;
            return ok;
        });
    const int err = outcome.error;
    result.ok = outcome.ok;
    // With a bound of 3, a third refused attempt counts as giving up, while ECANCELED on that same
    // attempt counts as a stop. With a bound of 0 this stays false.
    result.gaveUp = !result.ok && attempts > 0 && result.attempts == attempts && err != ECANCELED;
    if (!result.ok) {
        result.reason = systemErrorText(err);
        result.problem = isiConnectProblem(err);
        result.cause = isiExchangeCause(err);
    }
    return result;
}

// XFER: the client retries by itself; its attempts are counted through its sleeper, which is
// called before each one, and the stop flag is raised once they have run out.
CatalogueExchangeResult exchangeXfer(CNRTSINFO& catalogue, const ServerRecord& server,
                                     CatalogueOperation operation,
                                     const CatalogueExchangeSettings& settings) {
    XferParams xfer = settings.xfer;
    xfer.stop = settings.stop;
    CatalogueExchangeResult result;
    const int attempts = settings.connectAttempts;
    // Taken from the settings because xfer.sleeper is replaced below; the new sleeper still
    // delegates its delay to the caller's one.
    const auto wait = settings.xfer.sleeper;
    // The failure of the attempt before, kept for when the attempts run out.
    int lastCode = 0;
    int lastError = 0;
    xfer.sleeper = [&](unsigned long ms) {
        lastCode = xferErrno;
        lastError = errno;
        // With a bound of 3, the first three calls announce attempts 1 to 3, and the fourth finds
        // 3 >= 3 and ends the exchange without waiting.
        if (attempts > 0 && result.attempts >= attempts) {
            result.gaveUp = true;
            settings.stop->store(1);
            return;
        }
        if (wait)
            wait(ms);
        else
            sleepMsecUnless(ms, settings.stop);
        // A stop raised during the delay means no further attempt is counted or announced.
        if (settings.stop->load() == 0)
            announce(settings, ++result.attempts);
    };
    const CatalogueLoadParams params{nullptr, &xfer};
    result.ok = runOperation(catalogue, server, operation, params);
    if (!result.ok) {
        result.reason = QString::fromLatin1(Xfer_ErrStr());
        result.problem = result.gaveUp ? ConnectProblem::NoAnswer : xferConnectProblem(xferErrno);
        // After giving up, the cause comes from the values saved on entry to the last sleeper
        // call, before the stop flag was raised.
        result.cause = result.gaveUp ? xferExchangeCause(lastCode, lastError)
                                     : xferExchangeCause(xferErrno, errno);
    }
    return result;
}

} // namespace

CatalogueExchangeSettings::CatalogueExchangeSettings() {
    isiInitConnectionParams(&isi);
}

CatalogueExchangeResult exchangeCatalogue(CNRTSINFO& catalogue, const ServerRecord& server,
                                          CatalogueOperation operation,
                                          const CatalogueExchangeSettings& settings) {
    // Any protocol other than XFER goes the ISI way; for one that is neither, the loader returns
    // true and leaves the catalogue alone.
    if (server.protocol == PROTOCOL_XFER)
        return exchangeXfer(catalogue, server, operation, settings);
    return exchangeIsi(catalogue, server, operation, settings);
}
