// The in-memory image of the settings file: sections in file order, each an ordered list of
// lines, with indexes that find a section by name and a setting by key in constant time
// whatever the size of the file. Names match without regard to case, and where two are equal
// the later one is found, exactly as a search from the end of the list would find it. The
// indexes change nothing in the order or the text of the lines. Private to settings/.
#pragma once

#include <QHash>
#include <QString>

#include <cstddef>
#include <vector>

// A name as a key of the indexes: equal to another exactly when QString::compare with
// Qt::CaseInsensitive says so, and hashed over its case-folded code points, so that no folded
// copy of the name is ever made.
struct IniName {
    QString text;
    bool operator==(const IniName& other) const {
        return text.compare(other.text, Qt::CaseInsensitive) == 0;
    }
};
size_t qHash(const IniName& name, size_t seed = 0) noexcept;

// One line of a section. A setting has a non-empty key; every other line of the file
// (comment, line without "=", unmatched "[", empty line) has an empty key and the whole
// line as its value.
struct IniEntry {
    QString key;
    QString value;
};

// A section and its lines in file order. The unnamed section (empty name) holds what
// stood before the first header.
class IniSection {
public:
    IniSection() = default;
    explicit IniSection(const QString& name) : m_name(name) {}

    const QString& name() const { return m_name; }
    const std::vector<IniEntry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

    // Index of the last setting whose key equals `key` without regard to case, or -1. An
    // empty key is never found, so verbatim lines are not reachable by key.
    int find(const QString& key) const;

    void append(IniEntry entry);
    void setValue(int i, const QString& value) { m_entries[size_t(i)].value = value; }
    void clear();
    // Removes the empty verbatim lines.
    void dropEmptyLines();

private:
    QString m_name;
    std::vector<IniEntry> m_entries;
    // Key -> index of its last setting, for the first m_indexed lines; built on the first
    // look-up in a long section and extended as lines are appended.
    mutable QHash<IniName, int> m_index;
    mutable size_t m_indexed = 0;
};

// The sections of a file in order, with an index from name to the last section of that name.
class IniSections {
public:
    size_t size() const { return m_list.size(); }
    IniSection& operator[](size_t i) { return m_list[i]; }
    const IniSection& operator[](size_t i) const { return m_list[i]; }
    IniSection& back() { return m_list.back(); }

    // Index of the last section whose name equals `name` without regard to case, or -1.
    int find(const QString& name) const;
    // Appends an empty section; returns its index.
    int append(const QString& name);
    void erase(int i);
    // Moves section i to index 0; the sections before it move down one place.
    void moveToFront(int i);
    void clear();

private:
    void rebuildIndex();

    std::vector<IniSection> m_list;
    QHash<IniName, int> m_index;
};
