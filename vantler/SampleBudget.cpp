/*
 * Turns the machine's memory into a byte budget for samples and picks how finely a segment can be
 * kept within what is left of it. The choice only reads the budget: the caller takes the cost off
 * afterwards, and must do so before asking for the next segment, or both would be promised the
 * same bytes. Either outcome short of full detail leaves a message for the user.
 */
#include "vantler/SampleBudget.h"

#include "vantler/MinMaxPyramid.h"

#include <QCoreApplication>

#include <unistd.h>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

QString mebibytes(int64_t bytes) {
    return QString::number(double(bytes) / kMiB, 'f', 1);
}

// The finest level of a pyramid of count samples that fits the budget left; -1 when none does.
int finestLevelWithin(int64_t count, const SampleBudget& budget) {
    const int coarsest = MinMaxPyramid::coarsestLevel(count);
    // Levels grow coarser as their number rises, so the first that fits is the finest.
    for (int level = 0; level <= coarsest; ++level) {
        if (MinMaxPyramid::bytesFor(count, level) <= budget.left)
            return level;
    }
    return -1;
}

} // namespace

int64_t physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for a value it cannot determine, which must not enter the product.
    if (pages <= 0 || pageSize <= 0)
        return int64_t(4) << 30;
    // Widened before multiplying, so the product does not overflow where long has 32 bits.
    return int64_t(pages) * pageSize;
}

int64_t memoryBudgetFor(int64_t physical) {
    return physical / 4;
}

int levelWithinBudget(const QString& who, int64_t count, const SampleBudget& budget,
                      QStringList* messages) {
    const int finest = finestLevelWithin(count, budget);
    if (finest < 0) {
        *messages << who + QStringLiteral(": ") +
                         QCoreApplication::translate("SegmentReader",
                                                     "the memory budget of %1 MiB is used up; its "
                                                     "%2 samples are not shown")
                             .arg(mebibytes(budget.total))
                             .arg(count);
        return -1;
    }
    if (finest > 0)
        *messages << who + QStringLiteral(": ") +
                         QCoreApplication::translate("SegmentReader",
                                                     "its %1 samples do not fit the memory budget "
                                                     "(%2 MiB left of %3 MiB); drawn as the least "
                                                     "and greatest of each %4 samples")
                             .arg(count)
                             .arg(mebibytes(budget.left), mebibytes(budget.total))
                             .arg(MinMaxPyramid::blockOf(finest));
    return finest;
}
