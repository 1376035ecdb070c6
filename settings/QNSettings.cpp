#include "settings/QNSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed at most, as the system's own limit on a path's links.
constexpr int kMaxLinks = 40;

// The file that `path` leads to through any chain of symbolic links (it need not exist);
// false when the chain is too long or loops.
bool resolveLinks(const QString& path, QString& target) {
    QFileInfo info(path);
    for (int hop = 0; info.isSymLink(); ++hop) {
        if (hop == kMaxLinks)
            return false;
        info.setFile(info.symLinkTarget());
    }
    target = info.filePath();
    return true;
}

// An existing file that may not be written: no write permission for anyone (which the
// system's own check lets pass for the superuser), or none for this user.
bool forbidsWriting(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::access(name.constData(), W_OK) != 0;
}

bool hasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

// Names that would not read back as the same name are refused rather than written: a
// header holding "]" ends early, a key holding "=" splits, a key starting with "[" or ";"
// reads as a header or comment, and a line break would let the text add lines of its own.
// An empty key is refused too (it would denote the verbatim lines of a section).
bool isStorableGroup(const QString& group) {
    return !group.contains(u']') && !hasLineBreak(group);
}

bool isStorableKey(const QString& key) {
    return !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') &&
           !key.startsWith(u';') && !hasLineBreak(key);
}

