/*
 * Builds client parameters from the two shortened constants; the ISI set takes its attributes from
 * the IACP one.
 */
#include "tests/support/FastDelays.h"

namespace testsupport {

IacpAttributes fastIacpAttributes() {
    IacpAttributes attr;
    attr.timeout = kFastTimeoutMs;
    attr.retryDelay = kFastDelayMs;
    return attr;
}

IsiConnectionParams fastIsiParams(LogioHandle* logger) {
    IsiConnectionParams p;
    // Defaults must be filled in first, since the assignments below replace only some of the
    // fields.
    isiInitConnectionParams(&p);
    p.attributes = fastIacpAttributes();
    p.pauseMsec = kFastDelayMs;
    p.logger = logger;
    return p;
}

XferParams fastXferParams() {
    XferParams p;
    p.retryDelaysMs = {{0, int(kFastDelayMs), int(kFastDelayMs), int(kFastDelayMs)}};
    p.sendTimeoutMs = int(kFastTimeoutMs);
    p.recvTimeoutMs = int(kFastTimeoutMs);
    return p;
}

} // namespace testsupport
