/*
 * Turns a filter written as colon-separated text into a FilterSpec, or into a sentence saying what
 * is wrong with it. The text is split at the colons: the first part picks the kind, the kind
 * decides whether one or two corners must follow, and readTail() takes what is left. The checks
 * run from left to right and stop at the first failure, so one error is reported at a time.
 */
#include "vantler/ProcessingOptions.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The upper bound turns down infinity as well as huge numbers, and NaN fails both comparisons.
// *value is written even when the result is false, so callers must look at the result first.
bool readCorner(const QString& text, double* value) {
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && *value > 0.0 && *value < 1e9;
}

// Reads the optional ":ORDER" and ":zerophase" or ":zerophase-zero" after the corners.
bool readTail(const QStringList& parts, int from, FilterSpec* filter, QString* error) {
    for (int i = from; i < parts.size(); ++i) {
        bool ok = false;
        const int order = parts[i].toInt(&ok);
        const bool last = i == parts.size() - 1;
        // The phase words count only as the last part, and an order only as the first one after
        // the corners. In "bp:1:5:4:zerophase" from is 3: part 3 gives order 4 and part 4 sets
        // zeroPhase. With the two swapped, "zerophase" is not last and is refused. An empty part,
        // as in "hp:1:", is neither and is refused too.
        if (last && parts[i] == QLatin1String("zerophase")) {
            filter->zeroPhase = true;
        } else if (last && parts[i] == QLatin1String("zerophase-zero")) {
            filter->zeroPhase = true;
            filter->fromZero = true;
        } else if (ok && i == from && order >= FilterSpec::kMinOrder &&
                   order <= FilterSpec::kMaxOrder) {
            filter->order = order;
        } else {
            *error = QCoreApplication::translate("ProcessingOptions",
                                                 "'%1' is neither an order from %2 to %3 nor "
                                                 "'zerophase' or 'zerophase-zero'")
                         .arg(parts[i])
                         .arg(FilterSpec::kMinOrder)
                         .arg(FilterSpec::kMaxOrder);
            return false;
        }
    }
    return true;
}

} // namespace

bool parseFilter(const QString& text, FilterSpec* filter, QString* error) {
    const QStringList parts = text.split(QLatin1Char(':'));
    // Everything is gathered in a local copy and handed over at the end, so a failed parse leaves
    // the caller's *filter as it was.
    FilterSpec f;
    const QString& kind = parts[0];
    if (kind == QLatin1String("bp"))
        f.kind = FilterSpec::BandPass;
    else if (kind == QLatin1String("bs"))
        f.kind = FilterSpec::BandStop;
    else if (kind == QLatin1String("hp"))
        f.kind = FilterSpec::HighPass;
    else if (kind == QLatin1String("lp"))
        f.kind = FilterSpec::LowPass;
    const int corners = f.hasLow() && f.hasHigh() ? 2 : 1;
    // The size check comes before any corner is read: it is what makes parts[1], and parts[2] for
    // a band, valid indexes below.
    if (f.kind == FilterSpec::None || parts.size() < 1 + corners) {
        *error = QCoreApplication::translate(
                     "ProcessingOptions", "'%1' is not a filter: bp:LOW:HIGH, bs:LOW:HIGH, hp:F or "
                                          "lp:F, then [:ORDER][:zerophase|:zerophase-zero]")
                     .arg(text);
        return false;
    }
    double first = 0.0, second = 0.0;
    if (!readCorner(parts[1], &first) || (corners == 2 && !readCorner(parts[2], &second))) {
        *error = QCoreApplication::translate("ProcessingOptions",
                                             "the corners of '%1' must be frequencies above 0 Hz")
                     .arg(text);
        return false;
    }
    // A single corner lands on the side its kind uses: "lp:5" gives low 0 and high 5, "hp:5" gives
    // low 5 and high 0.
    f.low = f.kind == FilterSpec::LowPass ? 0.0 : first;
    f.high = f.kind == FilterSpec::LowPass ? first : second;
    // Equal corners are refused as well, since they leave a band of no width.
    if (corners == 2 && !(f.low < f.high)) {
        *error = QCoreApplication::translate("ProcessingOptions",
                                             "the low corner of '%1' must be below its high corner")
                     .arg(text);
        return false;
    }
    if (!readTail(parts, 1 + corners, &f, error))
        return false;
    *filter = f;
    return true;
}
