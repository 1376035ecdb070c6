/*
 * Asks through Qt's modal dialogs, so each call returns only once the operator has answered.
 * Cancelling gives an empty result from the file and folder questions, and false from
 * pictureSize(), which then leaves *size as it was.
 */
#include "vantler/FileChooser.h"

#include "vantler/ViewerTexts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QSpinBox>

namespace {

// Pictures from a thumbnail to a poster.
constexpr int kMinPictureSide = 100;
constexpr int kMaxPictureSide = 20000;

QSpinBox* sideBox(int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // The range must come before the value: a new spin box allows 0 to 99 and would cut 1600 down
    // to 99. An offered side outside the range is moved to the nearer limit.
    box->setRange(kMinPictureSide, kMaxPictureSide);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" px"));
    return box;
}

} // namespace

QStringList DialogFileChooser::openFiles(QWidget* parent, const QString& caption,
                                         const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
}

QString DialogFileChooser::openFolder(QWidget* parent, const QString& caption) {
    return QFileDialog::getExistingDirectory(parent, caption);
}

QString DialogFileChooser::saveFile(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& proposed) {
    // Qt takes the proposed path before the filter, the reverse of this method's order; both are
    // strings, so a swap would still compile.
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

bool DialogFileChooser::pictureSize(QWidget* parent, QSize* size) {
    const ViewerTexts texts = viewerTexts();
    // Lives on the stack and owns the widgets below, so they can still be read after exec() and go
    // away on return.
    QDialog dialog(parent);
    dialog.setWindowTitle(texts.pictureSize);
    auto* form = new QFormLayout(&dialog);
    QSpinBox* width = sideBox(size->width(), &dialog);
    QSpinBox* height = sideBox(size->height(), &dialog);
    form->addRow(texts.pictureWidth, width);
    form->addRow(texts.pictureHeight, height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *size = QSize(width->value(), height->value());
    return true;
}
