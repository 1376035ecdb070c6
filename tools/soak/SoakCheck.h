// Checks what a soak fetch wrote against the simulated server's samples: the wfdisc table and
// its data files are read back byte by byte.
#ifndef PARVANE_TOOLS_SOAK_SOAKCHECK_H
#define PARVANE_TOOLS_SOAK_SOAKCHECK_H

#include "tools/soak/SoakPlan.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace soak {

struct FetchCheck {
    int64_t expected = 0;    // samples the server holds in the window (gaps and holes left out)
    int64_t stored = 0;      // samples the rows describe
    int64_t lost = 0;        // expected samples that no row holds
    int64_t duplicated = 0;  // samples held by more than one row, or twice in one
    int64_t wrong = 0;       // samples whose value or time is not the server's, or not asked for
    int badRows = 0;         // rows that do not describe their bytes
    int64_t orphanBytes = 0; // bytes of data files that no row describes
    QStringList problems;    // what was wrong, for the report (a few)
};

// Reads the table and the data files in dir and compares them with the plan.
FetchCheck checkFetch(const FetchPlan& plan, const QString& dir, const QString& table);

} // namespace soak

#endif
