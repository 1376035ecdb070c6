/*
 * Runs retrieval jobs against a simulated server and checks the tables and data files they leave
 * in the test's folder. makeJob() builds a job from the fixture's members, finish() waits for it
 * and copies its results, and run() does both with a start between. rows() then parses a table,
 * checkedSamples() compares the stored bytes with the simulator's values and counts each sample,
 * and expectExactlyOnce() judges those counts. Messages and packet counts arrive in the thread
 * that emits them, so mutex_ guards them.
 */
#include "JobFixture.h"

#include "catalogue/CNRTSINFO.h"
#include "config/AppConfig.h"
#include "config/InterfaceLanguage.h"
#include "jobs/RetrievalJobFactory.h"
#include "output/CWfdisc.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

using nrtssim::SimChannel;

namespace {

// Cuts a fixed-width field out of a line and trims its blanks; an all-blank field gives an empty
// string. substr throws if the field starts past the end of the line, so rows() checks the length
// first.
std::string column(const std::string& line, size_t from, size_t width) {
    std::string text = line.substr(from, width);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The sample at p in the datatype's form.
int32_t sampleAt(const uchar* p, const std::string& datatype) {
    if (datatype == "i4")
        return qFromLittleEndian<int32_t>(p);
    if (datatype == "s4")
        return qFromBigEndian<int32_t>(p);
    // The 16-bit forms are sign-extended on return, so checkedSamples() can compare them with an
    // expected value cut to int16_t.
    if (datatype == "i2")
        return qFromLittleEndian<int16_t>(p);
    return qFromBigEndian<int16_t>(p);
}

// Installs the interface language in which a job is made. The translators belong to the
// application object, made for the first language other than English and kept.
void useLanguageForJob(int language) {
    // QCoreApplication keeps referring to argc and argv for as long as it lives, hence the
    // statics.
    static int argc = 1;
    static char name[] = "test_jobs";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance() && language != 0)
        new QCoreApplication(argc, argv);
    // Once an application exists this also runs for language 0, so a job made after one in another
    // language does not inherit its translator.
    if (QCoreApplication::instance())
        useConfiguredLanguage(language);
}

} // namespace

// Gives the scripted answers in order and then repeats the last: with two answers, the third call
// takes index min(3, 2) - 1 = 1. There must be at least one answer, as with none the index would
// wrap around.
TransferQuestion::Answer ScriptedQuestion::ask(const QString& text, int failures) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.push_back(failures);
    text_ = text;
    const size_t i = std::min(failures_.size(), answers_.size()) - 1;
    return answers_[i];
}

std::vector<int> ScriptedQuestion::failures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
}

QString ScriptedQuestion::lastText() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

void JobTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    settings_ = fastSettings();
}

// Every sleeper goes to waits_, which is where delaysWaited() finds the pauses a job asked for.
RetrievalSettings JobTest::fastSettings() {
    RetrievalSettings s;
    s.isi = testsupport::fastIsiParams(quietLog_.handle());
    s.isi.sleeper = waits_.hook();
    s.isi.attributes.sleeper = waits_.hook();
    s.xfer = testsupport::fastXferParams();
    s.xfer.sleeper = waits_.hook();
    return s;
}

std::vector<unsigned long> JobTest::delaysWaited() const {
    std::vector<unsigned long> waited;
    for (unsigned long ms : waits_.delays()) {
        if (ms != 0)
            waited.push_back(ms);
    }
    return waited;
}

