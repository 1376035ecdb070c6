#ifndef PARVANE_CONFIG_COMMANDLINETEXTS_H
#define PARVANE_CONFIG_COMMANDLINETEXTS_H

#include <QString>

// What the programs' command lines say of the same mistake, in the operator's language:
// parvane-cli and vantler read times (utilParseTime), stream selectors (select/select.h) and
// servers (utilSplitHostPort) by the same rules and name what is wrong in the same words.

// "bad time 'TEXT' for OPTION: expected epoch seconds, ...", with the forms of a time.
QString badTimeText(const QString& option, const QString& text);

// "bad channel 'TEXT': expected [NET.]STA.CHA[.LOC], ...", the error of a text that is no
// stream selector.
QString badSelectorText(const QString& text);

// "bad server 'TEXT' for OPTION: expected HOST or HOST:PORT ...", the error of a text that is no
// server.
QString badServerText(const QString& option, const QString& text);

// "unknown option 'OPTION'".
QString unknownOptionText(const QString& option);

// "OPTION needs a value".
QString needsValueText(const QString& option);

// "ERROR (see --help)": the one line a program prints for bad arguments.
QString seeHelpText(const QString& error);

#endif
