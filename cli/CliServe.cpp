// parvane-cli serve: follows the streams of NRTS servers through live sessions, cuts them into
// 512-byte Steim-2 records, keeps the newest in a ring on disk and serves them to SeedLink
// clients, and with --datalink feeds them to a DataLink ring server.
#include "catalogue/CNRTSINFO.h"
#include "cli/CliArchiveOptions.h"
#include "cli/CliArchiveStreams.h"
#include "cli/CliCatalogueLoad.h"
#include "cli/CliCommands.h"
#include "cli/CliSession.h"
#include "cli/FollowPreparation.h"
#include "cli/LiveFanout.h"
#include "cli/ServeFeed.h"
#include "cli/ServeSources.h"
#include "config/AppConfig.h"
#include "config/CommandLineTexts.h"
#include "live/LiveSession.h"
#include "output/SdsArchiveLock.h"
#include "seedlink/seedlink.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

const char* const SERVE_COMMAND = "serve";

// Only marked for translation here; runServeCommand passes it to cliPrintHelp with the same
// context name, "CliServe", which must stay equal in both places.
const char* const SERVE_USAGE = QT_TRANSLATE_NOOP(
    "CliServe",
    "Usage: parvane-cli serve [--listen [ADDR:]PORT]\n"
    "                         (--servers FILE |\n"
    "                          --host HOST[:PORT] --channel [NET.]STA.CHA[.LOC] ...)\n"
    "                         [--network NN] [--archive ROOT] [--ring DIR] [--ring-size SIZE]\n"
    "                         [--flush SECONDS]\n"
    "                         [--datalink HOST:PORT] [--connect-attempts N]\n"
    "                         [--connect-timeout SECONDS] [--quiet | --verbose]\n"
    "Follows the channels of ISI servers as their data are recorded, cuts them into 512-byte\n"
    "Steim-2 miniSEED records and serves them over SeedLink 3.1 to any number of clients\n"
    "(SeisComP, ObsPy, slinktool, libslink ...), until SIGINT or SIGTERM. The newest records\n"
    "of each station stay in a ring on disk with their sequence numbers, so that a client that\n"
    "comes back with the number and time of the last packet it had goes on with the next one,\n"
    "also after the server was restarted; each channel goes on right after the last sample\n"
    "the ring holds. SIGHUP reads the servers file again: servers no longer listed are left,\n"
    "new ones followed, the others go on untouched. A client that falls too far behind is\n"
    "dropped (it says why in the log). With --archive it also keeps an SDS archive of the\n"
    "channels as follow does: the same lock (ROOT/.parvane-sync.lock), each channel going on\n"
    "after the last sample the archive's index holds, the same day files and index updates\n"
    "(records written at least every --flush seconds); each sample goes once into the ring\n"
    "and once into the archive.\n"
    "\n"
    "  --listen [ADDR:]PORT  where clients connect (default 127.0.0.1:18000; 0.0.0.0:18000\n"
    "                        for every address, PORT 0 for a free one)\n"
    "  --servers FILE        one server a line: host[:port] protocol network selectors...\n"
    "                        (protocol isi; '#' starts a comment)\n"
    "  --host HOST[:PORT], --port P\n"
    "                        one ISI server instead, as for fetch\n"
    "  --channel [NET.]STA.CHA[.LOC]\n"
    "                        its channels, as for fetch (wildcards allowed)\n"
    "  --network NN          the network code of its records (default XX)\n"
    "  --archive ROOT        also keep the SDS archive there (its database ROOT/archive.sqlite)\n"
    "  --ring DIR            the ring's folder (default ROOT/.parvane-ring with --archive, else\n"
    "                        $XDG_STATE_HOME/parvane/ring or ~/.local/state/parvane/ring)\n"
    "  --ring-size SIZE      bytes the ring may take: N, NK, NM or NG (default 1G)\n"
    "  --flush SECONDS       the longest time a received sample waits for its record to be\n"
    "                        full: the record is then finished short and served (default 10,\n"
    "                        0.1 to 86400)\n"
    "  --datalink HOST:PORT  also send every record to a DataLink server (ringserver), each\n"
    "                        until it is acknowledged\n"
    "  --connect-attempts N  give up loading a server's catalogue after N failed connection\n"
    "                        attempts (default 3); the live data are asked for again without\n"
    "                        end\n"
    "\n"
    "Exit status: 0 ended by SIGINT or SIGTERM, 1 none of the channels on the server, 2 an\n"
    "error (bad arguments, the port or the ring in use, a record that cannot be stored, another\n"
    "command holds the archive, a database that cannot be used).\n"
    "\n"
    "Examples:\n"
    "  parvane-nrts-sim --live --isi-port 39136 &\n"
    "  parvane-cli serve --host 127.0.0.1 --channel 'PAR1.*' --ring-size 64M\n"
    "  slinktool -Q 127.0.0.1:18000\n");

