// Loggers: line format, thresholds, targets, callbacks and the library log.
#include "russian_locale.h"
#include "util/util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// The flush brings buffered output into the file before reading starts at its beginning. Reading
// on to the end of the file matters too: it lets the logger write again at once, and its next line
// lands after the earlier ones.
std::string readAll(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string out;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        out.append(chunk, n);
    }
    return out;
}

// The newline that ends the last line does not produce an extra empty entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The tag of this thread as the logger writes it after its prefix.
std::string tagIds() {
    // The brackets are escaped because the result goes into a regular expression. The thread id is
    // the caller's, so this matches only lines logged from the same thread.
    return "\\[" + std::to_string(utilProcessId()) + ":" + std::to_string(utilThreadId()) + "\\]";
}

// Sets up handle to collect each message text into got.
bool captureInto(LogioHandle* handle, std::vector<std::string>* got) {
    // A lambda without captures converts to a plain function pointer, so the vector has to travel
    // through the context pointer.
    auto collect = [](void* context, const char* message) {
        static_cast<std::vector<std::string>*>(context)->push_back(message);
    };
    if (!logioInit(handle, nullptr, collect, nullptr)) {
        return false;
    }
    // Must be set before the first message, since the collector uses it unchecked; got has to live
    // as long as the handle is logged to.
    handle->callbackContext = got;
    return true;
}

// A logger writing whole lines into a temporary file.
class LogStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(logioInitStream(&handle, file, "test"));
    }
    void TearDown() override { std::fclose(file); }
    std::string text() { return readAll(file); }
    FILE* file = nullptr;
    LogioHandle handle{};
};

TEST_F(LogStreamTest, WritesOneLineWithTimeTagAndText) {
    logioMsg(&handle, LOG_INFO, "%s: %d %.2f", "iacpConnect", 42, 0.5);
    // Trailing newlines in the message are replaced by the single one that ends the line, so no
    // empty line follows.
    logioMsg(&handle, LOG_ERR, "x\n\n");
    EXPECT_THAT(lines(text()),
                ElementsAre(MatchesRegex("[0-9]{4}:[0-9]{3}-[0-9]{2}:[0-9]{2}:[0-9]{2} test" +
                                         tagIds() + " iacpConnect: 42 0\\.50"),
                            MatchesRegex(".* x")));
    EXPECT_EQ(text().back(), '\n');
    EXPECT_EQ(text().find("x\n\n"), std::string::npos);
}

// As in syslog, a larger number is less important: LOG_DEBUG is 7 and LOG_INFO 6, so the starting
// threshold drops debug messages. Values outside 0 to 7 are refused and leave the old threshold in
// place. A successful call returns the new threshold, not the previous one.
TEST_F(LogStreamTest, ThresholdDropsLessImportantMessages) {
    EXPECT_EQ(logioGetThreshold(&handle), LOG_INFO);
    logioMsg(&handle, LOG_DEBUG, "hidden");
    EXPECT_EQ(text(), "");
    EXPECT_EQ(logioSetThreshold(&handle, 8), -1);
    EXPECT_EQ(logioSetThreshold(&handle, -1), -1);
    EXPECT_EQ(logioGetThreshold(&handle), LOG_INFO);
    EXPECT_EQ(logioSetThreshold(&handle, LOG_DEBUG), LOG_DEBUG);
    logioMsg(&handle, LOG_DEBUG, "shown");
    EXPECT_THAT(text(), ::testing::EndsWith(" shown\n"));
    errno = 0;
    EXPECT_EQ(logioSetThreshold(nullptr, 3), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(logioGetThreshold(nullptr), -1);
}

TEST_F(LogStreamTest, LongMessagesAreCut) {
    const std::string longText(2000, 'y');
    logioMsg(&handle, LOG_INFO, "%s", longText.c_str());
    const std::string line = text();
    // From this position the line holds a space, the text and a newline, so taking off 2 leaves
    // the length of the text: 1023 of the 2000 characters.
    const size_t start = line.find(" y");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(line.size() - start - 2, 1023u); // the text and its newline
}

// Four threads send 200 messages each through one handle. A torn or joined line would either break
// the pattern or change the total of 800. The file is read only after all threads have been
// joined.
TEST_F(LogStreamTest, LinesFromThreadsNeverMix) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i) {
                logioMsg(&handle, LOG_INFO, "thread %d message %d end", t, i);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    const auto all = lines(text());
    EXPECT_EQ(all.size(), 800u);
    for (const auto& line : all) {
        ASSERT_THAT(line,
                    MatchesRegex(".* test\\[[0-9]+:[0-9]+\\] thread [0-3] message [0-9]+ end"));
    }
}

