// Sequence numbers and times as the SeedLink wire writes them.
#include "seedlink/SlCalendar.h"
#include "seedlink/seedlink.h"

#include <cerrno>
#include <cstdio>

// Fills the six digits from the last one back, so small numbers get leading zeros: 0x1A2B becomes
// 001A2B. Numbers from the modulus on wrap round to zero.
void slSeqFormat(uint32_t seq, char out[7]) {
    static const char digits[] = "0123456789ABCDEF";
    seq %= SL_SEQ_MODULUS;
    for (int i = 5; i >= 0; --i) {
        out[i] = digits[seq & 0xF];
        seq >>= 4;
    }
    out[6] = '\0';
}

// Takes 1 to 6 hexadecimal digits in either case, so the value always fits; 1a gives 26. On
// failure seq is left as it was.
bool slSeqParse(const std::string& text, uint32_t* seq) {
    if (text.empty() || text.size() > 6) {
        errno = EINVAL;
        return false;
    }
    uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else {
            errno = EINVAL;
            return false;
        }
        value = value * 16 + uint32_t(digit);
    }
    *seq = value;
    return true;
}

namespace {

// Reads a field of 1 to 4 digits.
bool readField(const std::string& text, size_t* at, int* value) {
    // A fifth digit stays unread, and slTimeParse() then refuses the text because it finds no
    // comma there.
    size_t n = 0;
    int v = 0;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9' && n < 4) {
        v = v * 10 + (text[*at] - '0');
        ++*at;
        ++n;
    }
    *value = v;
    return n > 0;
}

} // namespace

bool slTimeParse(const std::string& text, int64_t* us) {
    // Fields left out keep these defaults: 2024,2 means 1 February 2024 at midnight.
    int fields[6] = {0, 1, 1, 0, 0, 0};
    size_t at = 0;
    int count = 0;
    while (count < 6) {
        if (!readField(text, &at, &fields[count]))
            break;
        ++count;
        if (at == text.size() || text[at] != ',')
            break;
        ++at;
    }
    const SlCivilTime t{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], 0};
    // The month is checked before slDaysInMonth() is given it. Second 60 is allowed for leap
    // seconds.
    const bool inRange = t.year >= 1900 && t.year <= 2999 && t.month >= 1 && t.month <= 12 &&
                         t.day >= 1 && t.day <= slDaysInMonth(t.year, t.month) && t.hour <= 23 &&
                         t.minute <= 59 && t.second <= 60;
    if (count == 0 || at != text.size() || !inRange) {
        errno = EINVAL;
        return false;
    }
    *us = slMicrosecondsOf(t);
    return true;
}

std::string slTimeText(int64_t us) {
    const SlCivilTime t = slCivilOf(us);
    char text[64]; // room for any int fields: the compiler cannot know their ranges
    // Four decimals, cut and not rounded: 123456 microseconds are written as .1234.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d.%04d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.microsecond / 100);
    return text;
}