// The longest pause of the main loop in serve(), which shortens it for small flush intervals.
constexpr double kServeTickSeconds = 0.2;
constexpr double kServeFlushSeconds = 10;

// The checked command line. Serving keeps a reference to it, so it must outlive the sources that
// run. With a servers file, sources holds the list as first read; a reload reads into a list of
// its own.
struct ServeRequest {
    CliVerbosity verbosity = CliVerbosity::Normal;
    CliServer defaults;  // connect attempts and time-out of every server
    QString serversFile; // empty: the one source below
    std::vector<ServeSource> sources;
    std::string listenHost = "127.0.0.1";
    int listenPort = SL_DEFAULT_PORT;
    QString ringFolder;
    QString archiveRoot; // empty: no archive kept
    QString archiveDatabase;
    uint64_t ringBytes = 1ull << 30;
    double flushSeconds = kServeFlushSeconds;
    std::string datalinkHost;
    int datalinkPort = 0;
};

std::vector<CliOption> serveOptions() {
    std::vector<CliOption> table = cliServerOptions();
    table.insert(table.end(), {{"--listen", true, false},
                               {"--servers", true, false},
                               {"--channel", true, true},
                               {"--network", true, false},
                               {"--ring", true, false},
                               {"--archive", true, false},
                               {"--ring-size", true, false},
                               {"--flush", true, false},
                               {"--datalink", true, false}});
    return table;
}

// "[ADDR:]PORT" or "HOST:PORT" (needHost): false when it is neither.
bool readAddress(const QString& text, bool needHost, std::string* host, int* port) {
    // The last colon separates the port. Without one the index is -1, so mid(0) takes the whole
    // text as the port; with ":18000" the index is 0 and *host keeps the default it came with.
    const int colon = int(text.lastIndexOf(':'));
    if (needHost && colon <= 0)
        return false;
    bool ok = false;
    *port = text.mid(colon + 1).toInt(&ok);
    if (colon > 0)
        *host = text.left(colon).toStdString();
    // PORT 0 passes for --listen, where it asks for a free port, but not for an address to connect
    // to. *host and *port may already be changed when this is false, so the caller has to drop the
    // request.
    return ok && *port >= (needHost ? 1 : 0) && *port <= 65535;
}

// N, NK, NM or NG (powers of 1024).
bool readSize(const QString& text, uint64_t* bytes) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,12})([KMG]?)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const QString unit = m.captured(2).toUpper();
    // A shift by 10, 20 or 30 bits multiplies by the power of 1024: "64M" gives 64 << 20 =
    // 67108864 bytes, and a plain number is shifted by 0.
    const int shift = unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : 0;
    *bytes = m.captured(1).toULongLong() << shift;
    return true;
}

// An XDG_STATE_HOME that is set but empty counts as unset.
QString defaultRingFolder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = !state.isEmpty() ? state : QDir::homePath() + "/.local/state";
    return base + "/parvane/ring";
}

