// What an SDS archive holds of a channel of the simulated server, read back record by record
// and checked against the simulator's known values.
#ifndef PARVANE_TESTS_ARCHIVE_SEQUENCES_SIMARCHIVECHECK_H
#define PARVANE_TESTS_ARCHIVE_SEQUENCES_SIMARCHIVECHECK_H

#include "output/MiniSeedCodes.h"
#include "tests/archive_sequences/IndexRanges.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>

// A channel of the simulator's catalogue, archived under the network XX.
struct SimPick {
    const char* sta;
    const char* chn;
    const char* loc;

    const nrtssim::SimChannel& channel() const;
    MiniSeedCodes codes() const;
    // As --channel takes it: STA.CHN or STA.CHN.LOC.
    QString selector() const;
    // "XX.STA.LOC.CHN", for messages.
    QString name() const;
};

// The sample indices of a channel whose times lie within [fromUs, toUs] (microseconds since
// 1970), and those of a UTC day (days since 1970).
IndexRanges simIndicesBetween(const nrtssim::SimChannel& c, int64_t fromUs, int64_t toUs);
IndexRanges simDayIndices(const nrtssim::SimChannel& c, int64_t day);
// The indices the archived server holds of a channel: those of its catalogue, less its gaps.
IndexRanges simArchivedIndices(const nrtssim::SimChannel& c);

struct SimHeld {
    IndexRanges held;
    std::set<int64_t> days;         // the days of its day files
    std::set<int64_t> tornDays;     // day files whose whole records a record cut short ends
    std::set<int64_t> unusableDays; // day files without one whole record (the archive refuses)
    QStringList problems;           // empty when every record is as it must be
};

// Reads the channel's day files under root and checks each record: it decodes, is of this
// stream at its rate, starts on its sample grid and lies within its file's day, every value
// the simulator's, every index one of serverHas; and no index is held twice, across all the
// records of all its files whatever their order.
SimHeld checkSimArchive(const QString& root, const SimPick& pick, const IndexRanges& serverHas);

#endif
