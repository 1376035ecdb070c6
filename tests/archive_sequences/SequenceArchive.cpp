/*
 * Runs the sync and follow commands of parvane-cli on one archive, damages its day files between
 * runs, and compares the result with a model kept per pick: m_allowed, the samples runs may have
 * written, and m_held, what the last reading found. An operation works out its expectations first,
 * acts, widens m_allowed if it was a run that may write, and then calls check, which reads the
 * archive again and replaces m_held. Expectations taken after check would describe the wrong
 * state. Problems are collected as text beside a log of the operations, and report joins the two.
 */
#include "tests/archive_sequences/SequenceArchive.h"

#include "output/SdsArchive.h"
#include "tests/output/MiniSeedTestSupport.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Sample times far outside any data: an open bound.
constexpr int64_t kOpenUs = std::numeric_limits<int64_t>::max() / 4;
// Used until a sync has run to its end and been timed.
constexpr int kDefaultSyncMs = 150;

QString epochText(int64_t us) {
    // The fraction is padded to six digits, so 1609459200000001 gives "1609459200.000001" and not
    // ".1". The time must not be negative, because % would put a minus sign into the fraction.
    return QStringLiteral("%1.%2").arg(us / 1000000).arg(us % 1000000, 6, 10, QLatin1Char('0'));
}

QStringList selectors(const std::vector<SimPick>& picks, const std::vector<size_t>& chosen) {
    QStringList out;
    for (size_t p : chosen)
        out.append(picks[p].selector());
    return out;
}

// What became of a run, for the log.
QString outcomeText(const CliOutcome& outcome, const CliStop& stop) {
    if (!outcome.started)
        return QStringLiteral("did not start");
    QString text;
    if (outcome.signalled)
        text = stop.kind == CliStop::Kill
                   ? QStringLiteral("SIGKILL after %1 ms").arg(stop.afterMs)
                   : QStringLiteral("SIGTERM %1 ms after its first output").arg(stop.afterMs);
    if (outcome.exited)
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) +
                QStringLiteral("exit status %1").arg(outcome.status);
    return outcome.hung ? text + QStringLiteral(", hung") : text;
}

// A run's words on standard error, indented under its line in the log; the first few lines.
QString saidText(const QString& err) {
    constexpr int kLines = 12;
    const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
    QString text;
    for (int i = 0; i < lines.size() && i < kLines; ++i)
        text += QStringLiteral("\n       ") + lines[i];
    return lines.size() > kLines ? text + QStringLiteral("\n       ...") : text;
}

// The time (microseconds since 1970) of a dry run's "2021:001-00:00:37.512".
bool planTimeUs(const QString& text, int64_t* us) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}):(\\d{3})-(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{3})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    // Days of the year count from 1, so day 001 adds nothing to 1 January.
    const int64_t days =
        QDate(1970, 1, 1)
            .daysTo(QDate(m.captured(1).toInt(), 1, 1).addDays(m.captured(2).toInt() - 1));
    // For 2021:001-00:00:37.512 there are 18628 days, which give 1609459237 seconds, and with the
    // milliseconds 1609459237512000 microseconds.
    const int64_t seconds =
        ((days * 24 + m.captured(3).toInt()) * 60 + m.captured(4).toInt()) * 60 +
        m.captured(5).toInt();
    *us = seconds * 1000000 + m.captured(6).toInt() * 1000;
    return true;
}

// The sample index nearest a time printed to the millisecond.
int64_t nearestIndex(const nrtssim::SimChannel& c, int64_t us) {
    // Rounding undoes the loss of digits in the printed time. With an interval of 10000 and a
    // begin 400 microseconds past a millisecond, sample 3 printed 400 too early gives 29600 /
    // 10000 = 2.96, which is 3 again; truncation would give 2.
    return std::llround(double(us - c.beginUs) / double(c.intervalUs));
}

IndexRanges intersection(const IndexRanges& a, const IndexRanges& b) {
    // What is left of a once the part outside b is gone: for a = [0, 9] and b = [5, 20], a minus b
    // is [0, 4], and a without that is [5, 9].
    return a.minus(a.minus(b));
}

} // namespace

