#ifndef PARVANE_UI_USERPROMPTS_H
#define PARVANE_UI_USERPROMPTS_H

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// What the windows ask of the operator and of the desktop, in one place: message boxes, the
// choice of an output file, the question after a broken transfer and the start of another
// program. The program uses the real dialogs; tests hand a recording stand-in to the windows
// (WindowSeams::prompts) so that nothing blocks.
class UserPrompts {
public:
    virtual ~UserPrompts();

    // A message box with the given icon, title and text and a single OK button.
    virtual void message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                         const QString& text);
    // A file dialog for saving (any file name may be typed), opened in `folder` with `filter`.
    // The first selected path, or an empty text when the operator cancelled. It does not ask
    // about an existing file: the caller asks about the name it will really write (confirm).
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    // A folder dialog opened in `folder`; the folder chosen, or an empty text when the operator
    // cancelled.
    virtual QString existingFolder(QWidget* parent, const QString& caption, const QString& folder);
    // A question box with Yes and No, No the default (and the answer when it is closed); true
    // for Yes.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& text);
    // A question box with Retry, Abort and Ignore; the button chosen (Ignore when closed).
    virtual QMessageBox::StandardButton retryAbortIgnore(QWidget* parent, const QString& title,
                                                         const QString& text);
    // Starts `program` with `arguments`, without a shell, and does not wait for it. False when
    // it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments);
};

#endif
