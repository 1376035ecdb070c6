#include "vantler/TraceOrder.h"

#include <algorithm>
#include <tuple>

namespace {

// Parvane writes the channel code followed by a two-character location code.
std::tuple<QString, QString, QString> key(const Trace& t) {
    if (t.chan.size() == 5)
        return {t.sta, t.chan.mid(3), t.chan.left(3)};
    return {t.sta, QString(), t.chan};
}

} // namespace

void sortTraces(TraceSet* set) {
    std::stable_sort(set->traces.begin(), set->traces.end(),
                     [](const Trace& a, const Trace& b) { return key(a) < key(b); });
}