// Builds the job without starting it. The fixture's members are read here, so a test must set them
// first. Port 0 stands for the simulator's port. The table always goes to dir_, the data files to
// dataFolder_ when that is set.
std::unique_ptr<RetrievalJob> JobTest::makeJob(Protocol protocol,
                                               const std::vector<Stream>& streams, double beg,
                                               double end, int order, int port,
                                               const QString& table) {
    CNRTSINFO catalogue;
    for (const Stream& s : streams) {
        // A rate the data does not have: the rows must take the data's own.
        catalogue.AddChannel(QString::fromStdString(s.sta), QString::fromStdString(s.chn),
                             QString::fromStdString(s.loc), 1.0, true, 1);
    }
    RetrievalRequest request;
    request.timeBeg = beg;
    request.timeEnd = end;
    request.wfdDir = dataFolder_.isEmpty() ? dir_.path() : dataFolder_;
    request.outputFile = dir_.filePath(table);
    request.outputByteOrder = order;
    request.outputFormat = outputFormat_;
    request.replaceOutput = replaceOutput_;
    useLanguageForJob(language_); // the texts are taken when the job is made
    request.server.host = host_;
    request.server.port = port != 0 ? port : sim_.port();
    request.server.protocol = protocol == Isi ? PROTOCOL_ISI : PROTOCOL_XFER;
    request.server.network = network_;

    std::unique_ptr<RetrievalJob> job = createRetrievalJob(catalogue, request, &stop_);
    job->setSettings(settings_);
    job->setQuestion(question_);
    // A direct connection runs the lambda at once in the emitting thread, so messages are recorded
    // in order without an event loop in the test.
    QObject::connect(
        job.get(), &RetrievalJob::Thread_signal, job.get(),
        [this](QString text, int percent, int type) {
            const JobMessage m{text, percent, type};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                messages_.push_back(m);
            }
            // Called after the lock is released: a hook may then use messages() or lastMessage(),
            // which lock the same non-recursive mutex.
            if (onMessage_)
                onMessage_(m);
        },
        Qt::DirectConnection);
    QObject::connect(
        job.get(), &RetrievalJob::packetArrived, job.get(),
        [this](QString stream, double, int samples, int) {
            std::lock_guard<std::mutex> lock(mutex_);
            packetSamples_[stream] += samples;
        },
        Qt::DirectConnection);
    return job;
}

RetrievalJob::Ending JobTest::finish(RetrievalJob& job) {
    if (!job.wait(timeoutMs_)) {
        ADD_FAILURE() << "the job did not end within " << timeoutMs_ << " ms";
        // After a timeout the job is told to stop and then waited for without limit, so the
        // results below are read only once it has ended.
        stop_ = 1;
        job.wait();
    }
    incomplete_ = job.incomplete();
    connectProblem_ = job.connectProblem();
    errorDetail_ = job.errorDetail();
    connectAttempts_ = job.connectAttempts();
    skippedPackets_ = job.skippedPackets();
    // The writers taken from the job belong to the fixture now; their file names are copied before
    // they are deleted.
    const QList<CWfdisc*> writers = job.takeWriters();
    dataFileNames_.clear();
    for (const CWfdisc* writer : writers)
        dataFileNames_.push_back(writer->dfile);
    qDeleteAll(writers);
    return job.ending();
}

// Makes two jobs meet at an output folder in a fixed order. The first locks it and halts at
// folderGate_; the second then starts, and its "Waiting: " message opens the gate. Both are
// returned started, for the caller to finish. If the first never locks the folder in time, the
// second is null.
std::pair<std::unique_ptr<RetrievalJob>, std::unique_ptr<RetrievalJob>>
JobTest::startTakingTurns(const JobMaker& makeFirst, const JobMaker& makeSecond) {
    // Shared because the hook, copied into the first job's settings, holds the promise beyond this
    // function's own use of it. A promise can be set only once, so the hook must run only once.
    auto locked = std::make_shared<std::promise<void>>();
    std::future<void> firstLocked = locked->get_future();
    settings_.onFolderLocked = [this, locked] {
        locked->set_value();
        folderGate_.wait();
    };
    std::unique_ptr<RetrievalJob> first = makeFirst();
    // Cleared before the second job is made; otherwise it would carry the hook too, and set the
    // promise a second time.
    settings_.onFolderLocked = nullptr;
    first->start();
    if (firstLocked.wait_for(std::chrono::milliseconds(timeoutMs_)) != std::future_status::ready) {
        // Opened so that a job that locks the folder late is not left waiting at the gate.
        folderGate_.open();
        ADD_FAILURE() << "the first job did not lock its output folder";
        return {std::move(first), nullptr};
    }
    // Set while the first job waits at the gate: no job thread reads it meanwhile.
    onMessage_ = [this](const JobMessage& m) {
        if (m.text.startsWith(QStringLiteral("Waiting: ")))
            folderGate_.open();
    };
    std::unique_ptr<RetrievalJob> second = makeSecond();
    second->start();
    return {std::move(first), std::move(second)};
}

