/*
 * Turns each pointer move over the traces into one text in the status bar. The pixel row picks the
 * trace and the column a time, and the nearest sample gives the text; where one of them finds
 * nothing, the label is emptied.
 */
#include "vantler/ValueReadout.h"

#include "vantler/AmplitudeAxis.h"
#include "vantler/Measurement.h"
#include "vantler/ProcessingTexts.h"
#include "vantler/TimeAxis.h"
#include "vantler/TraceView.h"

#include <QLabel>
#include <QStatusBar>

#include <cmath>

ValueReadout::ValueReadout(TraceView* view, QStatusBar* bar)
    : QObject(view), m_view(view), m_readout(new QLabel) {
    m_readout->setObjectName(QStringLiteral("readout"));
    bar->addPermanentWidget(m_readout);
    connect(view, &TraceView::pointerMoved, this, &ValueReadout::pointerMoved);
}

// 12.0 is whole and is passed on with 1.0, 12.345 with 0.01; 0.01234 keeps its four significant
// digits, which two decimals would cut to 0.01.
QString ValueReadout::formatValue(double v) {
    if (v == std::floor(v) || std::abs(v) >= 1e7)
        return formatAmplitude(v, 1.0);
    if (std::abs(v) < 1.0)
        return QString::number(v, 'g', 4);
    return formatAmplitude(v, 0.01);
}

QString ValueReadout::valueText(const Trace& trace, const SampleAt& at) {
    if (!trace.nanometres)
        return formatValue(at.value);
    // The factor belongs to the sample's segment: 10 nm at a calib of 0.5 are 20 counts.
    const double calib = trace.segments[at.segment].calib;
    return processingTexts().readoutNanometres.arg(formatValue(at.value),
                                                   formatValue(at.value / calib));
}

void ValueReadout::pointerMoved(QPointF pos) {
    const int t = m_view->traceAt(int(pos.y()));
    const PlotLayout layout = m_view->layout();
    if (t < 0 || pos.x() < layout.plot().left() || pos.x() > layout.plot().right()) {
        m_readout->clear();
        return;
    }
    const Trace& trace = m_view->traceSet()->traces[size_t(t)];
    const SampleAt at = nearestSample(trace, layout.timeAt(pos.x()));
    if (!at.found) {
        m_readout->clear();
        return;
    }
    m_readout->setText(processingTexts().readout.arg(
        formatUtc(at.time), trace.name(), QString::number(at.traceIndex), valueText(trace, at)));
}
