#include "vantler/FileChooser.h"

#include <QFileDialog>

QString DialogFileChooser::openFile(QWidget* parent, const QString& caption,
                                    const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString DialogFileChooser::saveFile(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}
