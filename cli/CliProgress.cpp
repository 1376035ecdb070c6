/*
 * Counts samples of the requested streams and shows the running total, as a line per packet in
 * verbose mode or else as a redrawn progress line. Stream names are upper-cased when stored and
 * when looked up, so matching ignores case.
 */
#include "cli/CliProgress.h"

#include "catalogue/PrintableCode.h"
#include "cli/CliSession.h"
#include "util/util.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The progress line is drawn at most this often; each packet is a line with --verbose.
constexpr int64_t kRedrawMs = 100;

} // namespace

CliFetchProgress::CliFetchProgress(const std::vector<CliChannel>& streams) {
    for (const CliChannel& c : streams)
        m_streams.insert(c.text().toUpper());
}

void CliFetchProgress::packet(const QString& stream, double lastSampleTime, int samples,
                              int percent) {
    if (!m_streams.contains(stream.toUpper()))
        return;
    m_samples += samples;
    const int shown = std::clamp(percent, 0, 100);
    // percent() never goes back: 40 after 55 leaves 55, though the text shows 40. Load and store
    // are separate steps, so this needs a single thread calling packet().
    m_percent.store(std::max(m_percent.load(), shown));
    char when[UTIL_ATTODT_BUFLEN];
    const QString text =
        QCoreApplication::translate("CliProgress", "%1 %2 %3% %4 samples")
            .arg(printableText(stream), QString::fromLatin1(utilAttodt(lastSampleTime, 0, when)))
            .arg(shown)
            .arg(m_samples);
    if (cliVerbosity() == CliVerbosity::Verbose) {
        cliPrintLine(text.toLatin1());
        return;
    }
    const int64_t now = utilMonotonicMsec();
    // A packet 60 ms after the last drawing is not shown, but its samples are already counted.
    if (now - m_shownAtMs < kRedrawMs)
        return;
    m_shownAtMs = now;
    cliProgressLine(text);
}

void CliFetchProgress::finish() {
    cliClearProgressLine();
}
