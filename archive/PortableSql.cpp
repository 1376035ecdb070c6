/*
 * Rewrites SQL text in a single left-to-right pass, handing parameters and braced conversions to
 * two callbacks supplied by the caller. Expander does the work by recursion: expand copies plain
 * text and quotes, and on a brace calls conversion, which calls expand again for the inner
 * expression. All levels advance the same position in the same text, so each continues where the
 * one below stopped. The first error ends the pass and is passed up unchanged.
 */
#include "archive/PortableSql.h"

#include <algorithm>

namespace {

// Also bounds the digit loop in number, which stops once the value has passed it, long before an
// int could overflow: for ?12345 it stops at 1234 and reports an error.
constexpr int kMaxParameter = 999;

// A backend's convert callback is called only with names from this list, so it must know each of
// them; PostgresBackend.cpp looks them up with a map's at(), which throws for a missing one.
const char* const kForms[] = {"time",      "time_text",      "timeindex", "timeindex_text",
                              "timespans", "timespans_text", "timerates", "timerates_text"};

struct Expander {
    const std::function<QByteArray(int)>& parameter;
    const SqlConversion& convert;
    int highest = 0;
    QByteArray error;

    // Writes text[at, end) out, up to the first '}' outside quotes when inBrace; at is left
    // after what was read (the '}' included).
    bool expand(const QByteArray& text, qsizetype* at, bool inBrace, QByteArray* out) {
        while (*at < text.size()) {
            const char c = text[*at];
            if (c == '\'' || c == '"') {
                // A doubled quote needs no special case: 'it''s' is copied as two quoted texts
                // side by side. A quote that never closes takes the rest of the statement with it.
                const qsizetype close = text.indexOf(c, *at + 1);
                const qsizetype end = close < 0 ? text.size() : close + 1;
                out->append(text.mid(*at, end - *at));
                *at = end;
            } else if (c == '?') {
                if (!number(text, at, out))
                    return false;
            } else if (c == '{') {
                if (!conversion(text, at, out))
                    return false;
            } else if (c == '}' && inBrace) {
                // Steps over the brace without writing it, so the caller resumes just after the
                // conversion. Outside a conversion a '}' is copied like any other character.
                ++*at;
                return true;
            } else {
                out->append(c);
                ++*at;
            }
        }
        if (inBrace)
            error = "a conversion without its closing brace";
        return !inBrace;
    }

    bool number(const QByteArray& text, qsizetype* at, QByteArray* out) {
        qsizetype end = *at + 1;
        int n = 0;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9' && n <= kMaxParameter)
            n = n * 10 + (text[end++] - '0');
        // A '?' with no digits after it leaves n at 0 and is refused here as well.
        if (n < 1 || n > kMaxParameter) {
            error = "a parameter ?" + text.mid(*at + 1, end - *at - 1) + " out of 1 to 999";
            return false;
        }
        // Keeps the highest number, not a count: a statement using only ?1 and ?4 reports 4, so
        // that index 4 can still be bound.
        highest = std::max(highest, n);
        out->append(parameter(n));
        *at = end;
        return true;
    }

    bool conversion(const QByteArray& text, qsizetype* at, QByteArray* out) {
        const qsizetype colon = text.indexOf(':', *at);
        const QByteArray form = colon < 0 ? QByteArray() : text.mid(*at + 1, colon - *at - 1);
        if (!isPortableSqlForm(form)) {
            error = "an unknown conversion at '" + text.mid(*at, 20) + "'";
            return false;
        }
        *at = colon + 1;
        QByteArray expr;
        // The inner expression is expanded first, so convert receives finished SQL. In {time:?5}
        // the parameter is already written out in the backend's form when the conversion is
        // wrapped around it.
        if (!expand(text, at, true, &expr))
            return false;
        out->append(convert(form, expr.trimmed()));
        return true;
    }
};

} // namespace

bool isPortableSqlForm(const QByteArray& form) {
    for (const char* f : kForms) {
        if (form == f)
            return true;
    }
    return false;
}

bool expandPortableSql(const char* sql, const std::function<QByteArray(int)>& parameter,
                       const SqlConversion& convert, QByteArray* out, int* parameters,
                       QByteArray* error) {
    Expander e{parameter, convert, 0, QByteArray()};
    const QByteArray text(sql);
    qsizetype at = 0;
    out->clear();
    // On failure out may hold the part written so far and parameters keeps its old value, so
    // neither is to be used.
    if (!e.expand(text, &at, false, out)) {
        *error = e.error;
        return false;
    }
    *parameters = e.highest;
    return true;
}
