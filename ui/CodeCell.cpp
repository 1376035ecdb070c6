/*
 * Stores a code in a cell twice, as printable text and unchanged, and reads the unchanged one
 * back.
 */
#include "ui/CodeCell.h"

#include "catalogue/PrintableCode.h"

void setCodeCell(QTableWidgetItem* cell, const QString& code) {
    cell->setText(printableText(code));
    cell->setData(CodeRole, code);
}

QString cellCode(const QTableWidgetItem* cell) {
    if (cell == nullptr)
        return QString();
    const QVariant code = cell->data(CodeRole);
    // An empty code that was stored is still valid, so the text is not used for it.
    return code.isValid() ? code.toString() : cell->text();
}