// The one source of --host and --channel.
bool readHostSource(const QMap<QString, QStringList>& values, ServeRequest* request,
                    QString* error) {
    // Built apart from the request and stored there after every check has passed. The source's key
    // is not set here, which does no harm: it is the only source, and reload() does nothing
    // without a servers file.
    ServeSource source;
    if (!readCliServer(values, &source.server, error) ||
        !parseCliChannels(values.value(QStringLiteral("--channel")), &source.selectors, error))
        return false;
    if (source.server.protocol != 0) {
        *error = QCoreApplication::translate("CliServe",
                                             "an XFER server is not offered live; serve needs ISI");
        return false;
    }
    if (source.selectors.empty()) {
        *error = QCoreApplication::translate("CliServe", "--channel is required with --host");
        return false;
    }
    // Upper case comes before the check, so "fr" is accepted and becomes "FR".
    source.network = values.value(QStringLiteral("--network"), {"XX"}).first().toUpper().toLatin1();
    if (!QRegularExpression(QStringLiteral("^[A-Z0-9]{1,2}$"))
             .match(QString::fromLatin1(source.network))
             .hasMatch()) {
        *error = QCoreApplication::translate("CliServe",
                                             "--network must be one or two letters or digits");
        return false;
    }
    request->sources = {source};
    return true;
}

// Fills the request in steps and stops at the first fault with *error set. The request may then be
// half filled, so the caller must not use it after false.
bool readServeRequest(const QStringList& args, ServeRequest* request, QString* error) {
    QMap<QString, QStringList> values;
    if (!parseCliOptions(args, serveOptions(), &values, error) ||
        !readCliVerbosity(values, &request->verbosity, error))
        return false;
    // The connection bounds, read as for a server of the command line.
    QMap<QString, QStringList> bounds = values;
    bounds[QStringLiteral("--host")] = QStringList{QStringLiteral("localhost")};
    bounds.remove(QStringLiteral("--port"));
    if (!readCliServer(bounds, &request->defaults, error))
        return false;
    request->serversFile = values.value(QStringLiteral("--servers")).value(0);
    const bool host = values.contains(QStringLiteral("--host"));
    // Equal means both or neither were given: with --host alone this compares true with false and
    // goes on, with neither it compares false with false and fails.
    if (host == !request->serversFile.isEmpty()) {
        *error = QCoreApplication::translate("CliServe",
                                             "give either --servers or --host with --channel");
        return false;
    }
    // In a servers file each line has its own network and selectors, so these options would have
    // nothing to apply to.
    if (!request->serversFile.isEmpty() && (values.contains(QStringLiteral("--channel")) ||
                                            values.contains(QStringLiteral("--network")))) {
        *error = QCoreApplication::translate(
            "CliServe", "--channel and --network go with --host, not --servers");
        return false;
    }
    if (host ? !readHostSource(values, request, error)
             : !readServeSources(request->serversFile, request->defaults, &request->sources, error))
        return false;
    const QString listen = values.value(QStringLiteral("--listen")).value(0);
    if (!listen.isEmpty() &&
        !readAddress(listen, false, &request->listenHost, &request->listenPort)) {
        *error =
            QCoreApplication::translate("CliServe", "bad address '%1' for --listen ([ADDR:]PORT)")
                .arg(listen);
        return false;
    }
    const QString size = values.value(QStringLiteral("--ring-size")).value(0);
    // The lower bound is 1 << 20 = 1048576 bytes, so "1024K" passes and "1023K" fails. Without the
    // option the default of 1 GiB stands.
    if (!size.isEmpty() &&
        (!readSize(size, &request->ringBytes) || request->ringBytes < (1 << 20))) {
        *error = QCoreApplication::translate(
            "CliServe", "--ring-size must be a size of at least 1M (N, NK, NM or NG)");
        return false;
    }
    const QString flush = values.value(QStringLiteral("--flush")).value(0);
    // Starts true so that the default interval passes the check below when --flush is absent.
    bool ok = true;
    if (!flush.isEmpty())
        request->flushSeconds = flush.toDouble(&ok);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!ok || !(request->flushSeconds >= 0.1 && request->flushSeconds <= 86400)) {
        *error = QCoreApplication::translate(
            "CliServe", "--flush must be a number of seconds from 0.1 to 86400");
        return false;
    }
    const QString archive = values.value(QStringLiteral("--archive")).value(0);
    if (!archive.isEmpty()) {
        // Made absolute before the database and the default ring folder are derived from it.
        request->archiveRoot = QDir(archive).absolutePath();
        request->archiveDatabase = cliArchiveDatabase(values, request->archiveRoot);
    }
    const QString ring = archive.isEmpty()
                             ? defaultRingFolder()
                             : request->archiveRoot + QStringLiteral("/.parvane-ring");
    // An explicit --ring wins over both defaults; a relative one is taken from the working
    // directory.
    request->ringFolder =
        QDir(values.value(QStringLiteral("--ring"), {ring}).first()).absolutePath();
    const QString datalink = values.value(QStringLiteral("--datalink")).value(0);
    if (!datalink.isEmpty() &&
        !readAddress(datalink, true, &request->datalinkHost, &request->datalinkPort)) {
        *error =
            QCoreApplication::translate("CliServe", "bad address '%1' for --datalink (HOST:PORT)")
                .arg(datalink);
        return false;
    }
    return true;
}