std::map<QString, QByteArray> archiveFiles(const QString& root) {
    std::map<QString, QByteArray> out;
    // Hidden files are listed too, so that finish can find temporary files a run left behind.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The lock names its last holder; the archive's database (its index and ledger) is
        // opened by each run.
        const QString name = QFileInfo(path).fileName();
        if (name == QLatin1String(".parvane-sync.lock") ||
            name.startsWith(QLatin1String("archive.sqlite")))
            continue;
        QFile f(path);
        // A file that cannot be opened still gets an entry, so its appearing or vanishing shows
        // when two listings are compared.
        out[QDir(root).relativeFilePath(path)] =
            f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return out;
}

SequenceArchive::SequenceArchive(QString root, std::vector<SimPick> picks, SequenceServer server)
    : m_root(std::move(root)), m_picks(std::move(picks)), m_server(server),
      m_allowed(m_picks.size()), m_held(m_picks.size()) {}

int SequenceArchive::typicalSyncMs() const {
    if (m_syncMs.empty())
        return kDefaultSyncMs;
    // Just the latest eight times count, so the value follows a machine that gets slower or an
    // archive that grows.
    std::vector<int> recent(m_syncMs.end() - std::min<ptrdiff_t>(ptrdiff_t(m_syncMs.size()), 8),
                            m_syncMs.end());
    std::sort(recent.begin(), recent.end());
    // The middle one, the upper of two for an even count: 90, 100, 110, 400 gives 110. One slow
    // run therefore hardly moves it, as it would a mean.
    return recent[recent.size() / 2];
}

QString SequenceArchive::report() const {
    QString text = QStringLiteral("operations:\n");
    for (int i = 0; i < m_log.size(); ++i)
        text += QStringLiteral("  %1. %2\n").arg(i + 1).arg(m_log[i]);
    text += QStringLiteral("problems:\n");
    for (const QString& p : m_problems)
        text += QStringLiteral("  ") + p + '\n';
    return text;
}

void SequenceArchive::logRun(const QStringList& args, const CliOutcome& outcome,
                             const CliStop& stop) {
    m_log.append(QStringLiteral("parvane-cli ") + args.join(' ') + QStringLiteral(": ") +
                 outcomeText(outcome, stop) + saidText(outcome.err));
}

void SequenceArchive::problem(const QString& text) {
    m_problems.append(text);
}

QStringList SequenceArchive::commonArgs(const char* command) const {
    return {QLatin1String(command),        "--archive", m_root, "--host", "127.0.0.1", "--port",
            QString::number(m_server.port)};
}

IndexRanges SequenceArchive::serverHas(size_t pick) const {
    const nrtssim::SimChannel& c = m_picks[pick].channel();
    // Without a live server the answer depends on the channel alone. With one it is the range at
    // the moment of the call, so two calls may differ, and callers that need the earlier state
    // must keep it.
    if (m_server.live == nullptr)
        return simArchivedIndices(c);
    return IndexRanges::of(m_server.live->oldestIndex(c, m_server.samplesPerPacket),
                           m_server.live->newestIndex(c, m_server.samplesPerPacket));
}

// The indices from the server's first to its last sample (gaps and all) that the step asks for.
IndexRanges SequenceArchive::syncWindow(const SyncStep& step, size_t pick) const {
    const IndexRanges has = serverHas(pick);
    // min and max need a set that is not empty.
    if (has.empty())
        return has;
    return simIndicesBetween(m_picks[pick].channel(), step.hasSince ? step.sinceUs : -kOpenUs,
                             step.hasUntil ? step.untilUs : kOpenUs)
        .within(has.min(), has.max());
}

IndexRanges SequenceArchive::unusable(size_t pick) const {
    IndexRanges out;
    // A refused file makes its whole day unusable, whatever part of that day is asked for.
    for (int64_t day : m_held[pick].unusableDays)
        out.add(simDayIndices(m_picks[pick].channel(), day));
    return out;
}

std::map<QString, QByteArray> SequenceArchive::unusableFiles() const {
    std::map<QString, QByteArray> out;
    for (size_t p = 0; p < m_picks.size(); ++p) {
        for (int64_t day : m_held[p].unusableDays) {
            QFile f(sdsDayFilePath(m_root, m_picks[p].codes(), day));
            // A file that cannot be read is left out, and check then does not compare it.
            if (f.open(QIODevice::ReadOnly))
                out[f.fileName()] = f.readAll();
        }
    }
    return out;
}

