/*
 * Runs processTraceSet() on a worker thread and hands its result back in the runner's own thread.
 * Changes to the source, specs or units are stored first and then lead to start(), which takes a
 * snapshot for the worker. At most one worker exists at a time: a change during a run sets
 * m_again, and workerFinished() then starts over with the latest state. A generation number tells
 * whether the source is still the one the run began with.
 */
#include "vantler/ProcessingRunner.h"

#include <QThread>
#include <QTimer>

namespace {

// How often the progress of a run is reported.
constexpr int kProgressMs = 100;

} // namespace

ProcessingRunner::ProcessingRunner(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(kProgressMs);
    connect(m_timer, &QTimer::timeout, this, &ProcessingRunner::reportProgress);
}

ProcessingRunner::~ProcessingRunner() {
    // Blocks until the run has ended; nothing here can cut a run short.
    if (m_worker)
        m_worker->wait();
}

void ProcessingRunner::setSource(std::shared_ptr<const TraceSet> source) {
    m_source = std::move(source);
    m_specs.assign(m_source ? m_source->traces.size() : 0, ProcessingSpec());
    // Drops a rerun asked for the old source. This also keeps start(), which dereferences
    // m_source, from being reached by way of m_again when the new source is null.
    m_again = false;
    ++m_generation;
    // In counts a fresh source has nothing to be done to it, so no run is started and processed()
    // is not emitted for it.
    if (m_source && m_units != Units::Counts)
        start();
}

void ProcessingRunner::setUnits(Units units) {
    // Kept even without a source; setSource() starts a run for it later.
    m_units = units;
    if (m_source)
        start();
}

void ProcessingRunner::apply(const ProcessingSpec& spec, int trace) {
    if (!m_source)
        return;
    if (trace < 0)
        m_specs.assign(m_specs.size(), spec);
    else if (size_t(trace) < m_specs.size())
        m_specs[size_t(trace)] = spec;
    start();
}

void ProcessingRunner::reset() {
    if (!m_source)
        return;
    m_specs.assign(m_specs.size(), ProcessingSpec());
    start();
}

std::vector<ProcessingSpec> ProcessingRunner::specsToRun() const {
    std::vector<ProcessingSpec> specs = m_specs;
    for (ProcessingSpec& spec : specs)
        spec.units = m_units;
    return specs;
}

void ProcessingRunner::start() {
    // A flag is enough, not a queue: three changes during one run lead to a single rerun, which
    // reads the specs as they stand by then.
    if (m_worker) {
        m_again = true;
        return;
    }
    m_runGeneration = m_generation;
    std::vector<ProcessingSpec> specs = specsToRun();
    m_progress = std::make_shared<ProcessingProgress>();
    // Set before the thread starts and not changed afterwards, so it needs no atomic, unlike done.
    m_progress->total = samplesToProcess(*m_source, specs);
    m_result = std::make_shared<WorkerResult<std::shared_ptr<TraceSet>>>();
    // The worker gets its own copies of everything it reads and fills only its holders.
    m_worker = QThread::create(
        [source = m_source, specs = std::move(specs), progress = m_progress, result = m_result] {
            result->set(processTraceSet(*source, specs, progress.get()));
        });
    // The signal comes from the worker thread and the runner lives in another, so Qt queues the
    // call. The members are therefore touched in the runner's thread only, and busy() stays true
    // until the slot has run.
    connect(m_worker, &QThread::finished, this, &ProcessingRunner::workerFinished);
    m_timer->start();
    emit progress(0);
    m_worker->start();
}

void ProcessingRunner::reportProgress() {
    const int64_t total = m_progress->total;
    // Multiplied before dividing, as integer division would otherwise give 0 until the end: 250 of
    // 1000 samples gives 25. A run with no samples reports 0 instead of dividing by zero.
    emit progress(total > 0 ? int(m_progress->done.load() * 100 / total) : 0);
}

void ProcessingRunner::workerFinished() {
    m_worker->deleteLater();
    // Must be null before the start() below, which would otherwise take the run for still going
    // and only set m_again.
    m_worker = nullptr;
    m_timer->stop();
    // A run whose source was replaced meanwhile is not delivered.
    const bool current = m_runGeneration == m_generation;
    std::shared_ptr<TraceSet> result = m_result->take();
    m_result.reset();
    // The result just taken is dropped here, since the specs, units or source have changed since
    // it was begun. No -1 is emitted either, so the progress goes on from 0 with the new run.
    if (m_again) {
        m_again = false;
        start();
        return;
    }
    // Emitted for a run that is not delivered too, so that listeners learn it has ended.
    emit progress(-1);
    if (current)
        emit processed(std::move(result));
}
