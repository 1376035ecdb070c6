#ifndef PARVANE_VANTLER_SAMPLEUNITS_H
#define PARVANE_VANTLER_SAMPLEUNITS_H

#include <QString>

// What the traces' values are shown in.
enum class Units {
    Counts,    // the samples as recorded
    Nanometres // calib x counts, where a row's calib says how many nanometres a count is
};

// "counts", "nm": the names on the command line.
QString unitsName(Units u);
// The units of a name; false when it names none.
bool unitsFromName(const QString& name, Units* u);

#endif