QStringList SequenceArchive::dayFiles() const {
    QStringList out;
    for (size_t p = 0; p < m_picks.size(); ++p) {
        for (int64_t day : m_held[p].days)
            out.append(sdsDayFilePath(m_root, m_picks[p].codes(), day));
    }
    return out;
}

void SequenceArchive::check(const std::map<QString, QByteArray>& unusableBefore) {
    for (size_t p = 0; p < m_picks.size(); ++p) {
        // From here on m_held describes the archive as it is now. Numbers to compare with the
        // state before the run must have been taken already.
        m_held[p] = checkSimArchive(m_root, m_picks[p], serverHas(p));
        for (const QString& text : m_held[p].problems)
            problem(text);
        // m_allowed gathers the spans of the runs so far, so samples from an earlier run are not
        // reported again as extra.
        const IndexRanges extra = m_held[p].held.minus(m_allowed[p]);
        if (!extra.empty())
            problem(QStringLiteral("%1 holds samples outside the spans asked for: %2")
                        .arg(m_picks[p].name(), QString::fromStdString(extra.text())));
    }
    for (const auto& [path, bytes] : unusableBefore) {
        QFile f(path);
        // A refused file may be gone, but if it exists its bytes must be those from before.
        if (f.exists() && (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes))
            problem(QStringLiteral("%1, a day file the archive refuses, was changed").arg(path));
    }
}

void SequenceArchive::require(size_t pick, const IndexRanges& required, const QString& after) {
    // Compares with m_held as the last check left it, so check has to run first.
    const IndexRanges missing = required.minus(m_held[pick].held);
    if (!missing.empty())
        problem(QStringLiteral("%1 after %2: samples the server has are missing: %3")
                    .arg(m_picks[pick].name(), after, QString::fromStdString(missing.text())));
}

void SequenceArchive::expectStatus(const CliOutcome& outcome, int status, const QString& command) {
    // A run that was ended by a signal it did not handle has no status to compare and counts as a
    // problem too.
    if (!outcome.started || outcome.hung || !outcome.exited || outcome.status != status)
        problem(QStringLiteral("%1 ended with %2 instead of exit status %3; it said:\n%4")
                    .arg(command, outcomeText(outcome, {}), QString::number(status), outcome.err));
}

int64_t SequenceArchive::heldSamples() const {
    int64_t n = 0;
    for (const SimHeld& h : m_held)
        n += h.held.count();
    return n;
}

void SequenceArchive::expectWritten(const CliOutcome& outcome, int64_t heldBefore,
                                    const QString& says) {
    // says must have one group that captures the number of samples.
    const QRegularExpressionMatch m = QRegularExpression(says).match(outcome.err);
    // A run that says "nothing to fetch" counts as 0 written, so the archive must then hold as
    // many samples as before.
    const int64_t written = m.hasMatch() ? m.captured(1).toLongLong() : 0;
    if (!m.hasMatch() && !outcome.err.contains(QLatin1String("nothing to fetch")))
        problem(QStringLiteral("the run does not say how many samples it wrote:\n") + outcome.err);
    else if (heldSamples() - heldBefore != written)
        problem(QStringLiteral("the run says it wrote %1 samples, but the archive holds %2 more")
                    .arg(written)
                    .arg(heldSamples() - heldBefore));
}

