#ifndef PARVANE_VANTLER_PROCESSINGRUNNER_H
#define PARVANE_VANTLER_PROCESSINGRUNNER_H

#include "util/WorkerResult.h"
#include "vantler/Processing.h"

#include <QObject>

#include <memory>
#include <vector>

class QThread;
class QTimer;

// Keeps the traces as read and what is to be done to each, and processes a copy on a worker
// thread whenever that changes; the files and the traces as read are never changed. A change
// made while a run is going starts one more run when it ends, and only the last is delivered.
class ProcessingRunner : public QObject {
    Q_OBJECT

public:
    explicit ProcessingRunner(QObject* parent = nullptr);
    ~ProcessingRunner() override;

    // New traces as read, with nothing done to them (a run going on is not delivered).
    void setSource(std::shared_ptr<const TraceSet> source);
    // Processes every trace (trace < 0) or trace alone as spec says, replacing what was set.
    void apply(const ProcessingSpec& spec, int trace);
    // Back to the traces as read (in the units chosen).
    void reset();
    // Shows every trace in units from now on, whatever else is done to it.
    void setUnits(Units units);
    Units units() const { return m_units; }
    const std::vector<ProcessingSpec>& specs() const { return m_specs; }
    // The traces as read (null before any), and what a run does to each: specs() in the units
    // chosen.
    const std::shared_ptr<const TraceSet>& source() const { return m_source; }
    std::vector<ProcessingSpec> specsToRun() const;
    bool busy() const { return m_worker != nullptr; }

signals:
    // The traces processed as the specs now say, with the messages of that run.
    void processed(std::shared_ptr<TraceSet> result);
    // Percent done of the run going on; -1 when it has ended.
    void progress(int percent);

private:
    void start();
    void workerFinished();
    void reportProgress();

    std::shared_ptr<const TraceSet> m_source;
    std::vector<ProcessingSpec> m_specs; // with units Counts; m_units is set on a run's copy
    Units m_units = Units::Counts;
    bool m_again = false;
    int m_generation = 0;    // counts the sources set
    int m_runGeneration = 0; // of the source of the run going on
    QThread* m_worker = nullptr;
    QTimer* m_timer;
    // Handed to the worker; it fills them, the runner reads them.
    std::shared_ptr<ProcessingProgress> m_progress;
    std::shared_ptr<WorkerResult<std::shared_ptr<TraceSet>>> m_result;
};

#endif
