#ifndef PARVANE_CATALOGUE_ORDEREDINSERT_H
#define PARVANE_CATALOGUE_ORDEREDINSERT_H

#include <QList>
#include <QString>

// Inserts item before the first element whose name compares greater (case-sensitive, by UTF-16
// code units, so upper case sorts before lower case and digits before letters), or appends it.
// Elements with an equal name stay in front of the new one.
template <typename T> void insertOrdered(QList<T*>& list, T* item) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (QString::compare(list[i]->name, item->name, Qt::CaseSensitive) > 0) {
            list.insert(i, item);
            return;
        }
    }
    list.append(item);
}

#endif