bool SequenceArchive::sync(const SyncStep& step) {
    QStringList args = commonArgs("sync");
    args << "--channel" << selectors(m_picks, step.picks).join(',');
    if (step.hasSince)
        args << "--since" << epochText(step.sinceUs);
    if (step.hasUntil)
        args << "--until" << epochText(step.untilUs);
    if (step.dryRun)
        args << "--dry-run";
    args << step.format;
    // What the sync must reach, as the archive and the server are before it starts.
    std::vector<IndexRanges> windows(m_picks.size());
    std::vector<IndexRanges> required(m_picks.size());
    int expected = 0;
    // Taken before the run, because a live server's range moves on meanwhile and check replaces
    // m_held. What the server gains later is not demanded.
    for (size_t p : step.picks) {
        windows[p] = syncWindow(step, p);
        const IndexRanges& w = windows[p];
        if (!w.empty() && !unusable(p).within(w.min(), w.max()).empty())
            expected = 3; // a refused day file: that day is not archived
        // The window spans the server's gaps; the intersection takes them out again, and the
        // refused days are not demanded either.
        required[p] = intersection(w, serverHas(p)).minus(unusable(p));
    }
    // The files are read in full just for a dry run, which must leave them byte for byte as they
    // were.
    const std::map<QString, QByteArray> before =
        step.dryRun ? archiveFiles(m_root) : std::map<QString, QByteArray>();
    const int64_t heldBefore = heldSamples();
    const std::map<QString, QByteArray> unusableBefore = unusableFiles();
    QElapsedTimer timer;
    timer.start();
    m_last = runCli(args, QFileInfo(m_root).absolutePath(), step.stop);
    const CliOutcome& outcome = m_last;
    const int ms = int(timer.elapsed());
    logRun(args, outcome, step.stop);
    // Done for a killed run too, since it may have written part of its span, and before check,
    // which would otherwise report the new samples as not asked for.
    for (size_t p : step.picks) {
        if (!step.dryRun)
            m_allowed[p].add(simIndicesBetween(m_picks[p].channel(),
                                               step.hasSince ? step.sinceUs : -kOpenUs,
                                               step.hasUntil ? step.untilUs : kOpenUs));
    }
    check(unusableBefore);
    if (step.dryRun) {
        expectStatus(outcome, 0, QStringLiteral("the dry run"));
        // The windows from before the run are handed over, as the plan was made while the server
        // may have been moving on.
        checkDryRun(step, windows, outcome, before);
    } else if (!outcome.signalled) {
        // Syncs that were signalled are not timed; their short times would pull typicalSyncMs
        // down.
        m_syncMs.push_back(ms);
        expectStatus(outcome, expected, QStringLiteral("the sync"));
        // With status 3 the count is not compared.
        if (expected == 0)
            expectWritten(outcome, heldBefore, QStringLiteral("done: (\\d+) samples appended"));
        for (size_t p : step.picks) {
            require(p, required[p], QStringLiteral("a sync that ended"));
            const IndexRanges& window = windows[p];
            // A cut record matters on the days the window touches. For a window over days 18628 to
            // 18629, one left on day 18630 is not held against this sync.
            for (int64_t day : m_held[p].tornDays) {
                if (!window.empty() && sdsDay(m_picks[p].channel().timeUs(window.min())) <= day &&
                    day <= sdsDay(m_picks[p].channel().timeUs(window.max())))
                    problem(QStringLiteral("%1: the sync left a record cut short in its day file "
                                           "of day %2")
                                .arg(m_picks[p].name())
                                .arg(day));
            }
        }
    }
    return !failed();
}

void SequenceArchive::checkDryRun(const SyncStep& step, const std::vector<IndexRanges>& windows,
                                  const CliOutcome& outcome,
                                  const std::map<QString, QByteArray>& before) {
    if (archiveFiles(m_root) != before)
        problem(QStringLiteral("the dry run changed the archive"));
    // Several lines for one channel add up to one set, joined where they touch.
    std::map<QString, IndexRanges> planned;
    for (const QString& line : outcome.out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(' ');
        int64_t from = 0;
        int64_t to = 0;
        const auto pick = std::find_if(m_picks.begin(), m_picks.end(), [&parts](const SimPick& p) {
            // value(0) gives an empty string if the line has no parts, where operator[] would be
            // out of range.
            return p.name() == parts.value(0);
        });
        // A line has to be a known pick's name and two times, separated by single spaces.
        if (parts.size() != 3 || pick == m_picks.end() || !planTimeUs(parts[1], &from) ||
            !planTimeUs(parts[2], &to)) {
            problem(QStringLiteral("the dry run printed '%1'").arg(line));
            continue;
        }
        planned[parts[0]].add(nearestIndex(pick->channel(), from),
                              nearestIndex(pick->channel(), to));
    }
    for (size_t p : step.picks) {
        // A pick without a line gets an empty plan here, which is right just when nothing was
        // missing.
        const IndexRanges& plan = planned[m_picks[p].name()];
        const IndexRanges& held = m_held[p].held;
        // The server's newest samples grow meanwhile: the plan may reach beyond what it had
        // when the dry run began, and must hold what was missing then.
        const IndexRanges window = syncWindow(step, p).minus(unusable(p));
        // The server is asked again so that samples it has dropped since the start are not
        // demanded of the plan.
        const IndexRanges wanted =
            intersection(windows[p].minus(unusable(p)), serverHas(p)).minus(held);
        // With [0, 99] held and [0, 199] on the server at the start, a plan of [100, 210] passes
        // if the server has reached 210 by now. A plan of [90, 199] fails the first check with
        // [90, 99], and [120, 199] fails the last with [100, 119].
        const struct {
            IndexRanges wrong;
            const char* what;
        } checks[] = {
            {intersection(plan, held), "samples the archive holds"},
            {plan.minus(window), "samples outside the span asked for"},
            {wanted.minus(plan), "not the samples the archive is missing:"},
        };
        for (const auto& c : checks) {
            if (!c.wrong.empty())
                problem(QStringLiteral("the dry run's plan of %1 has %2 %3")
                            .arg(m_picks[p].name(), QLatin1String(c.what),
                                 QString::fromStdString(c.wrong.text())));
        }
    }
}