RetrievalJob::Ending JobTest::run(Protocol protocol, const std::vector<Stream>& streams, double beg,
                                  double end, int order, int port) {
    std::unique_ptr<RetrievalJob> job = makeJob(protocol, streams, beg, end, order, port);
    // The time measured runs from the start to the end of finish(), without the making of the job.
    QElapsedTimer timer;
    timer.start();
    job->start();
    const RetrievalJob::Ending ending = finish(*job);
    elapsedMs_ = timer.elapsed();
    return ending;
}

// A table that cannot be opened gives no rows. A line of the wrong length is reported and left
// out, since its columns could not be trusted to lie where they are read.
std::vector<WfdiscRow> JobTest::rows(const QString& name) const {
    std::vector<WfdiscRow> result;
    QFile table(dir_.filePath(name));
    if (!table.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& raw : table.readAll().split('\n')) {
        if (raw.isEmpty())
            continue;
        const std::string line = raw.toStdString();
        EXPECT_EQ(line.size(), 283u) << line;
        if (line.size() != 283u)
            continue;
        WfdiscRow r;
        r.sta = column(line, 0, 6);
        r.chan = column(line, 7, 8);
        // Offsets count from 0: sta fills 0 to 5 and chan 7 to 14, for instance. A numeric column
        // without a number makes the conversion throw.
        r.time = std::stod(column(line, 16, 17));
        r.jdate = std::stoi(column(line, 52, 8));
        r.endtime = std::stod(column(line, 61, 17));
        r.nsamp = std::stol(column(line, 79, 8));
        r.samprate = std::stod(column(line, 88, 11));
        r.datatype = column(line, 143, 2);
        r.dfile = column(line, 213, 32);
        r.foff = std::stol(column(line, 246, 10));
        result.push_back(r);
    }
    return result;
}

