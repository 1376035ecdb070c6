#ifndef PARVANE_VANTLER_LIVE_LIVETEXTS_H
#define PARVANE_VANTLER_LIVE_LIVETEXTS_H

#include <QString>

#include <string>

// The captions of the live window, in the language installed (config/InterfaceLanguage.h).
struct LiveTexts {
    QString title;                   // "%1": the server
    QString scrolling, helicorder;   // the two views
    QString span, rows, hours, clip; // choices
    QString drums, tabs, grid;       // how drums are laid out: a tab each, or all in a grid
    QString channels;                // the streams marked for the grid
    QString pause, resume;
    // Units: "%1 s", "%1 min", "%1 h", "%1 d", "%1 years".
    QString seconds, minutes, hoursUnit, days, years;
    QString clipTimes;                                          // "%1 x row spacing"
    QString latency;                                            // "latency %1"
    QString connecting, receiving, reconnecting, ended, failed; // states; failed: "%1" the why
    QString noData, unavailable;
    QString stretchTitle;   // "%1": channel, "%2" and "%3": UTC times
    QString ringBudget;     // "%1": MiB of the memory budget, "%2": hours each stream keeps
    QString refusedPackets; // "%1": stream, "%2": how many, "%3": why the last one was
    QString refusedAhead, refusedRate; // the session's reasons (kLiveRefused... in LiveFeed.h)
    QString readout;                   // under the pointer: "%1 UTC   %2: %3" (time, stream, value)
};

// The captions, looked up now.
LiveTexts liveTexts();

// The reason the session gave for a refusal (LiveSink::refused), in the language installed.
QString liveRefusalReason(const LiveTexts& texts, const std::string& reason);

#endif
