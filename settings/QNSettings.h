// QNSettings: the store for the INI-style settings file.
//
// The whole file is read into memory by the constructor as an ordered list of sections,
// each an ordered list of lines; comments and other lines that are not settings stay where
// they stood. save() writes the file back and tells whether that worked; the destructor of
// a writable store writes what no save() wrote, silently. A store is meant to live for one
// read or one save; none stays open.
//
// File text: windows-1251, CR LF line ends on writing, LF or CR LF accepted on reading;
// a leading UTF-8/16/32 byte-order mark selects that encoding for reading. A file read
// through a mark, or holding characters windows-1251 cannot carry, is written as UTF-8 with
// its mark, so nothing the file holds is lost.
//
// A settings file that is a symbolic link is written through to the file it leads to; a
// read-only settings file is never written.
//
// Key paths: "group/key" names key `key` of section `group` (a further "/" belongs to
// the key); a path without "/" names a key of the current group. An empty group is
// "global". Section names and keys match without regard to case; where the file holds
// two equal names, the later one is used. A name keeps the letter case it was created in.
#pragma once

#include "settings/IniText.h"

#include <QObject>
#include <QString>
#include <QVariant>

class QTextCodec;

// Why a store cannot keep the settings file up to date, for the operator: the file could not
// be read (the store then never writes it), it is read-only, or a save failed. `reason` is
// the system's text for the failure (empty for a read-only file).
struct SettingsFault {
    enum Kind { None, Unreadable, ReadOnly, NotWritten };
    Kind kind = None;
    QString reason;
};

class QNSettings : public QObject {
    Q_OBJECT

public:
    // Reads `fileName` at once. A missing file gives an empty store. A file that exists
    // but cannot be read also gives an empty store, which then never writes the file (see
    // isWritable), so the operator's settings in it are not replaced by defaults.
    explicit QNSettings(const QString& fileName, bool readOnly = false, QObject* parent = nullptr);

    // Writes the file if the store is writable, something changed and save() was never called
    // (after a save() the caller has the result, and a failed one is not tried again behind its
    // back). Failures are silent here.
    ~QNSettings() override;

    QNSettings(const QNSettings&) = delete;
    QNSettings& operator=(const QNSettings&) = delete;

    // Sets the current group (trimmed); groups do not nest.
    void beginGroup(const QString& name);
    // Clears the current group.
    void endGroup();

    // Returns the stored text of the key as a string QVariant, or `defaultValue` when the
    // key is not there. Creates the group's section, empty, when it is missing (an empty
    // section is never written and does not make the store dirty).
    QVariant value(const QString& keyPath, const QVariant& defaultValue = QVariant());

    // Stores the value as text: ints in decimal, bools as "true"/"false", doubles in "g"
    // notation with at most 15 significant digits, always with a full stop. A new key is
    // appended to its section (created at the end of the list when missing). CR and LF in
    // the value become spaces. Keys and group names that could not be read back as the
    // same name (empty, holding "=" or a line break, or a key starting with "[" or ";",
    // a group holding "]") are refused: the call changes nothing.
    void setValue(const QString& keyPath, const QVariant& value);

    // Finds the section named `name` (as passed: not trimmed, "" is the unnamed section).
    // whole == false empties it in place, whole == true removes it from the list.
    // Returns false, changing nothing, when there is no such section.
    bool removeGroup(const QString& name, bool whole);

    // Moves the section named `name` (as passed) to the front of the list. Returns false
    // when there is no such section.
    bool moveGroupToFront(const QString& name);

    // Writes the file now when something changed. True when the file holds the store's
    // contents (also when nothing changed); false when it could not be written (the file is
    // then kept as it was; see lastFileError) or the store is not writable and holds changes.
    bool save();

    // True when the file was read or did not exist.
    bool loadResult() const { return m_loaded; }
    // True when the destructor may write the file: not read-only, the file was read (or did
    // not exist) and the file itself is not read-only.
    bool isWritable() const { return !m_readOnly && m_loaded && !m_fileReadOnly; }
    // True when the settings file exists and its permissions forbid writing it: the operator
    // made it read-only, and no store replaces it.
    bool isReadOnlyFile() const { return m_fileReadOnly; }
    // What keeps this store from the file: Unreadable when it could not be read, ReadOnly when
    // the file forbids writing and the store holds changes, NotWritten after a failed save.
    SettingsFault fault() const;
    // QFileDevice error code and text of the file operation that last failed while
    // loading or saving (QFileDevice::NoError and empty when none failed).
    int lastFileError() const { return m_lastError; }
    QString lastFileErrorString() const { return m_lastErrorString; }

private:
    struct KeyPath {
        QString group;
        QString key;
    };

    KeyPath splitPath(const QString& keyPath) const;
    IniSection& sectionFor(const QString& group);
    void load();
    bool readText(QString& text);
    bool writeFile();
    bool writeTemporary(const QString& tempName, const QString& target);
    void recordError(int code, const QString& text);

    QString m_fileName;
    int m_dirty = 0;
    IniSections m_sections;
    QTextCodec* m_codec = nullptr;
    QString m_group;
    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_fileReadOnly = false;
    bool m_marked = false;
    bool m_saveCalled = false;
    bool m_saveFailed = false;
    int m_lastError = 0;
    QString m_lastErrorString;
};
