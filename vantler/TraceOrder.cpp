#include "vantler/TraceOrder.h"

#include <algorithm>
#include <tuple>

namespace {

// Station, location, channel, then network. Parvane's tables hold the channel code followed by
// a two-character location code; miniSEED streams have them apart.
std::tuple<QString, QString, QString, QString> key(const Trace& t) {
    if (!t.net.isEmpty())
        return {t.sta, t.loc, t.chan, t.net};
    if (t.chan.size() == 5)
        return {t.sta, t.chan.mid(3), t.chan.left(3), QString()};
    return {t.sta, QString(), t.chan, QString()};
}

} // namespace

void sortTraces(TraceSet* set) {
    std::stable_sort(set->traces.begin(), set->traces.end(),
                     [](const Trace& a, const Trace& b) { return key(a) < key(b); });
}
