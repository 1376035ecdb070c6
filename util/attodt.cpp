// utilAttodt and timeString: epoch times as text in the library's fixed formats.
// Numbers are written with integer arithmetic and std::to_chars, never through the C library's
// locale, so the output is the same under any process locale.
#include "util.h"
#include "util_private.h"

#include <charconv>
#include <cmath>
#include <cstring>

using namespace util_detail;

namespace {

constexpr double kEpoch1999 = 915148800.0; // 1999-01-01 00:00:00 UTC
const char kUnsupported[] = "<UNSUPPORTED FORMAT CODE>";

// Writes into a buffer of UTIL_ATTODT_BUFLEN bytes, always leaving room for the terminator.
class TextOut {
public:
    explicit TextOut(char* buf) : begin_(buf), pos_(buf), end_(buf + UTIL_ATTODT_BUFLEN - 1) {}

    TextOut& text(const char* s) {
        while (*s != '\0' && pos_ < end_) {
            *pos_++ = *s++;
        }
        return *this;
    }

    // An integer as printf's "%N.Nd" (and "%0Nd" for non-negative values): the sign, then at
    // least `digits` digits.
    TextOut& num(long long value, int digits) {
        char tmp[24];
        unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
        auto res = std::to_chars(tmp, tmp + sizeof tmp, mag);
        int len = static_cast<int>(res.ptr - tmp);
        if (value < 0) {
            text("-");
        }
        for (int i = len; i < digits; ++i) {
            text("0");
        }
        *res.ptr = '\0';
        return text(tmp);
    }

    // Seconds as printf's "%06.3f".
    TextOut& seconds(float value) {
        char tmp[48];
        auto res = std::to_chars(tmp, tmp + sizeof tmp - 1, static_cast<double>(value),
                                 std::chars_format::fixed, 3);
        *res.ptr = '\0';
        for (long i = res.ptr - tmp; i < 6; ++i) {
            text("0");
        }
        return text(tmp);
    }

    TextOut& blanks(int count) {
        for (int i = 0; i < count; ++i) {
            text(" ");
        }
        return *this;
    }

    char* finish() {
        *pos_ = '\0';
        return begin_;
    }

private:
    char* begin_;
    char* pos_;
    char* end_;
};

// Width of the blank text of a calendar code whose time cannot be converted.
int blankWidth(int code) {
    static const int kWidths[16] = {21, 25, 19, 16, 7, 16, 14, 19, 16, 7, 0, 0, 0, 0, 17, 8};
    return kWidths[code];
}

// Codes 2 and 8: t as a duration of years (of 365 days), days, hours, minutes, seconds and
// milliseconds.
char* formatDuration(double t, int code, TextOut& out) {
    if (!(std::fabs(t) < 9.0e18)) {
        return out.blanks(blankWidth(code)).finish();
    }
    long long whole = static_cast<long long>(t);
    long long ms =
        static_cast<long long>(std::floor((t - static_cast<double>(whole)) * 1000.0 + 0.5));
    // A fraction that rounds to a whole second carries into the seconds (never ".1000").
    if (ms >= 1000) {
        whole += 1;
        ms = 0;
    } else if (ms <= -1000) {
        whole -= 1;
        ms = 0;
    }
    const long long years = whole / 31536000;
    const long long days = whole % 31536000 / 86400;
    const long long rest = whole % 86400;
    if (code == 2) {
        out.num(years, 2).text(":");
    }
    return out.num(days, 3)
        .text("-")
        .num(rest / 3600, 2)
        .text(":")
        .num(rest % 3600 / 60, 2)
        .text(":")
        .num(rest % 60, 2)
        .text(".")
        .num(ms, 3)
        .finish();
}

char* formatCalendar(double t, int code, TextOut& out) {
    CivilTime ct{};
    TimeFields tf{};
    tf.epoch = t;
    // The calendar conversion starts at 1970; a time that truncates to an earlier whole second
    // has no date and prints as blanks.
    const bool ok =
        t > -1.0 && civilFromEpochSeconds(static_cast<int64_t>(t), &ct) && timeFieldsFromEpoch(&tf);
    if (!ok) {
        return out.blanks(blankWidth(code)).finish();
    }
    switch (code) {
    case 0:
        out.num(tf.year, 4).text(":").num(tf.doy, 3).text("-").num(tf.hour, 2).text(":");
        out.num(tf.minute, 2).text(":").seconds(tf.second);
        break;
    case 1:
        out.text(tf.monthName).text(" ").num(tf.day, 2).text(", ").num(tf.year, 4).text(" ");
        out.num(tf.hour, 2).text(":").num(tf.minute, 2).text(":").seconds(tf.second);
        break;
    case 3:
        out.num(tf.year, 4).num(tf.doy, 3).num(tf.hour, 2).num(tf.minute, 2).seconds(tf.second);
        break;
    case 4:
        out.num(ct.year, 4).num(ct.doy, 3);
        break;
    case 5:
        out.text(kWeekdayNames[ct.weekday]).text(" ").num(ct.month, 2).text("/");
        out.num(ct.day, 2).text("/").num(ct.year, 4);
        break;
    case 6:
    case 7: {
        const char* sep = code == 7 ? " " : "";
        out.num(ct.year, 4).text(sep).num(ct.month, 2).text(sep).num(ct.day, 2).text(sep);
        out.num(ct.hour, 2).text(sep).num(ct.minute, 2).text(sep).num(ct.second, 2);
        break;
    }
    case 9:
        out.num(ct.year - 2000, 2).num(ct.doy, 3).num(ct.hour, 2);
        break;
    case 14:
        out.num(ct.day, 2).text(" ").text(kMonthNames[ct.month - 1]).text(" ");
        out.num(ct.year, 4).text(" (").num(ct.doy, 3).text(")");
        break;
    default: // 15
        out.num(ct.hour, 2).text(":").num(ct.minute, 2).text(":").num(ct.second, 2);
        break;
    }
    return out.finish();
}

} // namespace

char* utilAttodt(double t, int code, char* buf) {
    thread_local char libraryBuffer[UTIL_ATTODT_BUFLEN];
    TextOut out(buf != nullptr ? buf : libraryBuffer);
    if (code >= 1000) {
        code -= 1000;
        t += kEpoch1999;
    }
    if (code < 0 || code > 15 || (code >= 10 && code <= 13)) {
        return out.text(kUnsupported).finish();
    }
    if (code == 2 || code == 8) {
        return formatDuration(t, code, out);
    }
    return formatCalendar(t, code, out);
}

const char* timeString(double t, int code) {
    thread_local char libraryBuffer[26];
    char text[UTIL_ATTODT_BUFLEN];
    return boundedCopy(libraryBuffer, utilAttodt(t, code, text), sizeof libraryBuffer);
}
