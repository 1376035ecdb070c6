/*
 * Walks the line once, holding the current word, whether one has begun and which quote, if any, is
 * open. Words collect in the result as whitespace ends them; the last word, the check for an open
 * quote and the removal of a background mark follow after the loop.
 */
#include "tests/examples/CommandWords.h"

namespace examples {

CommandWords splitCommand(const QString& line) {
    CommandWords result;
    QString word;
    bool inWord = false;
    QChar quote;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == QLatin1Char('\\') && quote == QLatin1Char('"') && i + 1 < line.size())
                word += line[++i];
            else
                word += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            // Set by the quote itself, so that '' with nothing inside still gives a word, an empty
            // one.
            inWord = true;
        } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                result.words << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('#') && !inWord) {
            break;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        result.words << word;
    result.complete = quote.isNull();
    if (!result.words.isEmpty() && result.words.last() == QLatin1String("&")) {
        result.words.removeLast();
        result.background = true;
    }
    return result;
}

} // namespace examples
