#ifndef PARVANE_UI_CODECELL_H
#define PARVANE_UI_CODECELL_H

#include <QString>
#include <QTableWidgetItem>

// Table cells of station, channel and location codes from a server. The cell shows the code
// with its control characters escaped (printableCode), so that no code can break a row or
// pass for another; the code itself is kept under CodeRole for lookups.
constexpr int CodeRole = Qt::UserRole + 2;

// Shows code in the cell and keeps it.
void setCodeCell(QTableWidgetItem* cell, const QString& code);
// The code kept in a cell made by setCodeCell, the text of any other cell, or "" for none.
QString cellCode(const QTableWidgetItem* cell);

#endif
