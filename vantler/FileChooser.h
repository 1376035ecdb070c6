#ifndef PARVANE_VANTLER_FILECHOOSER_H
#define PARVANE_VANTLER_FILECHOOSER_H

#include <QString>

class QWidget;

// Asks the operator for a file. The window uses the file dialogs; tests hand it their own
// chooser so nothing waits for a person.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // A file to read, or an empty text when the operator cancels.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
    // A file to write, offering `proposed` (a path) as the name; an empty text when the
    // operator cancels.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& filter,
                             const QString& proposed) = 0;
};

// The chooser that shows QFileDialog.
class DialogFileChooser : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& caption, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& proposed) override;
};

#endif
