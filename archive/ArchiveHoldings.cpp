#include "archive/ArchiveHoldings.h"

#include "output/MiniSeedScan.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int64_t kUsPerDay = 86400LL * 1000000LL;

// Why the day file of state cannot be used, or empty (also for a file that is not there).
QString refusal(const TsIndexFileState& state, const MiniSeedCodes& codes) {
    if (!state.present && state.result.problem.isEmpty())
        return QString(); // not there
    if (!state.present || !state.known)
        return QCoreApplication::translate("SdsArchive", "cannot be read");
    if (state.rows == 0 && (state.problem.isEmpty() || beginsWithMiniSeedRecord(state.path)))
        return QCoreApplication::translate("SdsArchive", "shorter than one record");
    if (!state.problem.isEmpty())
        return QCoreApplication::translate("SdsArchive", "not miniSEED");
    for (const MiniSeedCodes& c : state.streams) {
        if (!c.sameStream(codes))
            return QCoreApplication::translate("SdsArchive", "holds records of %1, not %2")
                .arg(c.text(), codes.text());
    }
    return QString();
}

// Cuts the partial record at the end of the day file of state off and brings the index up to
// date with what is left; false with the file refused when it cannot be cut, or with *error
// when the database fails.
bool cutTail(TsIndex* index, int64_t day, TsIndexFileState* state, SdsHoldings* holdings,
             bool* failed, QString* error) {
    const int64_t tail = state->stamp.size - state->indexedBytes;
    if (!QFile::resize(state->path, state->indexedBytes)) {
        holdings->refused.push_back(
            {day, state->path,
             QCoreApplication::translate("SdsArchive",
                                         "a partial record at its end cannot be cut off")});
        return false;
    }
    holdings->cut.append(QCoreApplication::translate(
                             "SdsArchive", "%1: a partial record (%2 bytes) at its end was cut off")
                             .arg(state->path)
                             .arg(tail));
    std::vector<TsIndexFileState> now;
    if (!index->checkFiles({state->path}, &now, error)) {
        *failed = true;
        return false;
    }
    *state = now.front();
    return true;
}

std::vector<SdsSpan> sdsSpans(const std::vector<ArchiveTimeSpan>& spans) {
    std::vector<SdsSpan> out;
    for (const ArchiveTimeSpan& s : spans)
        out.push_back({s.firstUs, s.lastUs});
    return out;
}

} // namespace

bool readArchiveHoldings(TsIndex* index, const QString& root, const MiniSeedCodes& codes,
                         int64_t firstDay, int64_t lastDay, bool repair, SdsHoldings* holdings,
                         QString* error) {
    *holdings = SdsHoldings();
    QStringList paths;
    std::vector<int64_t> days;
    for (int64_t day = firstDay; day <= lastDay; ++day) {
        const QString path = sdsDayFilePath(root, codes, day);
        if (repair)
            QFile::remove(sdsPartFilePath(path));
        // Checked before the index reads the file: reading would follow the link.
        if (QFileInfo(path).isSymLink()) {
            holdings->refused.push_back(
                {day, path, QCoreApplication::translate("SdsArchive", "a symbolic link")});
            continue;
        }
        paths.append(path);
        days.push_back(day);
    }
    std::vector<TsIndexFileState> states;
    if (!index->checkFiles(paths, &states, error))
        return false;
    std::set<QString> usable;
    for (size_t i = 0; i < states.size(); ++i) {
        TsIndexFileState& state = states[i];
        const QString why = refusal(state, codes);
        if (!why.isEmpty()) {
            holdings->refused.push_back({days[i], state.path, why});
            continue;
        }
        bool failed = false;
        if (state.present && repair && state.indexedBytes < state.stamp.size &&
            !cutTail(index, days[i], &state, holdings, &failed, error)) {
            if (failed)
                return false;
            continue;
        }
        if (state.rows > 0)
            usable.insert(state.path);
    }
    std::vector<ArchiveTimeSpan> spans;
    if (!index->heldSpans(codes, {firstDay * kUsPerDay, (lastDay + 1) * kUsPerDay - 1}, usable,
                          &spans, error))
        return false;
    holdings->spans = sdsSpans(spans);
    return true;
}

bool readArchiveSpans(TsIndex* index, const QString& root, const MiniSeedCodes& codes,
                      int64_t fromUs, int64_t toUs, const std::set<int64_t>& refusedDays,
                      std::vector<SdsSpan>* spans, QString* error) {
    std::set<QString> files;
    for (int64_t day = sdsDay(fromUs); day <= sdsDay(toUs); ++day) {
        if (refusedDays.count(day) == 0)
            files.insert(sdsDayFilePath(root, codes, day));
    }
    std::vector<ArchiveTimeSpan> held;
    if (!index->heldSpans(codes, {fromUs, toUs}, files, &held, error))
        return false;
    *spans = sdsSpans(held);
    return true;
}
