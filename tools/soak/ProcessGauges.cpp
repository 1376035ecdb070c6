/*
 * Takes a snapshot of the process's descriptors, memory and heap and of temporary files left in a
 * folder, and formats it as one line. Each read() fills a new struct from its sources, so
 * snapshots share no state and can be compared.
 */
#include "tools/soak/ProcessGauges.h"

#include "util/util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace soak {

namespace {

int countOpenFds() {
    // Sockets and pipes appear here as links without a target, which QDir lists only with the
    // System filter.
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

long currentResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field is the resident size in pages: 250 pages of 4096 bytes give 1000 KiB. A
    // failed read gives -1, which no real size can be.
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

int countTempFiles(const QString& folder) {
    int count = 0;
    QDirIterator it(folder, {QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

ProcessGauges ProcessGauges::read(const QString& folder) {
    ProcessGauges g;
    g.openFds = countOpenFds();
    g.residentKiB = currentResidentKiB();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    g.peakKiB = usage.ru_maxrss;
    g.tempFiles = countTempFiles(folder);
    const struct mallinfo2 heap = mallinfo2();
    // Blocks mapped on their own (hblkhd) lie outside the arena totals, so they are added to both
    // figures.
    g.heapInUseKiB = long((heap.uordblks + heap.hblkhd) / 1024);
    g.heapKeptKiB = long((heap.arena + heap.hblkhd) / 1024);
    g.arenas = utilHeapArenas();
    return g;
}

QString ProcessGauges::text() const {
    return QStringLiteral(
               "open descriptors %1, temporary files left %2, resident %3 KiB, peak %4 KiB, heap "
               "in use %5 KiB, kept %6 KiB in %7 arenas")
        .arg(openFds)
        .arg(tempFiles)
        .arg(residentKiB)
        .arg(peakKiB)
        .arg(heapInUseKiB)
        .arg(heapKeptKiB)
        .arg(arenas);
}

} // namespace soak
