#ifndef PARVANE_UI_TABLEFITTING_H
#define PARVANE_UI_TABLEFITTING_H

#include <QStringList>

class QTableWidget;

// Fits each column of the table to its texts, with the table's updates suspended meanwhile: the
// width becomes the largest of 40 pixels, the header text's width plus 13, and each cell text's
// width plus 9 (plus 33 for a cell with a check box). growOnly keeps a column that is already
// wider (a width the operator chose).
void fitTableColumns(QTableWidget* table, bool growOnly = false);

// Widens each column, as fitTableColumns would, for a row of `texts` (one per column, from the
// first) that is not in the table yet: a window can be sized for the cells to come.
void fitTableColumnsFor(QTableWidget* table, const QStringList& texts);

#endif
