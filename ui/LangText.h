#pragma once

#include <QString>

// Picks the English or the Russian form of a built-in text: `language` 0 is English, any other
// value Russian. Both forms are UTF-8 byte strings.
inline QString langText(int language, const char* english, const char* russian) {
    return QString::fromUtf8(language == 0 ? english : russian);
}

// The word forms of a counted noun: English singular and plural; Russian for 1, 21, 31 ...
// (one), for 2-4, 22-24 ... (few) and for the rest, 11-14 included (many).
struct CountForms {
    const char* englishOne;
    const char* englishMany;
    const char* russianOne;
    const char* russianFew;
    const char* russianMany;
};

// "n word" with the form of the word that n takes in `language` ("1 channel", "3 канала").
inline QString langCount(int language, int n, const CountForms& forms) {
    const char* word = nullptr;
    if (language == 0) {
        word = n == 1 ? forms.englishOne : forms.englishMany;
    } else {
        const int last = n % 10;
        const int lastTwo = n % 100;
        if (last == 1 && lastTwo != 11)
            word = forms.russianOne;
        else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
            word = forms.russianFew;
        else
            word = forms.russianMany;
    }
    return QString::number(n) + u' ' + QString::fromUtf8(word);
}