bool SequenceArchive::follow(const FollowStep& step) {
    QStringList args = commonArgs("follow");
    args << "--channel" << selectors(m_picks, step.picks).join(',') << "--flush" << step.flush;
    // Cut to whole seconds, so the program is told to go back no further than lower allows for,
    // which uses backUs in full.
    if (step.backUs > 0)
        args << "--back" << QStringLiteral("%1s").arg(step.backUs / 1000000);
    args << step.format;
    // Where each channel may begin: right after what the archive holds, or so far back.
    std::vector<int64_t> lower(m_picks.size());
    // -1 stands for a pick of which the archive holds nothing.
    std::vector<int64_t> resume(m_picks.size(), -1);
    int expected = 0;
    for (size_t p : step.picks) {
        const nrtssim::SimChannel& c = m_picks[p].channel();
        // Needs a live server: live is used here without the test for null that serverHas makes.
        const int64_t newest = m_server.live->newestIndex(c, m_server.samplesPerPacket);
        if (!m_held[p].held.empty())
            resume[p] = m_held[p].held.max() + 1;
        // With nothing held, the start may fall inside a packet, so the samples of one more packet
        // are allowed. If the time so far back belongs to index 1000 and a packet has 100 samples,
        // the archive may begin at 900.
        lower[p] = resume[p] >= 0 ? resume[p]
                                  : c.firstIndexAtOrAfter(c.timeUs(newest) - step.backUs) -
                                        m_server.samplesPerPacket;
        // One refused day on a chosen pick is enough for status 3, whichever day it is, and a
        // later pick without one does not set it back.
        expected = m_held[p].unusableDays.empty() ? expected : 3;
    }
    const std::map<QString, QByteArray> unusableBefore = unusableFiles();
    const int64_t heldBefore = heldSamples();
    const CliOutcome outcome = runCli(args, QFileInfo(m_root).absolutePath(), step.stop);
    logRun(args, outcome, step.stop);
    // The upper end is read after the run, so samples the server gained while the follow ran are
    // allowed.
    for (size_t p : step.picks)
        m_allowed[p].add(lower[p], serverHas(p).max());
    check(unusableBefore);
    // After SIGKILL there is no status or count to compare, so the findings of check are the whole
    // test. A follow stopped by SIGTERM goes on to the checks below.
    if (step.stop.kind == CliStop::Kill && outcome.signalled)
        return !failed();
    expectStatus(outcome, expected, QStringLiteral("the follow"));
    if (expected == 0)
        expectWritten(outcome, heldBefore, QStringLiteral("; (\\d+) samples written to "));
    for (size_t p : step.picks) {
        const IndexRanges& held = m_held[p].held;
        if (!m_held[p].tornDays.empty())
            problem(
                QStringLiteral("%1: the follow left a record cut short").arg(m_picks[p].name()));
        // Up to the last sample held there must be no hole. If the archive held samples to 499 and
        // now holds them to 799, [500, 799] has to be complete. With nothing held before, the run
        // chooses its start, and the demand begins there.
        const int64_t from = resume[p] >= 0 ? resume[p] : (held.empty() ? 0 : held.min());
        // If nothing was added after the resume point, nothing is demanded.
        if (!held.empty() && held.max() >= from)
            require(p, IndexRanges::of(from, held.max()).minus(unusable(p)),
                    QStringLiteral("a follow that ended"));
    }
    return !failed();
}

