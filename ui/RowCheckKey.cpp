/*
 * Filters the table's key presses so that a plain Space flips the check state of the current row's
 * cell in a fixed column.
 */
#include "ui/RowCheckKey.h"

#include <QKeyEvent>
#include <QTableWidget>

RowCheckKey::RowCheckKey(QTableWidget* table, int checkColumn)
    : QObject(table), m_table(table), m_column(checkColumn) {
    table->installEventFilter(this);
}

bool RowCheckKey::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_table || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
        return false;
    // Null when there is no current row or the cell has no item; the key then goes on to the
    // table.
    QTableWidgetItem* cell = m_table->item(m_table->currentRow(), m_column);
    const Qt::ItemFlags checkable = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    if (!cell || (cell->flags() & checkable) != checkable)
        return false;
    cell->setCheckState(cell->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // Consumes the key, so the table cannot toggle a focused check box a second time.
    return true;
}
