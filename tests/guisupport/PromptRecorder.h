// What the desktop tests put in place of the operator: a recorder of the message boxes, file
// dialogs, questions and program starts the windows would show, and a scratch working folder
// for the settings file.
#ifndef PARVANE_TESTS_GUISUPPORT_PROMPTRECORDER_H
#define PARVANE_TESTS_GUISUPPORT_PROMPTRECORDER_H

#include "ui/UserPrompts.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* os);

// Records what the windows would ask instead of showing it, and answers as told.
class PromptRecorder : public UserPrompts {
public:
    struct Message {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    struct FileDialog {
        QString caption;
        QString folder;
        QString filter;
    };

    void message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                 const QString& text) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    // Recorded among fileDialogs with an empty filter; answers fileName.
    QString existingFolder(QWidget* parent, const QString& caption, const QString& folder) override;
    bool confirm(QWidget* parent, const QString& title, const QString& text) override;
    QMessageBox::StandardButton retryAbortIgnore(QWidget* parent, const QString& title,
                                                 const QString& text) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;

    std::vector<Message> messages;
    std::vector<FileDialog> fileDialogs;
    QString fileName; // what every file or folder dialog answers (empty: cancelled)
    std::vector<Message> confirmations; // the Yes/No questions asked
    bool confirmAnswer = false;         // the answer to each of them (false: No)
    std::vector<QString> questions;
    std::vector<QMessageBox::StandardButton> answers{QMessageBox::Ignore}; // the last repeats
    std::vector<QStringList> started; // program, then its arguments
    bool startSucceeds = true;
};

// A scratch folder made the working folder (where "./Parvane.ini" lives) for the object's life;
// the previous working folder comes back afterwards.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    bool isValid() const;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_entered = false;
};

#endif
