#ifndef PARVANE_CATALOGUE_ORDEREDINSERT_H
#define PARVANE_CATALOGUE_ORDEREDINSERT_H

#include <QList>
#include <QString>

#include <algorithm>

// Inserts item before the first element whose name compares greater (case-sensitive, by UTF-16
// code units, so upper case sorts before lower case and digits before letters), or appends it.
// Elements with an equal name stay in front of the new one. The list is in that order already
// (only this function adds to it), so the place is found by binary search.
template <typename T> void insertOrdered(QList<T*>& list, T* item) {
    const auto place = std::upper_bound(list.begin(), list.end(), item, [](const T* a, const T* b) {
        return QString::compare(a->name, b->name, Qt::CaseSensitive) < 0;
    });
    list.insert(place, item);
}

#endif
