/*
 * Decides whether a retrieval may write into the chosen folder, asking and reporting through the
 * prompts. An existing folder goes straight to the write test; a missing one must first be agreed
 * to and created, and then takes the same test. System failures are carried as errno values, which
 * refuse() turns into the reason at the end of the message.
 */
#include "ui/OutputFolderCheck.h"

#include "config/SystemErrorText.h"
#include "ui/UserPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>

namespace {

void refuse(QWidget* parent, UserPrompts& prompts, const QString& message, int error) {
    prompts.message(parent, QMessageBox::Critical, QStringLiteral("Parvane"),
                    message + QStringLiteral(": ") + systemErrorText(error));
}

// 0 when files can be made in the existing path, else the reason.
int writeProblem(const QString& path) {
    // Tested first because access() alone would accept a plain file that has write and execute
    // rights.
    if (!QFileInfo(path).isDir())
        return ENOTDIR;
    // Making a file in a directory takes both write and search permission, hence the two flags
    // together.
    return ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

} // namespace

bool checkOutputFolder(QWidget* parent, UserPrompts& prompts, const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    if (!QFileInfo::exists(folder)) {
        if (!prompts.confirm(parent, QStringLiteral("Parvane"),
                             QCoreApplication::translate("OutputFolderCheck",
                                                         "The folder %1 does not exist. Create it?")
                                 .arg(shown)))
            return false;
        // mkpath() returns only true or false, so errno is cleared first; otherwise a value left
        // by an earlier call could be shown as the reason.
        errno = 0;
        if (!QDir().mkpath(folder)) {
            // Copied at once, since the translation and message calls below may change errno.
            // EACCES stands in when mkpath() failed without setting it.
            const int error = errno != 0 ? errno : EACCES;
            refuse(
                parent, prompts,
                QCoreApplication::translate("OutputFolderCheck", "The folder %1 cannot be created")
                    .arg(shown),
                error);
            return false;
        }
    }
    // A folder just created is tested too. A plain file at this path gives ENOTDIR, a directory
    // without write permission EACCES.
    if (const int error = writeProblem(folder)) {
        refuse(parent, prompts,
               QCoreApplication::translate("OutputFolderCheck",
                                           "Nothing can be written into the folder %1")
                   .arg(shown),
               error);
        return false;
    }
    return true;
}
