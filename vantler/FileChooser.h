#ifndef PARVANE_VANTLER_FILECHOOSER_H
#define PARVANE_VANTLER_FILECHOOSER_H

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// Asks the operator for files and for the size of a picture. The window uses the dialogs; tests
// hand it their own chooser so nothing waits for a person.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Files to read (one or several), or none when the operator cancels.
    virtual QStringList openFiles(QWidget* parent, const QString& caption,
                                  const QString& filter) = 0;
    // A folder to read, or an empty text when the operator cancels.
    virtual QString openFolder(QWidget* parent, const QString& caption) = 0;
    // A file to write, offering `proposed` (a path) as the name; an empty text when the
    // operator cancels.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& filter,
                             const QString& proposed) = 0;
    // The size of a picture, offering *size; false when the operator cancels.
    virtual bool pictureSize(QWidget* parent, QSize* size) = 0;
};

// The chooser that shows the dialogs.
class DialogFileChooser : public FileChooser {
public:
    QStringList openFiles(QWidget* parent, const QString& caption, const QString& filter) override;
    QString openFolder(QWidget* parent, const QString& caption) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& proposed) override;
    bool pictureSize(QWidget* parent, QSize* size) override;
};

#endif