// Returns, for each stream key, how often each sample index was stored, so a sample written twice
// counts 2. With wholeFiles, the tables passed must hold all the rows of the data files they name.
std::map<std::string, std::map<int64_t, int>>
JobTest::checkedSamples(int order, const QStringList& tables, bool wholeFiles) const {
    std::map<std::string, std::map<int64_t, int>> counts;
    std::map<std::string, std::vector<std::pair<long, long>>> spans; // dfile -> byte spans
    std::vector<WfdiscRow> all;
    for (const QString& table : tables) {
        const std::vector<WfdiscRow> some = rows(table);
        all.insert(all.end(), some.begin(), some.end());
    }
    for (const WfdiscRow& row : all) {
        SCOPED_TRACE(row.sta + " " + row.chan + " " + std::to_string(row.time));
        const std::string chn = row.chan.substr(0, 3);
        // The chan column holds channel and location together: BHZ00 splits into BHZ and 00, while
        // BHZ alone has an empty location.
        const std::string loc = row.chan.size() > 3 ? row.chan.substr(3) : std::string();
        const SimChannel* sim = nrtssim::simFindChannel(row.sta, chn, loc);
        if (sim == nullptr) {
            ADD_FAILURE() << "a row for a stream the simulator does not hold";
            continue;
        }
        EXPECT_EQ(row.datatype[0], order == 0 ? 'i' : 's');
        const int size = row.datatype[1] - '0';
        EXPECT_TRUE(size == 2 || size == 4);
        EXPECT_NEAR(row.samprate, sim->rate(), 1e-4 * sim->rate());
        // The end time is that of the last sample: 100 samples at 40 sps end 99 / 40 = 2.475 s
        // after the first.
        EXPECT_NEAR(row.endtime, row.time + double(row.nsamp - 1) / sim->rate(), 2e-5);
        EXPECT_GT(row.nsamp, 0);
        // Half-open byte spans: 100 samples of 4 bytes at offset 400 give 400 to 800.
        spans[row.dfile].emplace_back(row.foff, row.foff + row.nsamp * size);

        QFile data(dir_.filePath(QString::fromStdString(row.dfile)));
        EXPECT_TRUE(data.open(QIODevice::ReadOnly));
        EXPECT_TRUE(data.seek(row.foff));
        const QByteArray bytes = data.read(qint64(row.nsamp) * size);
        EXPECT_EQ(bytes.size(), row.nsamp * size);
        // Rounds to the nearest sample: with an interval of 25000 us, a row 2.5 s after the
        // channel's beginning starts at index 100. The check that follows catches a time that lies
        // between samples.
        const int64_t first =
            std::llround((row.time * 1e6 - double(sim->beginUs)) / double(sim->intervalUs));
        EXPECT_NEAR(row.time, sim->time(first), 1e-5);
        std::map<int64_t, int>& seen = counts[Stream{row.sta, chn, loc}.key()];
        int wrong = 0;
        for (long k = 0; k * size < bytes.size(); ++k) {
            const int64_t index = first + k;
            ++seen[index];
            int32_t expected = nrtssim::simSampleValue(row.sta, chn, loc, index);
            // Two bytes keep only the low 16 bits, so the expected value is cut the same way:
            // 70000 becomes 4464.
            if (size == 2)
                expected = int16_t(expected);
            const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + k * size;
            if (sampleAt(p, row.datatype) != expected && ++wrong <= 3)
                ADD_FAILURE() << "sample " << index << " is " << sampleAt(p, row.datatype)
                              << ", expected " << expected;
        }
    }
    for (auto& [dfile, list] : spans) {
        if (!wholeFiles)
            break;
        // Sorted by offset, each span must begin where the one before ended, and the last must end
        // at the file's size. Spans 0 to 400 and 400 to 800 fit a file of 800 bytes; a gap, an
        // overlap or trailing bytes fail.
        std::sort(list.begin(), list.end());
        long at = 0;
        for (const auto& [from, to] : list) {
            EXPECT_EQ(from, at) << dfile << ": rows must cover the data file without overlap";
            at = to;
        }
        EXPECT_EQ(QFileInfo(dir_.filePath(QString::fromStdString(dfile))).size(), at) << dfile;
    }
    return counts;
}

// The window includes both ends and is clipped to the data the simulator holds; samples it marks
// as absent are not expected.
void JobTest::expectExactlyOnce(const std::map<int64_t, int>& counts, const Stream& stream,
                                double beg, double end) {
    const SimChannel* sim = nrtssim::simFindChannel(stream.sta, stream.chn, stream.loc);
    ASSERT_NE(sim, nullptr);
    const int64_t first = std::max<int64_t>(0, sim->firstIndexAtOrAfter(std::llround(beg * 1e6)));
    const int64_t last =
        std::min<int64_t>(sim->count - 1, sim->lastIndexAtOrBefore(std::llround(end * 1e6)));
    int problems = 0;
    size_t expected = 0;
    for (int64_t i = first; i <= last; ++i) {
        if (!sim->present(i))
            continue;
        ++expected;
        const auto it = counts.find(i);
        const int n = it == counts.end() ? 0 : it->second;
        if (n != 1 && ++problems <= 3)
            ADD_FAILURE() << stream.key() << " sample " << i << " stored " << n << " times";
    }
    // Each expected sample missing from counts was reported above, so with none missing, a larger
    // size means samples that were not asked for.
    EXPECT_EQ(counts.size(), expected) << stream.key() << ": samples outside the window stored";
}

QStringList JobTest::files() const {
    return QDir(dir_.path()).entryList(QDir::Files, QDir::Name);
}

// Returns a copy made under the lock, so a test can look at the messages while a job is still
// adding to them.
std::vector<JobMessage> JobTest::messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

QString JobTest::lastMessage() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.empty() ? QString() : messages_.back().text;
}
