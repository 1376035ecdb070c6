// The clients' delays as the tests shorten them. Retry delays and reconnect pauses shrink to
// almost nothing; time-outs stay long enough that a busy machine never reaches one by accident
// (a test in which a time-out must fire sets a short one of its own).
#ifndef PARVANE_TESTS_SUPPORT_FASTDELAYS_H
#define PARVANE_TESTS_SUPPORT_FASTDELAYS_H

#include "iacp/iacp.h"
#include "isi/isi.h"
#include "xfer/xfer.h"

#include <cstdint>

namespace testsupport {

constexpr uint32_t kFastTimeoutMs = 2000; // every I/O wait of the clients
constexpr uint32_t kFastDelayMs = 20;     // retry delays and the ISI reconnect pause

// IACP attributes with the time-out and retry delay above.
IacpAttributes fastIacpAttributes();
// ISI connection parameters with the attributes above, the pause above and the logger.
IsiConnectionParams fastIsiParams(LogioHandle* logger);
// XFER parameters: retries after 0, 20, 20, 20 ms; time-outs as above.
XferParams fastXferParams();

// Lowers the process-wide minimum IACP time-out while it lives (and restores the one before).
class IacpMinTimeout {
public:
    explicit IacpMinTimeout(uint32_t msec = kFastTimeoutMs) : saved_(iacpSetMinTimeout(msec)) {}
    ~IacpMinTimeout() { iacpSetMinTimeout(saved_); }
    IacpMinTimeout(const IacpMinTimeout&) = delete;
    IacpMinTimeout& operator=(const IacpMinTimeout&) = delete;

private:
    uint32_t saved_;
};

} // namespace testsupport

#endif
