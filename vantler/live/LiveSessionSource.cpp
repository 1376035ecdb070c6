// A live source over a live session with an ISI server.
#include "live/LiveSession.h"
#include "vantler/live/LiveSource.h"

namespace {

class SessionSource : public LiveSource {
public:
    explicit SessionSource(LiveOptions options) : m_options(std::move(options)) {}
    ~SessionSource() override { stop(); }

    void start(LiveSink* sink) override {
        stop();
        m_session = std::make_unique<LiveSession>(m_options, sink);
        m_session->start();
    }
    // The session's destructor joins its thread: after this the sink is no longer called.
    void stop() override {
        if (m_session)
            m_session->stop();
        m_session.reset();
    }

private:
    LiveOptions m_options;
    std::unique_ptr<LiveSession> m_session;
};

} // namespace

std::unique_ptr<LiveSource> makeSessionSource(const LiveTarget& target) {
    LiveOptions options;
    options.host = target.host;
    options.port = target.port;
    options.selectors = target.selectors;
    options.backSeconds = target.backSeconds;
    options.futureTolerance = target.futureTolerance;
    return std::make_unique<SessionSource>(std::move(options));
}
