/*
 * Keeps sections and their lines in vectors, with hash indexes from case-folded names to
 * positions. A section's index is filled lazily by find(), while the section list updates its own
 * at once. Positions are what the indexes store, so whatever moves elements has to discard or
 * rebuild them.
 */
#include "settings/IniSections.h"

#include <QChar>

#include <algorithm>
#include <utility>

namespace {

// A section with no more lines than this is searched line by line: an index would cost more
// than it saves.
constexpr size_t kLinearLines = 8;

} // namespace

size_t qHash(const IniName& name, size_t seed) noexcept {
    // FNV-1a over the folded code points.
    size_t hash = seed ^ 14695981039346656037ULL;
    const QString& text = name.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        // ASCII letters are folded by hand to what toCaseFolded() would give, so names equal under
        // operator== hash alike.
        if (code < 0x80) {
            if (code >= U'A' && code <= U'Z')
                code += 32;
        } else {
            // A surrogate pair is folded as one code point and ++i steps over its second half; a
            // lone surrogate is hashed by itself.
            if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                code = QChar::surrogateToUcs4(char16_t(code), text[++i].unicode());
            code = QChar::toCaseFolded(code);
        }
        hash = (hash ^ code) * 1099511628211ULL;
    }
    return hash;
}

int IniSection::find(const QString& key) const {
    if (key.isEmpty())
        return -1;
    if (m_entries.size() <= kLinearLines) {
        // Runs backwards so that the last of several equal keys wins.
        for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
            if (m_entries[size_t(i)].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    for (; m_indexed < m_entries.size(); ++m_indexed) {
        const QString& k = m_entries[m_indexed].key;
        if (!k.isEmpty())
            m_index.insert(IniName{k}, int(m_indexed));
    }
    return m_index.value(IniName{key}, -1);
}

void IniSection::append(IniEntry entry) {
    m_entries.push_back(std::move(entry));
}

void IniSection::clear() {
    m_entries.clear();
    m_index.clear();
    m_indexed = 0;
}

void IniSection::dropEmptyLines() {
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(),
                       [](const IniEntry& e) { return e.key.isEmpty() && e.value.isEmpty(); }),
        m_entries.end());
    // Removal shifts the lines behind it, so the next long look-up must index from the start.
    m_index.clear();
    m_indexed = 0;
}

int IniSections::find(const QString& name) const {
    return m_index.value(IniName{name}, -1);
}

int IniSections::append(const QString& name) {
    m_list.emplace_back(name);
    const int i = int(m_list.size()) - 1;
    m_index.insert(IniName{name}, i);
    return i;
}

void IniSections::erase(int i) {
    m_list.erase(m_list.begin() + i);
    rebuildIndex();
}

void IniSections::moveToFront(int i) {
    // Moving section 2 of A B C D to the front gives C A B D.
    std::rotate(m_list.begin(), m_list.begin() + i, m_list.begin() + i + 1);
    rebuildIndex();
}

void IniSections::clear() {
    m_list.clear();
    m_index.clear();
}

void IniSections::rebuildIndex() {
    m_index.clear();
    // Ascending order lets the last of several equal names keep the entry, as in append().
    for (size_t i = 0; i < m_list.size(); ++i)
        m_index.insert(IniName{m_list[i].name()}, int(i));
}
