#pragma once

#include <QString>

// Picks the English or the Russian form of a built-in text: `language` 0 is English, any other
// value Russian. Both forms are UTF-8 byte strings.
inline QString langText(int language, const char* english, const char* russian) {
    return QString::fromUtf8(language == 0 ? english : russian);
}
