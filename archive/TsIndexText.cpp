/*
 * Converts index times between int64 microseconds since 1970 and their text, and rounds sample
 * rates by way of their text. Calendar text floors to a whole second and leaves the date to the
 * seconds formatter, while epoch text splits off the sign and works on the magnitude. The parser
 * accepts what the epoch formatter writes, and no function here keeps state between calls.
 */
#include "archive/TsIndexText.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int64_t kUsPerSecond = 1000000;

// Division in C++ truncates toward zero, so one is taken off when a remainder is left and the
// signs differ: -500000 / 1000000 gives -1, not 0.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

bool allDigits(const QByteArray& text) {
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return !text.isEmpty();
}

// A whole number of at most 18 digits.
bool parseDigits(const QByteArray& text, int64_t* value) {
    // Eighteen digits stay below 10^18, so the sum built below cannot overflow int64_t.
    if (text.size() > 18 || !allDigits(text))
        return false;
    *value = 0;
    for (char c : text)
        *value = *value * 10 + (c - '0');
    return true;
}

} // namespace

QByteArray tsIndexSecondText(int64_t seconds) {
    const auto t = time_t(seconds);
    struct tm tm {};
    gmtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return QByteArray(text);
}

QByteArray tsIndexTimeText(int64_t us) {
    const int64_t seconds = floorDiv(us, kUsPerSecond);
    // Never negative, because seconds was floored: -500000 us gives second -1 and fraction 500000,
    // written "1969-12-31T23:59:59.500000".
    const int64_t fraction = us - seconds * kUsPerSecond;
    QByteArray text = tsIndexSecondText(seconds);
    if (fraction != 0)
        text += '.' + QByteArray::number(qlonglong(fraction)).rightJustified(6, '0');
    return text;
}

QByteArray tsIndexEpochText(int64_t us) {
    // The magnitude first, so that -0.5 s is "-0.500000" and not "0.-500000".
    const uint64_t magnitude = us < 0 ? uint64_t(0) - uint64_t(us) : uint64_t(us);
    // The magnitude is negated as unsigned because that of INT64_MIN does not fit int64_t.
    return (us < 0 ? QByteArray("-") : QByteArray()) +
           QByteArray::number(qulonglong(magnitude / kUsPerSecond)) + '.' +
           QByteArray::number(qulonglong(magnitude % kUsPerSecond)).rightJustified(6, '0');
}

bool parseTsIndexEpoch(const QByteArray& signedText, int64_t* us) {
    // The sign is kept apart because the whole part of "-0.5" parses to 0 and would lose it.
    const bool negative = signedText.startsWith('-');
    const QByteArray text = negative ? signedText.mid(1) : signedText;
    const qsizetype point = text.indexOf('.');
    int64_t seconds = 0;
    int64_t fraction = 0;
    if (!parseDigits(point < 0 ? text : text.left(point), &seconds))
        return false;
    if (point >= 0) {
        const QByteArray decimals = text.mid(point + 1);
        // Every decimal must be a digit, even those dropped after the sixth; "5." fails because
        // its decimals are empty.
        if (!allDigits(decimals) || !parseDigits(decimals.left(6), &fraction))
            return false;
        // Scales short fractions to microseconds: "25" is multiplied by ten four times, to 250000.
        for (qsizetype i = decimals.left(6).size(); i < 6; ++i)
            fraction *= 10;
    }
    // Stopping one second short of the limit leaves room to add the fraction without overflow.
    if (seconds >= INT64_MAX / kUsPerSecond)
        return false;
    *us = (seconds * kUsPerSecond + fraction) * (negative ? -1 : 1);
    return true;
}

QByteArray tsIndexRateText(double rate) {
    return QByteArray::number(rate, 'g', 6);
}

double tsIndexRate(double rate) {
    // Going through the text gives exactly the value a reader of the column gets: 19.99994 becomes
    // 19.9999.
    return tsIndexRateText(rate).toDouble();
}
