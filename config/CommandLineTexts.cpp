/*
 * Turns argument mistakes into translated messages: a function looks its English template up in
 * the context "CommandLineTexts" and then fills in the placeholders, so a translation may reorder
 * them. Nothing is printed here; seeHelpText wraps a message that is already finished.
 */
#include "config/CommandLineTexts.h"

#include <QCoreApplication>

QString badTimeText(const QString& option, const QString& text) {
    // Both values go into one arg call, which replaces them in a single pass: a typed text of "%2"
    // stays "%2", where chained calls would put the option in its place.
    return QCoreApplication::translate(
               "CommandLineTexts",
               "bad time '%1' for %2: expected epoch seconds, a UTC date and time such as "
               "2011-05-03T12:34:23 or 2011-05-03, a day of the year such as 2011-123 or "
               "2011:123-12:34:23.000, or a time relative to now such as now, now-1h or -30m")
        .arg(text, option);
}

QString badSelectorText(const QString& text) {
    return QCoreApplication::translate("CommandLineTexts",
                                       "bad channel '%1': expected [NET.]STA.CHA[.LOC], LOC -- "
                                       "for none, wildcards *, ? and [...]")
        .arg(text);
}

QString badServerText(const QString& option, const QString& text) {
    return QCoreApplication::translate(
               "CommandLineTexts",
               "bad server '%1' for %2: expected HOST or HOST:PORT, PORT from 1 to 65535")
        .arg(text, option);
}

QString unknownOptionText(const QString& option) {
    return QCoreApplication::translate("CommandLineTexts", "unknown option '%1'").arg(option);
}

QString needsValueText(const QString& option) {
    return QCoreApplication::translate("CommandLineTexts", "%1 needs a value").arg(option);
}

QString seeHelpText(const QString& error) {
    return QCoreApplication::translate("CommandLineTexts", "%1 (see --help)").arg(error);
}
