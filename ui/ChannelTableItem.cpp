/*
 * Compares two cells by their numeric keys when both carry one, and otherwise leaves the
 * comparison to the base class.
 */
#include "ui/ChannelTableItem.h"

ChannelTableItem::ChannelTableItem(const QString& text) : QTableWidgetItem(text) {}

ChannelTableItem::ChannelTableItem(const QString& text, double sortKey) : QTableWidgetItem(text) {
    setData(SortKeyRole, sortKey);
}

bool ChannelTableItem::operator<(const QTableWidgetItem& other) const {
    const QVariant mine = data(SortKeyRole);
    const QVariant theirs = other.data(SortKeyRole);
    if (mine.isValid() && theirs.isValid())
        return mine.toDouble() < theirs.toDouble();
    return QTableWidgetItem::operator<(other);
}

// The copy keeps both type and key, so it sorts like its original.
QTableWidgetItem* ChannelTableItem::clone() const {
    return new ChannelTableItem(*this);
}