// What a source keeps of the archive: its own connection to the database (each session writes
// on its own thread), the index feed and the writer of its streams, and the sink that hands the
// session's samples to both the ring and the archive.
struct SourceArchive {
    // The order of the members matters: each one below uses pointers to those above, and
    // destruction runs from the last to the first, so the fanout goes before the writer, the
    // writer before the index feed, and that before the database connection.
    ArchiveBooks books;
    std::unique_ptr<ArchiveIndexFeed> index;
    std::unique_ptr<FollowArchive> archive;
    std::unique_ptr<LiveFanout> fanout;
};

// A server followed: its live session and the feeds its samples go to.
struct RunningSource {
    // The session is declared last so that it is destroyed first, while the sinks it writes to
    // still exist. The archive comes after the feed because its fanout points to the feed.
    std::unique_ptr<ServeFeed> feed;
    std::unique_ptr<SourceArchive> archive; // null without --archive
    std::unique_ptr<LiveSession> session;
};

// Sets up the archive of a source's targets (the streams the ring takes, and where it holds
// each up to) and has the session resume each at the earlier of the ring's and the archive's
// ends; false after a failure of the database was said.
bool keepArchive(const ServeRequest& request, const ServeSource& source,
                 std::vector<FollowTarget>& targets, RunningSource* running, LiveOptions* options) {
    // Held locally until everything has worked; on an early return it is freed and the source is
    // left without an archive.
    auto kept = std::make_unique<SourceArchive>();
    if (!openArchiveBooks(SERVE_COMMAND, request.archiveRoot, request.archiveDatabase, false,
                          &kept->books))
        return false;
    kept->index = std::make_unique<ArchiveIndexFeed>(kept->books.index.get());
    kept->archive = std::make_unique<FollowArchive>(request.archiveRoot, source.network,
                                                    MiniSeedFormat{}, kept->index.get());
    // A separate set of options, because the archive's resume times must be merged with the ring's
    // times already in *options and not replace them.
    LiveOptions archived;
    if (!prepareFollowTargets(SERVE_COMMAND, request.archiveRoot, &kept->books, targets,
                              kept->archive.get(), &archived))
        return false;
    kept->fanout = std::make_unique<LiveFanout>(running->feed.get(), kept->archive.get());
    options->intervals = archived.intervals;
    // In the fanout, 0 stands for the ring's feed and 1 for the archive, in the order of the
    // constructor's arguments.
    for (const auto& [live, last] : options->resumeAfter)
        kept->fanout->holds(0, live, last);
    // Streams the archive holds nothing of begin where the ring ends, or at the newest data.
    for (const auto& [live, last] : archived.resumeAfter) {
        // The session resumes at the earlier end so that neither store misses samples. If the ring
        // ends at 1000 s and the archive at 940 s, it resumes after 940 s, and the fanout has been
        // told both ends to tell what each one already holds.
        kept->fanout->holds(1, live, last);
        const auto ring = options->resumeAfter.find(live);
        options->resumeAfter[live] =
            ring == options->resumeAfter.end() ? last : std::min(ring->second, last);
    }
    running->archive = std::move(kept);
    return true;
}

