/*
 * Looks up the live window's captions and words the session's refusal reasons for the reader.
 * Captions are translated at the moment of the call, so a LiveTexts already handed out keeps its
 * language until liveTexts() is called again. The numbered places stay in the text for the callers
 * to fill.
 */
#include "vantler/live/LiveTexts.h"

#include "live/LiveFeed.h"

#include <QCoreApplication>

// The English literals double as lookup keys: translate() returns them unchanged when no
// translation is installed, and rewording one cuts it off from its existing translations.
LiveTexts liveTexts() {
    LiveTexts t;
    t.title = QCoreApplication::translate("LiveTexts", "Vantler: live data from %1");
    t.scrolling = QCoreApplication::translate("LiveTexts", "Scrolling");
    t.helicorder = QCoreApplication::translate("LiveTexts", "Helicorder");
    t.span = QCoreApplication::translate("LiveTexts", "Span");
    t.rows = QCoreApplication::translate("LiveTexts", "Rows");
    t.hours = QCoreApplication::translate("LiveTexts", "Hours");
    t.clip = QCoreApplication::translate("LiveTexts", "Clip");
    t.drums = QCoreApplication::translate("LiveTexts", "Drums");
    t.tabs = QCoreApplication::translate("LiveTexts", "Tabs");
    t.grid = QCoreApplication::translate("LiveTexts", "Grid");
    t.channels = QCoreApplication::translate("LiveTexts", "Channels");
    t.pause = QCoreApplication::translate("LiveTexts", "Pause");
    t.resume = QCoreApplication::translate("LiveTexts", "Resume");
    // A translation may move %1 within the text but has to keep it, as the number goes there.
    t.seconds = QCoreApplication::translate("LiveTexts", "%1 s");
    t.minutes = QCoreApplication::translate("LiveTexts", "%1 min");
    t.hoursUnit = QCoreApplication::translate("LiveTexts", "%1 h");
    t.days = QCoreApplication::translate("LiveTexts", "%1 d");
    t.years = QCoreApplication::translate("LiveTexts", "%1 years");
    t.clipTimes = QCoreApplication::translate("LiveTexts", "%1 x row spacing");
    t.latency = QCoreApplication::translate("LiveTexts", "latency %1");
    t.connecting = QCoreApplication::translate("LiveTexts", "Connecting...");
    t.receiving = QCoreApplication::translate("LiveTexts", "Receiving");
    t.reconnecting = QCoreApplication::translate("LiveTexts", "Reconnecting...");
    t.ended = QCoreApplication::translate("LiveTexts", "Ended");
    t.failed = QCoreApplication::translate("LiveTexts", "Failed: %1");
    t.noData = QCoreApplication::translate("LiveTexts", "No data yet");
    t.unavailable = QCoreApplication::translate(
        "LiveTexts", "Live data is not available in this build of vantler");
    t.stretchTitle = QCoreApplication::translate("LiveTexts", "%1 from %2 to %3 UTC");
    t.ringBudget = QCoreApplication::translate(
        "LiveTexts", "Memory budget %1 MiB: each stream keeps the last %2 hours");
    t.refusedPackets = QCoreApplication::translate("LiveTexts", "%1: packets refused: %2 (%3)");
    t.refusedAhead = QCoreApplication::translate("LiveTexts", "its time lies ahead of the clock");
    t.refusedRate = QCoreApplication::translate("LiveTexts", "its sample rate is not the stream's");
    t.readout = QCoreApplication::translate("LiveTexts", "%1 UTC   %2: %3");
    return t;
}

// The two reasons known by constant become captions from texts; another reason passes through as
// the session worded it, so it is still shown. The whole string has to match.
QString liveRefusalReason(const LiveTexts& texts, const std::string& reason) {
    if (reason == kLiveRefusedAhead)
        return texts.refusedAhead;
    if (reason == kLiveRefusedRate)
        return texts.refusedRate;
    return QString::fromStdString(reason);
}