bool SequenceArchive::tear(std::mt19937_64& random) {
    // The choice is made among the days found by the last check.
    const QStringList files = dayFiles();
    if (files.isEmpty())
        return true;
    const QString path = files[int(random() % uint64_t(files.size()))];
    const int64_t size = QFileInfo(path).size();
    const ReadRecords read = readBackRecords(path);
    // Mostly within the last record, as a writer killed in the middle of one leaves it; now and
    // then right after the bytes a reader looks at first: the fixed header and blockette 1000,
    // the first 128 bytes (from which libmseed learns the length).
    const int64_t edges[] = {48, 64, 127, 128, 129};
    const int64_t last = read.records.empty() ? 0 : read.records.back().offset;
    const int64_t length = read.records.empty() ? size : read.records.back().length;
    // Of ten values, 0 to 2 cut at one of the edges, 3 to 6 somewhere in the last record's length
    // at the end of the file, and 7 to 9 anywhere in the file.
    const uint64_t how = random() % 10;
    const int64_t from = how < 7 ? std::max<int64_t>(0, size - length) : 0;
    // The cut is at most size - 1. With 1536 bytes and a last record of 512, it falls from 1024,
    // where that record is gone entirely, to 1535. An empty file stays at 0, without a remainder
    // by zero.
    int64_t cut = size > from ? from + int64_t(random() % uint64_t(size - from)) : 0;
    // min keeps resize from lengthening the file: a last record at 512 and edge 129 give 641, but
    // a file of 600 bytes stays at 600.
    if (how < 3)
        cut = std::min(size, last + edges[random() % std::size(edges)]);
    std::map<QString, QByteArray> unusableBefore = unusableFiles();
    // This file is about to change on purpose, so check must not report it even if it was refused
    // before.
    unusableBefore.erase(path);
    m_log.append(QStringLiteral("cut %1 to %2 of its %3 bytes").arg(path).arg(cut).arg(size));
    if (!QFile::resize(path, cut))
        problem(QStringLiteral("cannot cut %1").arg(path));
    // Reads what the cut left, so the next sync or follow is judged by the archive as damaged,
    // with the days that are now torn or refused.
    check(unusableBefore);
    return !failed();
}

bool SequenceArchive::remove(std::mt19937_64& random) {
    const QStringList files = dayFiles();
    if (files.isEmpty())
        return true;
    const QString path = files[int(random() % uint64_t(files.size()))];
    std::map<QString, QByteArray> unusableBefore = unusableFiles();
    // Taken out as in tear; the other refused files are still compared.
    unusableBefore.erase(path);
    m_log.append(QStringLiteral("delete %1").arg(path));
    if (!QFile::remove(path))
        problem(QStringLiteral("cannot delete %1").arg(path));
    check(unusableBefore);
    return !failed();
}

bool SequenceArchive::finish(int64_t sinceUs, int64_t untilUs) {
    // The refused files are deleted, so that their days can be fetched again.
    for (const auto& [path, bytes] : unusableFiles()) {
        m_log.append(QStringLiteral("move the refused %1 away").arg(path));
        QFile::remove(path);
    }
    // Clears the refused days from m_held. Without this the sync below would expect status 3 and
    // not demand those days.
    check({});
    SyncStep all;
    for (size_t p = 0; p < m_picks.size(); ++p)
        all.picks.push_back(p);
    all.sinceUs = sinceUs;
    all.untilUs = untilUs;
    if (!sync(all))
        return false;
    const std::map<QString, QByteArray> first = archiveFiles(m_root);
    for (const auto& [path, bytes] : first) {
        // A leading dot marks a hidden file in the root, "/." one further down. The lock is not
        // reported, as archiveFiles leaves it out.
        if (path.startsWith('.') || path.contains(QLatin1String("/.")))
            problem(QStringLiteral("the sync left %1 behind").arg(path));
    }
    // The same span once more: the archive should now be complete, so this run must find nothing
    // to do.
    if (!sync(all))
        return false;
    if (!m_last.err.contains(QLatin1String("nothing to fetch")))
        problem(QStringLiteral("the second sync asked the server again; it said:\n") + m_last.err);
    // Compares names and contents, so a file rewritten with other bytes but the same samples is
    // reported too.
    if (archiveFiles(m_root) != first)
        problem(QStringLiteral("the second sync changed the archive"));
    return !failed();
}
