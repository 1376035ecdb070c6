#ifndef PARVANE_UI_TABLEFITTING_H
#define PARVANE_UI_TABLEFITTING_H

class QTableWidget;

// Fits each column of the table to its texts, with the table's updates suspended meanwhile: the
// width becomes the largest of 40 pixels, the header text's width plus 13, and each cell text's
// width plus 9 (plus 33 for a cell with a check box). growOnly keeps a column that is already
// wider (a width the operator chose).
void fitTableColumns(QTableWidget* table, bool growOnly = false);

#endif
