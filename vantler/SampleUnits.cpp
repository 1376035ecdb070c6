/*
 * Names the units and looks a name up by exact, case-sensitive match; an unknown name leaves *u
 * untouched.
 */
#include "vantler/SampleUnits.h"

QString unitsName(Units u) {
    return u == Units::Nanometres ? QStringLiteral("nm") : QStringLiteral("counts");
}

bool unitsFromName(const QString& name, Units* u) {
    for (Units candidate : {Units::Counts, Units::Nanometres}) {
        if (name == unitsName(candidate)) {
            *u = candidate;
            return true;
        }
    }
    return false;
}