// The channels of a source's catalogue, declared in the ring, with a session that goes on
// after what the ring holds of each. Null when there is nothing to follow (said why).
std::unique_ptr<RunningSource> startSource(const ServeRequest& request, const ServeSource& source,
                                           SlRing* ring) {
    // Loaded before anything is built, in the calling thread, so the main loop waits here when a
    // reload adds a server.
    CNRTSINFO catalogue;
    // The archive plans each stream within the data times the server holds.
    if (cliLoadCatalogue(SERVE_COMMAND, source.server, !request.archiveRoot.isEmpty(),
                         &catalogue) != CLI_EXIT_OK)
        return nullptr;
    // The feed and the archive live on the heap behind pointers, so the addresses given to the
    // session stay valid when the RunningSource is moved into the map.
    auto running = std::make_unique<RunningSource>();
    running->feed = std::make_unique<ServeFeed>(ring, source.network, cliServerName(source.server));
    LiveOptions options;
    options.host = source.server.host.toStdString();
    options.port = source.server.port;
    // 0 means no limit, whatever --connect-attempts says; that option bounds the catalogue load.
    options.connectAttempts = 0;
    options.isi.logger = cliLogger();
    std::vector<FollowTarget> targets;
    for (const SelectedStream& s : selectArchiveStreams(SERVE_COMMAND, source.selectors,
                                                        source.network, source.server, catalogue)) {
        // Trimming turns the two blanks of a stream without location code into an empty string,
        // the form used for the feed, the ring and the resume times alike.
        const LiveStream live{s.channel.sta.toStdString(), s.channel.chn.toStdString(),
                              s.channel.loc.trimmed().toStdString()};
        int64_t endUs = 0;
        // The ring takes the location before the channel, while LiveStream above lists the channel
        // first; mixing them up would compile, as both are strings.
        const bool held = slRingStreamEnd(ring, source.network.toStdString(), live.station,
                                          live.location, live.channel, &endUs);
        // The time at which the next sample is due: with an end of 1000000000 microseconds and a
        // rate of 100, 1000 + 0.01 = 1000.01 s. NaN says that no such time is known, either
        // because the ring holds nothing or because the catalogue gives no usable rate.
        const double next =
            held && s.stream.rate > 0 ? double(endUs) / 1e6 + 1 / s.stream.rate : std::nan("");
        QString problem;
        // A refused stream is skipped before it enters resumeAfter, selectors or targets, so these
        // three describe the same streams the feed accepted.
        if (!running->feed->addStream(live, next, &problem)) {
            cliWarning(SERVE_COMMAND,
                       QCoreApplication::translate("CliServe", "%1; not served").arg(problem));
            continue;
        }
        // The last sample held, not the due time computed above: the session resumes after this
        // time.
        if (held)
            options.resumeAfter[live] = double(endUs) / 1e6;
        // The ring is told of the station by network and code alone, so this is repeated for each
        // of its channels.
        slRingDeclare(ring, source.network.toStdString(), live.station);
        options.selectors.push_back(followSelector(live));
        targets.push_back(followTarget(s));
    }
    // Reached both when the selectors match nothing and when the feed refused every stream.
    if (options.selectors.empty()) {
        cliError(SERVE_COMMAND, QCoreApplication::translate("CliServe", "%1: no channel to serve")
                                    .arg(cliServerName(source.server)));
        return nullptr;
    }
    cliNote(SERVE_COMMAND, QCoreApplication::translate("CliServe", "following %1 channels of %2")
                               .arg(options.selectors.size())
                               .arg(cliServerName(source.server)));
    // Must follow the loop, because keepArchive merges the ring's ends gathered there with the
    // archive's, and must precede the session, which takes the merged options.
    if (!request.archiveRoot.isEmpty() &&
        !keepArchive(request, source, targets, running.get(), &options))
        return nullptr;
    // With an archive the samples go to the fanout, which passes them to the feed and the archive;
    // without one they go straight to the feed. The cast gives both branches one type.
    LiveSink* sink = running->archive ? static_cast<LiveSink*>(running->archive->fanout.get())
                                      : running->feed.get();
    // The options are moved away here and must not be read afterwards.
    running->session = std::make_unique<LiveSession>(std::move(options), sink);
    running->session->start();
    return running;
}

