/*
 * Shows the figures of a selected span as a column of labels below a hint line. The constructor
 * builds the labels once; afterwards only their texts change. showSpan() empties the panel and
 * fills it from measureSpan(), while showHint() leaves the values as they are and brings the
 * enclosing dock forward.
 */
#include "vantler/MeasurementPanel.h"

#include "vantler/Measurement.h"
#include "vantler/ProcessingTexts.h"
#include "vantler/TimeAxis.h"
#include "vantler/ValueReadout.h"

#include <QDockWidget>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

MeasurementPanel::MeasurementPanel(QWidget* parent) : QWidget(parent), m_hint(new QLabel) {
    setObjectName(QStringLiteral("measurementPanel"));
    const ProcessingTexts& t = processingTexts();
    m_hint->setObjectName(QStringLiteral("analysisHint"));
    m_hint->setWordWrap(true);
    m_hint->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    auto* form = new QFormLayout;
    // Rows are matched to the Value enum by position alone, here and in m_values: a new value
    // needs its row at the same place, or the captions shift against the figures.
    const std::pair<const char*, QString> rows[Count] = {{"measureTrace", t.measureTrace},
                                                         {"measureFrom", t.measureFrom},
                                                         {"measureTo", t.measureTo},
                                                         {"measureDuration", t.measureDuration},
                                                         {"measureMin", t.measureMin},
                                                         {"measureMax", t.measureMax},
                                                         {"measurePeakToPeak", t.measurePeakToPeak},
                                                         {"measureMean", t.measureMean},
                                                         {"measureRms", t.measureRms}};
    // Room for a time in full from the start: the dock keeps the width it opened with.
    const int valueWidth = fontMetrics().horizontalAdvance(formatUtc(0.0) + QLatin1Char(' '));
    for (int i = 0; i < Count; ++i) {
        m_values[i] = new QLabel;
        m_values[i]->setMinimumWidth(valueWidth);
        m_values[i]->setObjectName(QLatin1String(rows[i].first));
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(rows[i].second, m_values[i]);
    }
    // Joining the panel's layout gives the labels their parent, so the panel owns and deletes
    // them.
    layout->addLayout(form);
    layout->addStretch(1);
}

void MeasurementPanel::showSpan(const Trace& trace, double from, double to) {
    // Needed because a span without samples returns early below: the rows from Max to Rms would
    // otherwise keep the previous span's figures. It also takes away a hint still showing.
    clear();
    const auto f = &ValueReadout::formatValue;
    m_values[TraceName]->setText(trace.name());
    m_values[From]->setText(formatUtc(from));
    m_values[To]->setText(formatUtc(to));
    m_values[Duration]->setText(processingTexts().seconds.arg(QString::number(to - from, 'f', 3)));
    const SpanStats s = measureSpan(trace, from, to);
    if (s.count == 0) {
        m_values[Min]->setText(processingTexts().noSamples);
        return;
    }
    m_values[Min]->setText(f(s.min));
    m_values[Max]->setText(f(s.max));
    m_values[PeakToPeak]->setText(f(s.peakToPeak()));
    m_values[Mean]->setText(f(s.mean));
    m_values[Rms]->setText(f(s.rms));
}

void MeasurementPanel::clear() {
    m_hint->clear();
    m_hint->hide();
    for (QLabel* value : m_values)
        value->clear();
}

void MeasurementPanel::showHint(const QString& hint) {
    m_hint->setText(hint);
    // When the parent is not a dock, the hint appears and nothing is raised.
    m_hint->show();
    // Where it is seen: the panel's dock open and in front.
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget())) {
        dock->show();
        dock->raise();
    }
}
