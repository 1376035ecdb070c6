#ifndef PARVANE_UI_CHANNELTABLEITEM_H
#define PARVANE_UI_CHANNELTABLEITEM_H

#include <QTableWidgetItem>

// A cell of the channel table. Cells that carry a number under SortKeyRole (the sample rate,
// the data times) sort by that number, so that 100 sps comes after 40 sps and times sort in time
// order whatever the time format; the other cells sort by their text.
class ChannelTableItem : public QTableWidgetItem {
public:
    static constexpr int SortKeyRole = Qt::UserRole + 1;

    explicit ChannelTableItem(const QString& text = QString());
    // The same text with a numeric sort key.
    ChannelTableItem(const QString& text, double sortKey);

    bool operator<(const QTableWidgetItem& other) const override;
    QTableWidgetItem* clone() const override;
};

#endif
