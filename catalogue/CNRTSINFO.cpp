#include "catalogue/CNRTSINFO.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/OrderedInsert.h"

#include <algorithm>

CNRTSINFO::CNRTSINFO() = default;

CNRTSINFO::CNRTSINFO(const CNRTSINFO& other) {
    *this = other;
}

CNRTSINFO& CNRTSINFO::operator=(const CNRTSINFO& other) {
    if (this == &other)
        return *this;
    Clear();
    for (const CNRTSSTAINFO* station : other.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            AddChannel(station->name, channel->name, channel->lcode, channel->sps,
                       station->selected, channel->selected);
        }
    }
    return *this;
}

CNRTSINFO::~CNRTSINFO() {
    Clear();
}

void CNRTSINFO::Clear() {
    qDeleteAll(stations);
    stations.clear();
}

// The stations are in ascending order of code (AddChannel keeps them so): the first with the
// code is found by binary search.
CNRTSSTAINFO* CNRTSINFO::FindStation(const QString& code) const {
    const auto first = std::lower_bound(
        stations.begin(), stations.end(), code, [](const CNRTSSTAINFO* station, const QString& c) {
            return QString::compare(station->name, c, Qt::CaseSensitive) < 0;
        });
    return first != stations.end() && (*first)->name == code ? *first : nullptr;
}

void CNRTSINFO::AddChannel(const QString& sta, const QString& chan, const QString& lcode,
                           double sps, bool staSelected, int chanSelected) {
    // Every path into the catalogue stores a missing location code as two blanks.
    const QString loc = lcode.isEmpty() ? QStringLiteral("  ") : lcode;
    CNRTSSTAINFO* station = FindStation(sta);
    if (station) {
        if (!station->FindChannel(chan, loc))
            station->AddChannel(chan, loc, sps, chanSelected);
        return;
    }
    station = new CNRTSSTAINFO(sta, staSelected);
    station->AddChannel(chan, loc, sps, chanSelected);
    insertOrdered(stations, station);
}
