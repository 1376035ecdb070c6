/*
 * Maps error codes to text in the installed language. A fixed table pairs codes with English
 * source texts; systemErrorText searches it and translates the match at the time of the call, so a
 * later change of language takes effect, and pathErrorText puts a path in front of the result.
 */
#include "config/SystemErrorText.h"

#include "util/util.h"

#include <QCoreApplication>

#include <cerrno>

namespace {

struct ErrorText {
    int code;
    // The English source text, which is also the key of the translation: QT_TRANSLATE_NOOP only
    // marks the literal for extraction and leaves it unchanged. Rewording an entry without
    // updating the translation catalogue makes that message appear in English.
    const char* text;
};

// The C library's English texts of the codes a file or network failure commonly ends with.
const ErrorText kTexts[] = {
    {ENOENT, QT_TRANSLATE_NOOP("SystemError", "No such file or directory")},
    {EACCES, QT_TRANSLATE_NOOP("SystemError", "Permission denied")},
    {EPERM, QT_TRANSLATE_NOOP("SystemError", "Operation not permitted")},
    {EEXIST, QT_TRANSLATE_NOOP("SystemError", "File exists")},
    {ENOTDIR, QT_TRANSLATE_NOOP("SystemError", "Not a directory")},
    {EISDIR, QT_TRANSLATE_NOOP("SystemError", "Is a directory")},
    {ENOSPC, QT_TRANSLATE_NOOP("SystemError", "No space left on device")},
    {EDQUOT, QT_TRANSLATE_NOOP("SystemError", "Disk quota exceeded")},
    {EROFS, QT_TRANSLATE_NOOP("SystemError", "Read-only file system")},
    {EIO, QT_TRANSLATE_NOOP("SystemError", "Input/output error")},
    {EFBIG, QT_TRANSLATE_NOOP("SystemError", "File too large")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SystemError", "File name too long")},
    {ELOOP, QT_TRANSLATE_NOOP("SystemError", "Too many levels of symbolic links")},
    {EMFILE, QT_TRANSLATE_NOOP("SystemError", "Too many open files")},
    {ENOMEM, QT_TRANSLATE_NOOP("SystemError", "Cannot allocate memory")},
    {EBUSY, QT_TRANSLATE_NOOP("SystemError", "Device or resource busy")},
    {ECONNREFUSED, QT_TRANSLATE_NOOP("SystemError", "Connection refused")},
    {ECONNRESET, QT_TRANSLATE_NOOP("SystemError", "Connection reset by peer")},
    {ECONNABORTED, QT_TRANSLATE_NOOP("SystemError", "Software caused connection abort")},
    {ETIMEDOUT, QT_TRANSLATE_NOOP("SystemError", "Connection timed out")},
    {EHOSTUNREACH, QT_TRANSLATE_NOOP("SystemError", "No route to host")},
    {ENETUNREACH, QT_TRANSLATE_NOOP("SystemError", "Network is unreachable")},
    {EHOSTDOWN, QT_TRANSLATE_NOOP("SystemError", "Host is down")},
    {EPIPE, QT_TRANSLATE_NOOP("SystemError", "Broken pipe")},
    {EPROTOTYPE, QT_TRANSLATE_NOOP("SystemError", "Protocol wrong type for socket")},
    {EPROTO, QT_TRANSLATE_NOOP("SystemError", "Protocol error")},
    {EBADMSG, QT_TRANSLATE_NOOP("SystemError", "Bad message")},
    {EMSGSIZE, QT_TRANSLATE_NOOP("SystemError", "Message too long")},
    {EOPNOTSUPP, QT_TRANSLATE_NOOP("SystemError", "Operation not supported")},
    {ECANCELED, QT_TRANSLATE_NOOP("SystemError", "Operation canceled")},
    {EREMOTEIO, QT_TRANSLATE_NOOP("SystemError", "Remote I/O error")},
    {NET_ENOHOST, QT_TRANSLATE_NOOP("SystemError", "host name cannot be resolved")},
};

} // namespace

// The code comes in as a value, so a caller must take errno before another call can overwrite it.
QString systemErrorText(int error) {
    for (const ErrorText& t : kTexts) {
        // The context here must stay the same as the one in the table's QT_TRANSLATE_NOOP entries,
        // or the lookup finds no translation and returns the English text.
        if (t.code == error)
            return QCoreApplication::translate("SystemError", t.text);
    }
    // Reached for a code the table lacks; this text does not go through the program's translators
    // and is decoded as local 8-bit text.
    return QString::fromLocal8Bit(utilErrorText(error));
}

QString pathErrorText(const QString& path, int error) {
    // Joined by concatenation, not by arg, so a path containing "%1" stays as it is. With English
    // installed, "/data/a" and ENOENT give "/data/a: No such file or directory".
    return path + QStringLiteral(": ") + systemErrorText(error);
}
