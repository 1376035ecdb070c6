#ifndef PARVANE_VANTLER_PROCESSINGOPTIONS_H
#define PARVANE_VANTLER_PROCESSINGOPTIONS_H

#include "vantler/Butterworth.h"

#include <QString>

// Reads a filter as the command line writes it: "bp:LOW:HIGH" (band-pass), "bs:LOW:HIGH"
// (band-stop), "hp:F" or "lp:F", each optionally followed by ":ORDER" (2 to 8, 4 when left
// out) and ":zerophase" (each pass at rest at its first value) or ":zerophase-zero" (each
// pass from zero). false, with *error saying what is wrong, for anything else (a corner not
// above 0, a band whose low corner is not below its high one).
bool parseFilter(const QString& text, FilterSpec* filter, QString* error);

#endif