// Stops a source's session and stores what its streams hold into the ring and the archive.
void stopSource(RunningSource* source) {
    // The session has to end first: it writes samples on its own thread, and anything delivered
    // after the flushes below would stay unstored.
    source->session->stop();
    source->session.reset();
    source->feed->flush();
    if (!source->archive)
        return;
    FollowArchive& archive = *source->archive->archive;
    // A failure is reported but does not stop the shutdown, so the refusal lines below and the
    // remaining sources still get their turn.
    if (!archive.flush())
        cliArchiveDatabaseError(SERVE_COMMAND, source->archive->books, archive.error());
    for (const QString& line : archive.refusalLines())
        cliNote(SERVE_COMMAND, line);
}

// The error of a source's archive after a flush when one is due, empty while all is well. Its
// gap lines are dropped: the ring's feed says the same.
QString keepUp(SourceArchive* kept, bool flush) {
    // Taken on every pass, not just when a flush is due, so that the lines do not pile up.
    kept->archive->takeGapLines();
    if (flush)
        kept->archive->flush();
    // Read even without a flush, so an error from the writes between two flushes ends the command
    // at the next pass.
    return kept->archive->error();
}

// The atomic is initialised with a constant, so the signal handler never meets an initialisation
// in progress.
std::atomic<int>& reloadFlag() {
    static std::atomic<int> flag{0};
    return flag;
}

// Does no more than set the flag, as little else is allowed in a signal handler; the loop in
// serve() does the reading.
void raiseReload(int) {
    reloadFlag().store(1);
}

