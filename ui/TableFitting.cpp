/*
 * Sizes table columns from the pixel widths of their texts in the table's font. Both functions
 * measure cells through cellWidth(), so room reserved for expected texts matches what a later fit
 * gives cells without a check box.
 */
#include "ui/TableFitting.h"

#include <QTableWidget>

#include <algorithm>

namespace {

// A text 100 pixels wide needs 109, or 142 with a check box.
int cellWidth(const QFontMetrics& metrics, const QString& text, bool checkable) {
    return metrics.horizontalAdvance(text) + 9 + (checkable ? 33 : 0);
}

} // namespace

void fitTableColumns(QTableWidget* table, bool growOnly) {
    table->setUpdatesEnabled(false);
    const QFontMetrics metrics = table->fontMetrics();
    for (int column = 0; column < table->columnCount(); ++column) {
        int width = 40;
        if (const QTableWidgetItem* header = table->horizontalHeaderItem(column))
            width = std::max(width, metrics.horizontalAdvance(header->text()) + 13);
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* cell = table->item(row, column);
            if (!cell)
                continue;
            const bool checkable = cell->flags() & Qt::ItemIsUserCheckable;
            // With a header text 50 wide and a checkable cell text 40 wide, the width goes from 40
            // to 63 and then to 82.
            width = std::max(width, cellWidth(metrics, cell->text(), checkable));
        }
        // If the texts need 100 and the column is 120 wide, growOnly leaves 120; otherwise the
        // column shrinks to 100.
        if (!growOnly || width > table->columnWidth(column))
            table->setColumnWidth(column, width);
    }
    table->setUpdatesEnabled(true);
}

void fitTableColumnsFor(QTableWidget* table, const QStringList& texts) {
    const QFontMetrics metrics = table->fontMetrics();
    // Stops at the shorter of the two, so surplus texts or columns are ignored.
    for (int column = 0; column < std::min(int(texts.size()), table->columnCount()); ++column)
        table->setColumnWidth(
            column, std::max(table->columnWidth(column), cellWidth(metrics, texts[column], false)));
}
