#ifndef PARVANE_VANTLER_SAMPLEBUDGET_H
#define PARVANE_VANTLER_SAMPLEBUDGET_H

#include <QString>
#include <QStringList>

#include <cstdint>

// The physical memory of this machine in bytes (4 GiB when the system does not tell).
int64_t physicalMemoryBytes();
// What the samples shown (those of a table, or the rings of all live streams together) may
// take on a machine of `physical` bytes: a quarter of it.
int64_t memoryBudgetFor(int64_t physical);

// The memory the samples of what is opened may take, spent segment by segment in reading order.
struct SampleBudget {
    explicit SampleBudget(int64_t bytes) : total(bytes), left(bytes) {}
    int64_t total;
    int64_t left;
};

// The finest summary level of a segment of count samples that fits what is left of the budget
// (0: the samples themselves); -1 when not even the coarsest level fits. Either outcome short of
// all samples adds a message beginning with `who` (the row or stream). The caller takes
// MinMaxPyramid::bytesFor(count, level) off the budget once the segment is read.
int levelWithinBudget(const QString& who, int64_t count, const SampleBudget& budget,
                      QStringList* messages);

#endif