// SIGHUP reads the servers file again instead of stopping.
void installReloadHandler() {
    // The braces zero the structure, so sa_flags is 0 and SA_RESTART is not set: a blocking system
    // call that the signal interrupts may return with EINTR.
    struct sigaction action {};
    action.sa_handler = raiseReload;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

// The set of running sources, by key. It is used from the main loop's thread, while each session
// delivers samples on its own. The request and the ring are borrowed and must outlive it, since
// the destructor still stores records into the ring.
class Serving {
public:
    Serving(const ServeRequest& request, SlRing* ring) : m_request(request), m_ring(ring) {}
    ~Serving() {
        for (auto& entry : m_running)
            stopSource(entry.second.get());
    }

    // Starts the sources not yet running and stops those no longer listed.
    void follow(const std::vector<ServeSource>& sources) {
        // Points into the caller's list, so it is valid during this call only. Two entries with
        // the same key collapse into one, the later replacing the earlier.
        std::map<QString, const ServeSource*> wanted;
        for (const ServeSource& s : sources)
            wanted[s.key] = &s;
        for (auto it = m_running.begin(); it != m_running.end();) {
            // The key alone decides: a source that keeps its key goes on with the session and the
            // channels it was started with.
            if (wanted.count(it->first) > 0) {
                ++it;
                continue;
            }
            cliNote(
                SERVE_COMMAND,
                QCoreApplication::translate("CliServe", "no longer following %1").arg(it->first));
            // Old sources are stopped before new ones start, so their last samples are in the ring
            // and the archive when startSource asks where each stream ends.
            stopSource(it->second.get());
            it = m_running.erase(it);
        }
        for (const auto& [key, source] : wanted) {
            if (m_running.count(key) > 0)
                continue;
            std::unique_ptr<RunningSource> running = startSource(m_request, *source, m_ring);
            // A source that could not start is left out, so the next call of follow tries it
            // again; nothing else does.
            if (running)
                m_running[key] = std::move(running);
        }
    }

    bool empty() const { return m_running.empty(); }

    // Serves the records whose first sample was received seconds or more before now (on the
    // sessions' receive clock).
    void flushWaiting(double now, double seconds) {
        for (auto& entry : m_running)
            entry.second->feed->flushWaiting(now, seconds);
    }

    // The lines of every feed, the archives flushed when flushArchives; the first error of one,
    // empty when none failed.
    QString report(bool flushArchives) {
        // Lines are passed on before the error is looked at, so that what led to it is shown. An
        // error returns at once, and the sources after it are not asked in this pass.
        for (auto& entry : m_running) {
            for (const QString& line : entry.second->feed->takeLines())
                cliNote(SERVE_COMMAND, line);
            QString error = entry.second->feed->error();
            if (error.isEmpty() && entry.second->archive)
                error = keepUp(entry.second->archive.get(), flushArchives);
            if (!error.isEmpty())
                return error;
        }
        return QString();
    }

private:
    const ServeRequest& m_request;
    SlRing* m_ring;
    std::map<QString, std::unique_ptr<RunningSource>> m_running;
};

void reload(const ServeRequest& request, Serving* serving) {
    std::vector<ServeSource> sources;
    QString error;
    // With --host there is no file to read, so SIGHUP has no effect.
    if (request.serversFile.isEmpty())
        return;
    // Read into a local list first: a file with a mistake leaves the running sources alone.
    if (!readServeSources(request.serversFile, request.defaults, &sources, &error)) {
        cliError(SERVE_COMMAND,
                 QCoreApplication::translate("CliServe", "%1; the servers followed are kept")
                     .arg(error));
        return;
    }
    cliNote(SERVE_COMMAND,
            QCoreApplication::translate("CliServe", "read %1 again").arg(request.serversFile));
    // The local list is enough, because follow keeps no pointer into it after it returns.
    serving->follow(sources);
}

// The logger of the SeedLink server, the feeder and the ring: standard error, as verbose as
// the command.
LogioHandle* serveLogger(CliVerbosity verbosity) {
    // Static because the server, the feeder and the ring are handed its address and go on using it
    // after this function returns.
    static LogioHandle handle{};
    logioInitStream(&handle, stderr, "parvane-cli serve");
    logioSetThreshold(&handle, verbosity == CliVerbosity::Quiet     ? LOG_WARNING
                               : verbosity == CliVerbosity::Verbose ? LOG_DEBUG
                                                                    : LOG_INFO);
    return &handle;
}

int serve(const ServeRequest& request, SlRing* ring, LogioHandle* logger) {
    SlServerParams params;
    params.host = request.listenHost;
    params.port = request.listenPort;
    params.info.software = std::string("Parvane ") + APPLICATION_VERSION;
    params.info.organization = "Parvane";
    params.logger = logger;
    // Clients can connect before the first source runs; they are then offered what the ring holds
    // from earlier runs.
    SlServer* server = slServerStart(params, ring);
    if (server == nullptr) {
        cliError(SERVE_COMMAND,
                 QCoreApplication::translate("CliServe", "cannot listen on %1:%2: %3")
                     .arg(QString::fromStdString(request.listenHost))
                     .arg(request.listenPort)
                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return CLI_EXIT_ERROR;
    }
    // The port comes from the server and not from the request, so that with PORT 0 the line shows
    // the one really in use.
    cliNote(SERVE_COMMAND, QCoreApplication::translate(
                               "CliServe", "serving SeedLink on %1:%2 from %3 (%4 records held)")
                               .arg(QString::fromStdString(request.listenHost))
                               .arg(slServerPort(server))
                               .arg(request.ringFolder)
                               .arg(slRingPackets(ring)));
    DlFeeder* feeder = nullptr;
    if (!request.datalinkHost.empty()) {
        DlFeederParams feed;
        feed.host = request.datalinkHost;
        feed.port = request.datalinkPort;
        // Kept in the ring's folder, so each ring has a feeder state of its own and another --ring
        // does not take over this one.
        feed.statePath = (request.ringFolder + "/datalink.state").toStdString();
        feed.logger = logger;
        feeder = dlFeederStart(feed, ring);
    }
    int status = CLI_EXIT_OK;
    {
        // The enclosing block ends the sources before the feeder and the server are stopped: the
        // destructor flushes the last records into the ring while both are still running.
        Serving serving(request, ring);
        serving.follow(request.sources);
        // With a servers file an empty set is no reason to end, as SIGHUP can bring in servers
        // later; with --host nothing could ever be added.
        if (serving.empty() && request.serversFile.isEmpty())
            status = CLI_EXIT_NO_DATA;
        QString error;
        // A record waits at most a fifth of the flush interval more than it.
        const double tick = std::min(kServeTickSeconds, request.flushSeconds / 5);
        // Monotonic time, so setting the system clock neither delays nor hastens the archive's
        // flushes.
        double nextArchiveFlush = utilMonotonicMsec() / 1000.0 + request.flushSeconds;
        while (status == CLI_EXIT_OK && cliStopFlag().load() == 0 && error.isEmpty()) {
            // With the default flush of 10 s the tick is min(0.2, 2) = 0.2 s, a wait of 200 ms;
            // with 0.1 s it is 0.02 s, a wait of 20 ms. A stop signal cuts the wait short.
            sleepMsecUnless((unsigned long)(tick * 1000), &cliStopFlag());
            // Reads and clears the flag in one step: a SIGHUP that comes during the reload sets it
            // again and is served in the next pass, while several within one tick cause a single
            // reload.
            if (reloadFlag().exchange(0) != 0)
                reload(request, &serving);
            // The time must come from liveSteadySeconds, the clock by which the sessions stamp
            // what they receive; the clock of the archive deadline is read separately.
            serving.flushWaiting(liveSteadySeconds(), request.flushSeconds);
            const bool due = utilMonotonicMsec() / 1000.0 >= nextArchiveFlush;
            // Advances by whole intervals and so keeps its rhythm. After a long reload it catches
            // up one step a pass: with 10 s intervals, a deadline of 10 and a time of 35, three
            // passes in a row flush, moving it to 20, 30 and 40.
            if (due)
                nextArchiveFlush += request.flushSeconds;
            error = serving.report(due);
        }
        // An error wins over a stop signal that arrived in the same pass, so the exit status shows
        // the failure.
        if (!error.isEmpty()) {
            cliError(SERVE_COMMAND, error);
            status = CLI_EXIT_ERROR;
        }
    }
    dlFeederStop(feeder);
    slServerStop(server);
    if (status == CLI_EXIT_OK)
        cliNote(SERVE_COMMAND,
                QCoreApplication::translate("CliServe", "stopped by %1; the ring holds %2 records")
                    .arg(cliStopSignalName())
                    .arg(slRingPackets(ring)));
    return status;
}

} // namespace

int runServeCommand(const QStringList& args) {
    // Looked for before the options are parsed, so help is printed even beside arguments that
    // would be refused.
    if (args.contains(QStringLiteral("--help"))) {
        cliPrintHelp("CliServe", SERVE_USAGE);
        return CLI_EXIT_OK;
    }
    // Both are installed before the slow steps. A SIGHUP during the start would otherwise end the
    // process by its default action; now it waits in the flag until the loop runs.
    installCliStopHandlers();
    installReloadHandler();
    ServeRequest request;
    QString error;
    if (!readServeRequest(args, &request, &error)) {
        cliError(SERVE_COMMAND, seeHelpText(error));
        return CLI_EXIT_ERROR;
    }
    setCliVerbosity(request.verbosity);
    // Declared in this scope so that the lock lasts until the function returns, after the last
    // archive flush and the closing of the ring. It is taken before the ring is opened, whose
    // default folder lies inside the archive.
    SdsArchiveLock lock;
    if (!request.archiveRoot.isEmpty() &&
        !lock.acquire(request.archiveRoot, QLatin1String(SERVE_COMMAND), &error)) {
        cliError(SERVE_COMMAND, error);
        return CLI_EXIT_ERROR;
    }
    LogioHandle* logger = serveLogger(request.verbosity);
    SlRingParams ringParams;
    ringParams.folder = request.ringFolder.toStdString();
    ringParams.maxBytes = request.ringBytes;
    ringParams.logger = logger;
    SlRing* ring = slRingOpen(ringParams);
    if (ring == nullptr) {
        cliError(SERVE_COMMAND,
                 errno == EBUSY
                     ? QCoreApplication::translate("CliServe",
                                                   "the ring %1 is in use by another process")
                           .arg(request.ringFolder)
                     : QCoreApplication::translate("CliServe", "cannot open the ring %1: %2")
                           .arg(request.ringFolder, QString::fromLocal8Bit(std::strerror(errno))));
        return CLI_EXIT_ERROR;
    }
    const int status = serve(request, ring, logger);
    // By now serve() has stopped the sessions, the feeder and the server, all of which use the
    // ring.
    slRingClose(ring);
    return status;
}