// Text form of a value. Doubles use "g" with 15 significant digits (20.0 -> "20",
// 0.05 -> "0.05"); QString::number never uses the locale's decimal comma.
QString valueText(const QVariant& value) {
    QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
                                                       : value.toString();
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

QNSettings::QNSettings(const QString& fileName, bool readOnly, QObject* parent)
    : QObject(parent), m_fileName(fileName), m_codec(QTextCodec::codecForName("windows-1251")),
      m_readOnly(readOnly) {
    load();
}

QNSettings::~QNSettings() {
    if (isWritable() && m_dirty && !m_saveCalled)
        writeFile();
}

bool QNSettings::save() {
    m_saveCalled = true;
    if (!m_dirty)
        return true;
    if (!isWritable())
        return false;
    m_saveFailed = !writeFile();
    if (m_saveFailed)
        return false;
    m_dirty = 0;
    return true;
}

SettingsFault QNSettings::fault() const {
    if (!m_loaded)
        return {SettingsFault::Unreadable, m_lastErrorString};
    if (m_fileReadOnly && m_dirty && !m_readOnly)
        return {SettingsFault::ReadOnly, QString()};
    if (m_saveFailed)
        return {SettingsFault::NotWritten, m_lastErrorString};
    return {};
}

void QNSettings::beginGroup(const QString& name) {
    m_group = name.trimmed();
}

void QNSettings::endGroup() {
    m_group.clear();
}

QVariant QNSettings::value(const QString& keyPath, const QVariant& defaultValue) {
    const KeyPath path = splitPath(keyPath);
    const IniSection& section = sectionFor(path.group);
    const int i = section.find(path.key);
    return i < 0 ? defaultValue : QVariant(section.entries()[size_t(i)].value);
}

void QNSettings::setValue(const QString& keyPath, const QVariant& value) {
    const KeyPath path = splitPath(keyPath);
    if (!isStorableGroup(path.group) || !isStorableKey(path.key))
        return;
    IniSection& section = sectionFor(path.group);
    const QString text = valueText(value);
    const int i = section.find(path.key);
    if (i < 0) {
        section.append(IniEntry{path.key, text});
        m_dirty = 1;
    } else if (section.entries()[size_t(i)].value != text) {
        section.setValue(i, text);
        m_dirty = 1;
    }
}

bool QNSettings::removeGroup(const QString& name, bool whole) {
    const int i = m_sections.find(name);
    if (i < 0)
        return false;
    if (whole) {
        m_sections.erase(i);
        m_dirty = 1;
    } else if (!m_sections[size_t(i)].empty()) {
        m_sections[size_t(i)].clear();
        m_dirty = 1;
    }
    return true;
}

bool QNSettings::moveGroupToFront(const QString& name) {
    const int i = m_sections.find(name);
    if (i < 0)
        return false;
    if (i > 0) {
        m_sections.moveToFront(i);
        m_dirty = 1;
    }
    return true;
}

QNSettings::KeyPath QNSettings::splitPath(const QString& keyPath) const {
    KeyPath path;
    const qsizetype slash = keyPath.indexOf(u'/');
    if (slash >= 0) {
        path.group = keyPath.left(slash).trimmed();
        path.key = keyPath.mid(slash + 1).trimmed();
    } else {
        path.group = m_group;
        path.key = keyPath.trimmed();
    }
    if (path.group.isEmpty())
        path.group = QStringLiteral("global");
    return path;
}

IniSection& QNSettings::sectionFor(const QString& group) {
    const int i = m_sections.find(group);
    return m_sections[size_t(i >= 0 ? i : m_sections.append(group))];
}

// A file that exists but cannot be read leaves the store empty and not loaded; such a
// store never writes (isWritable), because writing its image would replace the
// operator's file with one that holds only the values set since.
void QNSettings::load() {
    m_sections.clear();
    m_dirty = 0;
    if (!m_codec) {
        recordError(QFileDevice::UnspecifiedError,
                    QStringLiteral("The windows-1251 text codec is not available"));
        m_loaded = false;
        return;
    }
    m_fileReadOnly = forbidsWriting(m_fileName);
    if (!QFile::exists(m_fileName)) {
        m_sections.append(QString());
        m_loaded = true;
        return;
    }
    const QFileInfo info(m_fileName);
    if (!info.isFile()) {
        // A folder, a pipe or a device: never read (a pipe or /dev/zero would not end).
        recordError(QFileDevice::OpenError, info.isDir()
                                                ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                                : QStringLiteral("not a regular file"));
        m_loaded = false;
        return;
    }
    QString text;
    m_loaded = readText(text);
    if (m_loaded)
        m_sections = iniParse(text);
}

bool QNSettings::readText(QString& text) {
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        recordError(file.error(), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        recordError(file.error(), file.errorString());
        return false;
    }
    text = iniDecode(bytes, m_codec, &m_marked);
    return true;
}

// The file is written in full to "<name>.ini" beside it and then renamed over it in one
// step, so at every moment the settings file is either the old one or the complete new
// one. A symbolic link is written through: the file it leads to is replaced, beside itself,
// and the link stays. The new file keeps the old one's permissions. A temporary file that
// could not be written completely is removed and the settings file is left as it was.
bool QNSettings::writeFile() {
    QString target;
    if (!resolveLinks(m_fileName, target)) {
        recordError(QFileDevice::OpenError, QString::fromLocal8Bit(std::strerror(ELOOP)));
        return false;
    }
    const QString tempName = target + QStringLiteral(".ini");
    if (!writeTemporary(tempName, target))
        return false;
    if (std::rename(QFile::encodeName(tempName).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        recordError(QFileDevice::RenameError, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(tempName);
        return false;
    }
    return true;
}

bool QNSettings::writeTemporary(const QString& tempName, const QString& target) {
    QFile file(tempName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        recordError(file.error(), file.errorString());
        return false;
    }
    const QByteArray bytes = iniEncode(iniFormat(m_sections), m_codec, m_marked);
    struct stat old {};
    const bool keepMode = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0 ||
        (keepMode && ::fchmod(file.handle(), old.st_mode & 07777) != 0)) {
        if (file.error() != QFileDevice::NoError)
            recordError(file.error(), file.errorString());
        else
            recordError(QFileDevice::WriteError, QString::fromLocal8Bit(std::strerror(errno)));
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

void QNSettings::recordError(int code, const QString& text) {
    m_lastError = code;
    m_lastErrorString = text;
}