// The library log has one handle for the whole process and drops messages while it is null. At the
// handle's starting threshold a level 1 message passes and a level 2 message does not.
TEST_F(LogStreamTest, LibraryLogGoesNowhereUntilOpened) {
    utilLog(1, "dropped %d", 1);
    EXPECT_EQ(text(), "");
    utilLogSetHandle(&handle);
    utilLog(1, "sending request");
    utilLog(2, "detail");
    // Detached before the test ends, because the fixture closes the file and the handle goes away
    // with it.
    utilLogSetHandle(nullptr);
    utilLog(1, "dropped again");
    EXPECT_THAT(lines(text()), ElementsAre(::testing::EndsWith(" sending request")));
}

// A callback gets the formatted text without time, prefix or tag, and without the trailing
// newline. The threshold still applies, so the debug message does not reach it.
TEST(LogCallbackTest, ReceivesTheBareMessage) {
    LogioHandle handle{};
    std::vector<std::string> got;
    ASSERT_TRUE(captureInto(&handle, &got));
    logioMsg(&handle, LOG_WARNING, "skip unknown handshake parameter: type %u\n", 9u);
    logioMsg(&handle, LOG_DEBUG, "dropped");
    EXPECT_THAT(got, ElementsAre("skip unknown handshake parameter: type 9"));
}

TEST(LogInitTest, RefusesBadArguments) {
    LogioHandle handle{};
    auto cb = [](void*, const char*) {};
    const std::string longPrefix(300, 'p');
    // Each row breaks one rule: a target together with a callback, two syslog targets that are not
    // accepted as written, and a prefix of 300 characters.
    struct {
        const char* target;
        LogioCallback callback;
        const char* prefix;
    } cases[] = {{"stdout", cb, nullptr},
                 {"syslog", nullptr, nullptr},
                 {"syslogd:local0", nullptr, nullptr},
                 {"stdout", nullptr, longPrefix.c_str()}};
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_FALSE(logioInit(&handle, c.target, c.callback, c.prefix)) << c.target;
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_FALSE(logioInit(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(logioInit(&handle, "/nonexistent-dir/x.log", nullptr, nullptr));
    EXPECT_TRUE(logioInit(&handle, nullptr, nullptr, nullptr));
    // A null target is stored as "-".
    EXPECT_STREQ(handle.target, "-");
    EXPECT_TRUE(logioInit(&handle, "stderr", nullptr, "p"));
    EXPECT_STREQ(logioLevelName(LOG_WARNING), "WARNING");
    EXPECT_STREQ(logioLevelName(LOG_EMERG), "EMERG");
    EXPECT_EQ(logioLevelName(8), nullptr);
}

TEST(LogFileTest, RelativeTargetIsUnderTheCurrentDirectory) {
    // mkdtemp() replaces the six X characters in place, so this has to be a writable array.
    char dir[] = "/tmp/parvane-logXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char saved[512];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    LogioHandle handle{};
    const bool ok = logioInit(&handle, "run.log", nullptr, "job");
    // The directory is restored before the result is checked, so a failed logioInit() does not
    // leave later tests in the temporary directory. It also shows that the relative name was
    // resolved during logioInit(), as both messages are logged from elsewhere.
    ASSERT_EQ(chdir(saved), 0);
    ASSERT_TRUE(ok);
    const std::string path = std::string(dir) + "/run.log";
    EXPECT_EQ(std::string(handle.target), path);
    logioMsg(&handle, LOG_INFO, "first");
    logioMsg(&handle, LOG_INFO, "second");
    // The handle is still in use here, so both lines must have reached the file without waiting
    // for a close.
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_THAT(lines(content.str()),
                ElementsAre(::testing::EndsWith(" first"), ::testing::EndsWith(" second")));
    std::remove(path.c_str());
    rmdir(dir);
}

// The default logger (no handle) writes to standard output; tests redirect it.
class DefaultLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        logioRedirectDefault(file);
    }
    void TearDown() override {
        // The redirection ends before the file is closed, or the default logger would keep a
        // stream that is gone.
        logioRedirectDefault(nullptr);
        std::fclose(file);
    }
    FILE* file = nullptr;
};

TEST_F(DefaultLoggerTest, WritesInfoWithItsOwnPrefix) {
    logioMsg(nullptr, LOG_DEBUG, "hidden");
    logioMsg(nullptr, LOG_INFO, "x\n\n");
    // The time part is 17 characters long: 4 + 1 + 3 + 1 + 8. The prefix is the default logger's
    // own, as no handle supplies one.
    EXPECT_THAT(lines(readAll(file)),
                ElementsAre(MatchesRegex("[0-9:-]{17} logioMsg" + tagIds() + " x")));
}

// Under a Russian locale printf-style output has a decimal comma, which would give 30,000000; the
// logged text must not follow it.
TEST_F(RussianLocaleTest, LogNumbersKeepTheFullStop) {
    std::vector<std::string> got;
    LogioHandle handle{};
    ASSERT_TRUE(captureInto(&handle, &got));
    logioMsg(&handle, LOG_INFO, "to=%.6f", 30.0);
    EXPECT_THAT(got, ElementsAre("to=30.000000"));
}

} // namespace
