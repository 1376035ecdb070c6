// The live session's thread: list, select, connect, receive, reconnect, until stopped.
#include "live/LiveSession.h"

#include "connect/ConnectAttempts.h"
#include "live/LiveDelivery.h"
#include "live/LiveSelection.h"
#include "util/util.h"

#include <cerrno>
#include <chrono>
#include <climits>

namespace {

std::string errorText(int error) {
    return utilErrorText(error);
}

// The refusal of the last request, in words.
std::string refusalText() {
    const uint32_t alert = isiLastRefusal();
    return "the server refused the request: alert " + std::to_string(alert) + " (" +
           iacpAlertString(alert) + ")";
}

// One run of a session, on its thread.
class LiveRun {
public:
    // Keeps a reference to options and puts this into the sleeper below, so the options must
    // outlive the run and the object must stay where it was built; LiveSession::run meets both
    // with a temporary over its own members.
    LiveRun(const LiveOptions& options, LiveSink* sink, std::atomic<int>* stop)
        : m_options(options), m_sink(sink), m_stop(stop), m_delivery(options, sink) {
        m_params = options.isi;
        m_params.port = options.port;
        m_params.cancel = stop;
        if (options.connectAttempts > 0)
            m_params.attributes.retry = 0; // one attempt per connection, counted here
        // Copied before m_params.sleeper is replaced, so the caller's own hook still does the
        // waiting when one was given.
        const SleepHook outer = options.isi.sleeper;
        // A pause of the client before a reconnect: the link is down, and the packets after
        // it answer the request sent again.
        m_params.sleeper = [this, outer](unsigned long ms) {
            report(LiveState::Reconnecting, "");
            m_delivery.newAnswer();
            if (outer)
                outer(ms);
            else
                sleepMsecUnless(ms, m_stop);
        };
    }

    void run();

private:
    bool stopped() const { return m_stop->load() != 0; }
    void report(LiveState state, const std::string& message);
    // The streams to follow, from the server's state-of-health list; empty with m_failure.
    std::vector<LiveTarget> select();
    // Opens the connection with the request; null with m_failure.
    IsiConnection* open(const ISI_DATA_REQUEST* request);
    // Runs fn (a connection attempt, false with errno) within the attempt bounds.
    bool attempt(const std::function<bool()>& fn);
    // Reads packets until stopped or the attempts are spent.
    void receive(IsiConnection* conn);
    // After a failed read: true when another read is to be tried.
    bool afterFailure(int error, int* failures, int* refusals);
    bool worthRetrying(int error, int refusals) const;

