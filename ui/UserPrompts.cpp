/*
 * Shows the program's modal boxes and file dialogs and starts other programs. Each box or dialog
 * blocks its caller in a nested event loop until the operator answers, so timers and queued calls
 * still run meanwhile and may change the caller's state.
 */
#include "ui/UserPrompts.h"

#include <QFileDialog>
#include <QProcess>

UserPrompts::~UserPrompts() = default;

void UserPrompts::message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                          const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // Without this Qt guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString UserPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name that already exists is returned without a question, so asking about overwriting is
    // left to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string, not an out-of-range access, if the list is empty.
    return dialog.selectedFiles().value(0);
}

QString UserPrompts::existingFolder(QWidget* parent, const QString& caption,
                                    const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

bool UserPrompts::confirm(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    // Enter and Escape both mean No, so only a deliberate Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QMessageBox::StandardButton UserPrompts::retryAbortIgnore(QWidget* parent, const QString& title,
                                                          const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text,
                    QMessageBox::Retry | QMessageBox::Abort | QMessageBox::Ignore, parent);
    box.setTextFormat(Qt::PlainText);
    // Abort has the reject role, so Qt would choose it for Escape by default; with this line,
    // Escape, the close button and a click on escapeButton() all give Ignore.
    box.setEscapeButton(QMessageBox::Ignore);
    return QMessageBox::StandardButton(box.exec());
}

bool UserPrompts::startProgram(const QString& program, const QStringList& arguments) {
    // True means only that the program was started; it runs on independently and its exit code is
    // not seen here.
    return QProcess::startDetached(program, arguments);
}
