/*
 * Builds the form for choosing a trace's processing and turns its state into a ProcessingSpec.
 * Changes to the filter kind or the zero-phase box only enable or disable other controls; nothing
 * is asked for until Apply or Reset is clicked. Apply reads the controls through spec(), checks
 * the order of a band's corners and then emits the request, while Reset first restores the
 * defaults. The positions of the items in the two combo boxes carry meaning, because the code
 * reads indexes and not texts.
 */
#include "vantler/ProcessingPanel.h"

#include "vantler/ProcessingTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The decimals are set before the range because the spin box rounds its limits to the decimals it
// has: with the default two, 0.0001 would become 0 and a corner of 0 Hz could be entered. The box
// has no parent until the form layout adopts it.
QDoubleSpinBox* cornerBox(const char* name) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setDecimals(4);
    box->setRange(0.0001, 100000.0);
    return box;
}

} // namespace

ProcessingPanel::ProcessingPanel(QWidget* parent)
    : QWidget(parent), m_demean(new QCheckBox), m_detrend(new QCheckBox), m_kind(new QComboBox),
      m_low(cornerBox("lowCorner")), m_high(cornerBox("highCorner")), m_order(new QSpinBox),
      m_zeroPhase(new QCheckBox), m_fromZero(new QCheckBox), m_target(new QComboBox),
      m_problem(new QLabel), m_progress(new QProgressBar),
      m_bandOrder(processingTexts().bandOrder) {
    // processingTexts() returns by value; binding the result to a const reference keeps it alive
    // to the end of the constructor. Only the band-order text is needed later, so it alone is kept
    // in a member.
    const ProcessingTexts& t = processingTexts();
    setObjectName(QStringLiteral("processingPanel"));
    m_demean->setObjectName(QStringLiteral("demean"));
    m_demean->setText(t.removeMean);
    m_detrend->setObjectName(QStringLiteral("detrend"));
    m_detrend->setText(t.removeTrend);
    m_kind->setObjectName(QStringLiteral("filterKind"));
    // An item's index is cast straight to FilterSpec::Kind, so these must stand in the order of
    // that enum. Adding or moving a kind means changing both together.
    m_kind->addItems(
        {t.filterNone, t.filterHighPass, t.filterLowPass, t.filterBandPass, t.filterBandStop});
    m_order->setObjectName(QStringLiteral("filterOrder"));
    m_order->setRange(FilterSpec::kMinOrder, FilterSpec::kMaxOrder);
    m_zeroPhase->setObjectName(QStringLiteral("zeroPhase"));
    m_zeroPhase->setText(t.zeroPhaseBox);
    m_fromZero->setObjectName(QStringLiteral("fromZero"));
    m_fromZero->setText(t.fromZeroBox);
    m_target->setObjectName(QStringLiteral("applyTo"));
    // Index 0 must stay the choice for all traces: requestApply() tests for it and resetControls()
    // selects it.
    m_target->addItems({t.allTraces, t.pickedTrace});
    m_problem->setObjectName(QStringLiteral("processingProblem"));
    m_problem->setWordWrap(true);
    m_progress->setObjectName(QStringLiteral("processingProgress"));
    m_progress->setRange(0, 100);
    m_progress->hide();
    auto* apply = new QPushButton(t.apply);
    apply->setObjectName(QStringLiteral("applyProcessing"));
    auto* reset = new QPushButton(t.reset);
    reset->setObjectName(QStringLiteral("resetProcessing"));

    auto* form = new QFormLayout(this);
    form->addRow(m_demean);
    form->addRow(m_detrend);
    form->addRow(t.filter, m_kind);
    form->addRow(t.lowCorner, m_low);
    form->addRow(t.highCorner, m_high);
    form->addRow(t.order, m_order);
    form->addRow(m_zeroPhase);
    form->addRow(m_fromZero);
    form->addRow(t.applyTo, m_target);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    form->addRow(buttons);
    form->addRow(m_problem);
    form->addRow(m_progress);

    // Connected after the items are added, so filling the combo box does not call updateEnabled()
    // while the form is still being built.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ProcessingPanel::updateEnabled);
    connect(m_zeroPhase, &QCheckBox::toggled, this, &ProcessingPanel::updateEnabled);
    connect(apply, &QPushButton::clicked, this, &ProcessingPanel::requestApply);
    connect(reset, &QPushButton::clicked, this, [this] {
        resetControls();
        emit resetRequested();
    });
    resetControls();
}

void ProcessingPanel::resetControls() {
    m_demean->setChecked(false);
    m_detrend->setChecked(false);
    m_kind->setCurrentIndex(FilterSpec::None);
    m_low->setValue(1.0);
    m_high->setValue(5.0);
    m_order->setValue(4);
    m_zeroPhase->setChecked(false);
    m_fromZero->setChecked(false);
    m_target->setCurrentIndex(0);
    m_problem->clear();
    // Called outright because the setters above emit nothing when a value does not change, as with
    // an index already selected when the panel opens.
    updateEnabled();
}

ProcessingSpec ProcessingPanel::spec() const {
    ProcessingSpec s;
    s.demean = m_demean->isChecked();
    s.detrend = m_detrend->isChecked();
    s.filter.kind = FilterSpec::Kind(m_kind->currentIndex());
    // A corner the kind does not use keeps FilterSpec's own default, so a number left in a
    // disabled box does not get into the spec.
    if (s.filter.hasLow())
        s.filter.low = m_low->value();
    if (s.filter.hasHigh())
        s.filter.high = m_high->value();
    s.filter.order = m_order->value();
    s.filter.zeroPhase = m_zeroPhase->isChecked();
    // The box keeps its tick while disabled, so it counts only together with zero-phase.
    s.filter.fromZero = s.filter.zeroPhase && m_fromZero->isChecked();
    return s;
}

void ProcessingPanel::showProgress(int percent) {
    // A negative percent hides the bar and leaves its value alone; this matches the -1 that
    // ProcessingRunner::progress gives at the end of a run.
    m_progress->setVisible(percent >= 0);
    if (percent >= 0)
        m_progress->setValue(percent);
}

void ProcessingPanel::updateEnabled() {
    // A throwaway FilterSpec answers which corners the kind has, so the boxes enabled here are the
    // same ones spec() reads.
    FilterSpec f;
    f.kind = FilterSpec::Kind(m_kind->currentIndex());
    m_low->setEnabled(f.hasLow());
    m_high->setEnabled(f.hasHigh());
    m_order->setEnabled(f.kind != FilterSpec::None);
    m_zeroPhase->setEnabled(f.kind != FilterSpec::None);
    m_fromZero->setEnabled(f.kind != FilterSpec::None && m_zeroPhase->isChecked());
}

void ProcessingPanel::requestApply() {
    const ProcessingSpec s = spec();
    // Only kinds with two corners are compared. Low 5 with high 5 is refused like low 6 with high
    // 5: the problem is shown and no request goes out.
    if (s.filter.hasLow() && s.filter.hasHigh() && !(s.filter.low < s.filter.high)) {
        m_problem->setText(m_bandOrder);
        return;
    }
    m_problem->clear();
    emit applyRequested(s, m_target->currentIndex() == 0);
}