    const LiveOptions& m_options;
    LiveSink* m_sink;
    std::atomic<int>* m_stop;
    IsiConnectionParams m_params;
    LiveDelivery m_delivery;
    // Means nothing until m_reported is set; report() checks both, so even a first report of Ended
    // would reach the sink.
    LiveState m_state = LiveState::Ended;
    bool m_reported = false;
    // The latest reason for giving up; run() hands it to the sink with Failed and drops it after a
    // stop.
    std::string m_failure;
};

// Passes on changes of state only. A repeated state is dropped along with its message: three
// failed reads in a row give one Reconnecting, with the first error's text.
void LiveRun::report(LiveState state, const std::string& message) {
    if (m_reported && state == m_state)
        return;
    m_reported = true;
    m_state = state;
    m_sink->state(state, message);
}

// The refusal limit counts only when connectAttempts is 0. With refusalAttempts 3, the first and
// second refusals may be retried and the third ends the attempts.
bool LiveRun::worthRetrying(int error, int refusals) const {
    return isiWorthRetrying(error, m_params.attributes) &&
           (m_options.connectAttempts > 0 || refusals < m_options.refusalAttempts);
}

bool LiveRun::attempt(const std::function<bool()>& fn) {
    // INT_MAX stands in for "without end"; worthRetrying and the stop flag then end the loop.
    const int bound = m_options.connectAttempts > 0 ? m_options.connectAttempts : INT_MAX;
    int error = 0;
    int refusals = 0;
    const bool ok = connectWithAttempts(
        bound,
        [&] {
            // Once stop is set, fn is not called again; ECANCELED replaces whatever errno an
            // earlier attempt left.
            if (stopped()) {
                error = ECANCELED;
                return false;
            }
            const bool done = fn();
            // Saved at once, before another call can change errno; the retry test and the failure
            // text below both read this copy.
            error = errno;
            if (!done && error == ISI_EREFUSED)
                ++refusals;
            return done;
        },
        [&] { return worthRetrying(error, refusals); },
        [&](int) { return static_cast<unsigned long>(m_params.attributes.retryDelay); }, m_stop,
        m_options.isi.attributes.sleeper);
    if (!ok)
        m_failure = error == ISI_EREFUSED
                        ? refusalText()
                        : "no connection to " + m_options.host + ":" +
                              std::to_string(m_options.port) + ": " + errorText(error);
    return ok;
}

std::vector<LiveTarget> LiveRun::select() {
    IsiEntryArray* list = nullptr;
    if (!attempt([&] {
            list = isiGetSohList(m_options.host.c_str(), &m_params);
            return list != nullptr;
        }))
        return {};
    const auto* entries = static_cast<const IsiSohEntry*>(list->entries);
    std::vector<LiveTarget> targets = liveSelectStreams(entries, list->count, m_options.selectors);
    // Freed only after the selection, since entries points into the list.
    isiFreeEntryArray(list);
    // Reached only when the list was fetched, so this text never replaces the connection failure
    // set by attempt().
    if (targets.empty())
        m_failure = "no stream of the server matches the selectors";
    return targets;
}

IsiConnection* LiveRun::open(const ISI_DATA_REQUEST* request) {
    IsiConnection* conn = nullptr;
    attempt([&] {
        conn = isiInitiateDataRequest(m_options.host.c_str(), &m_params, request);
        return conn != nullptr;
    });
    return conn;
}

bool LiveRun::afterFailure(int error, int* failures, int* refusals) {
    // Comes first so that a read cut short by stop() is neither counted as a failure nor reported
    // as a reconnect.
    if (stopped())
        return false;
    if (error == EBADMSG || error == ENOTSUP)
        return true; // a packet that could not be decoded; the link stays up
    ++*failures;
    if (error == ISI_EREFUSED)
        ++*refusals;
    report(LiveState::Reconnecting, errorText(error));
    m_delivery.newAnswer();
    const bool bounded = m_options.connectAttempts > 0;
    // With connectAttempts 2, the first failure pauses and reads again; the second makes *failures
    // 2 and ends the session.
    if ((bounded && *failures >= m_options.connectAttempts) || !worthRetrying(error, *refusals)) {
        m_failure = error == ISI_EREFUSED ? refusalText() : "the link is lost: " + errorText(error);
        return false;
    }
    return sleepMsecUnless(m_params.attributes.retryDelay, m_stop,
                           m_options.isi.attributes.sleeper);
}

void LiveRun::receive(IsiConnection* conn) {
    int failures = 0;
    int refusals = 0;
    for (;;) {
        // Preset to an error, so a read that leaves status untouched goes to afterFailure and is
        // not taken for a packet.
        int status = ISI_READ_ERROR;
        const IsiGenericTs* ts = isiReadGenericTS(conn, &status);
        // Taken before the clock hook runs, which may change errno.
        const int error = errno;
        const double received =
            m_options.receivedClock ? m_options.receivedClock() : liveSteadySeconds();
        // A packet that arrives together with the stop is dropped, not delivered.
        if (stopped())
            return;
        if (status == ISI_READ_PACKET) {
            // Only failures in a row count: with connectAttempts 3, two failures, a packet and two
            // more failures keep the session going.
            failures = 0;
            refusals = 0;
            report(LiveState::Receiving, "");
            // A refused packet moves no resume point of the client either: a reconnect asks
            // again from right after the last packet taken.
            if (m_delivery.deliver(*ts, received) == LiveDelivery::Verdict::Refused)
                isiRefusePacket(conn);
        } else if (status == ISI_READ_COMPLETE) {
            // An end of data is not retried; unless stopped, run() reports it as Failed.
            m_failure = "the server ended the data";
            return;
        } else if (!afterFailure(error, &failures, &refusals)) {
            return;
        }
    }
}

void LiveRun::run() {
    report(LiveState::Connecting, "");
    const std::vector<LiveTarget> targets = select();
    if (!targets.empty()) {
        ISI_DATA_REQUEST* request = liveRequest(targets, m_options);
        IsiConnection* conn = request != nullptr ? open(request) : nullptr;
        // errno is still that of liveRequest here, because open() is skipped for a null request.
        if (request == nullptr)
            m_failure = errorText(errno);
        isiFreeDataRequest(request);
        if (conn != nullptr) {
            report(LiveState::Receiving, "");
            receive(conn);
            isiCloseConnection(conn);
        }
    }
    // A stop wins over any failure noted on the way, so a cancelled connection ends as Ended
    // without a message.
    if (stopped())
        report(LiveState::Ended, "");
    else
        report(LiveState::Failed, m_failure);
}

} // namespace

// The clock's zero point is arbitrary: only differences between two readings mean anything.
double liveSteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LiveOptions::LiveOptions() : wallClock(utilCurrentTime), receivedClock(liveSteadySeconds) {
    isiInitConnectionParams(&isi);
}

LiveSession::LiveSession(LiveOptions options, LiveSink* sink)
    : m_options(std::move(options)), m_sink(sink) {}

// The thread uses this object's options, stop flag and sink pointer, so it must finish first.
// Never destroy the session from a sink callback: that runs on the session's thread, which cannot
// join itself.
LiveSession::~LiveSession() {
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

// Works once per object: the thread stays joinable after its run ends, so a later call does
// nothing.
void LiveSession::start() {
    if (m_thread.joinable())
        return;
    // Set before the thread exists; set afterwards, it could overwrite the false a short run has
    // already stored.
    m_running = true;
    m_thread = std::thread(&LiveSession::run, this);
}

// Only raises the flag and does not wait. Nothing clears it, so a session stopped before start()
// ends without connecting.
void LiveSession::stop() {
    m_stop = 1;
}

bool LiveSession::running() const {
    return m_running.load();
}

void LiveSession::run() {
    LiveRun(m_options, m_sink, &m_stop).run();
    // Cleared after the last state report, so running() is still true inside the sink's Ended or
    // Failed callback.
    m_running = false;
}
