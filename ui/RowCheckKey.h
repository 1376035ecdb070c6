#ifndef PARVANE_UI_ROWCHECKKEY_H
#define PARVANE_UI_ROWCHECKKEY_H

#include <QObject>

class QTableWidget;

// Lets Space toggle the check box in one column of a table's current row, whichever cell of the
// row has the focus (a table only toggles the check box of the focused cell itself). Installed
// on the table, whose child it becomes.
class RowCheckKey : public QObject {
    Q_OBJECT

public:
    RowCheckKey(QTableWidget* table, int checkColumn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* m_table;
    int m_column;
};

#endif
