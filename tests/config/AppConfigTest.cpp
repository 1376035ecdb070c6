// Configuration values in "-CONFIG-", the server record and the channel sort text.

#include "config/AppConfig.h"
#include "settings/QNSettings.h"
#include "tests/support/SettingsTestFile.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

// The configuration values are globals, so whatever one test loads or assigns is still there when
// the next one starts. SetUp runs before each test body and overwrites all six, which keeps the
// tests independent of their order.
class ConfigFile : public SettingsTestFile {
protected:
    // Values no load gives, so that a load that skips one shows.
    void SetUp() override {
        serverHost = "stale";
        outputByteOrder = 7;
        timeFormat = 7;
        wfdDir = "stale";
        lang = 7;
        outputFormat = 7;
    }

    void load() const {
        QNSettings store(path(), true);
        loadConfig(store);
    }

    // The tests read the file as soon as this returns, so the new text has to be on disk by the
    // time the local store is destroyed.
    void save() const {
        QNSettings store(path());
        saveConfig(store);
    }
};

TEST_F(ConfigFile, DefaultsWithoutFile) {
    load();
    EXPECT_EQ(serverHost, "localhost");
    EXPECT_EQ(outputByteOrder, 0);
    EXPECT_EQ(timeFormat, 0);
    EXPECT_EQ(wfdDir, "./");
    EXPECT_EQ(lang, 0);
    EXPECT_EQ(outputFormat, 0);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST(Config, StartValues) {
    EXPECT_EQ(timeBeg, 0.0);
    EXPECT_EQ(timeEnd, 1.0);
    EXPECT_TRUE(outputFile.isEmpty());
    EXPECT_TRUE(currentServer.name.isEmpty());
    EXPECT_EQ(currentServer.host, "localhost");
    EXPECT_EQ(currentServer.port, 39136);
    EXPECT_EQ(currentServer.protocol, PROTOCOL_ISI);
    EXPECT_EQ(PROTOCOL_XFER, 1);
}

// The load comes first to replace the stale values with defaults; without it "stale" and 7 would
// be written. The folder "./" reaches the file as ".\".
TEST_F(ConfigFile, SaveWritesKeysInOrder) {
    load();
    save();
    EXPECT_EQ(readFile(), QByteArray("[-CONFIG-]\r\nSERVER=localhost\r\nOUTPUTBYTEORDER=0\r\n"
                                     "TIMEFORMAT=0\r\nWFDDIR=.\\\r\nLANG=0\r\nOUTPUTFORMAT=0\r\n"));
}

// A key already in the file keeps its place, so LANG stays first, and the five missing keys follow
// in the usual save order.
TEST_F(ConfigFile, LangTwoIsKept) {
    writeFile("[-CONFIG-]\r\nLANG=2\r\n");
    load();
    EXPECT_EQ(lang, 2);
    save();
    EXPECT_EQ(readFile(), QByteArray("[-CONFIG-]\r\nLANG=2\r\nSERVER=localhost\r\n"
                                     "OUTPUTBYTEORDER=0\r\nTIMEFORMAT=0\r\nWFDDIR=.\\\r\n"
                                     "OUTPUTFORMAT=0\r\n"));
}

TEST_F(ConfigFile, FolderBackslashesBothWays) {
    writeFile("[-CONFIG-]\r\nWFDDIR=C:\\data\\out\r\n");
    load();
    EXPECT_EQ(wfdDir, "C:/data/out");
    save();
    // Only the start is compared, because the save adds the keys missing from the file after this
    // line.
    EXPECT_TRUE(readFile().startsWith("[-CONFIG-]\r\nWFDDIR=C:\\data\\out\r\n"));
}

// Section and key names match in any case. Saving replaces just the values, so the comment line,
// the key order and the lower-case spelling survive.
TEST_F(ConfigFile, LowerCaseKeysKeptOnSave) {
    writeFile("; written by hand\r\n[-config-]\r\nserver=nrts1\r\noutputbyteorder=1\r\n"
              "timeformat=2\r\nwfddir=D:\\w\r\nlang=1\r\noutputformat=1\r\n");
    load();
    EXPECT_EQ(serverHost, "nrts1");
    EXPECT_EQ(outputByteOrder, 1);
    EXPECT_EQ(timeFormat, 2);
    EXPECT_EQ(wfdDir, "D:/w");
    EXPECT_EQ(lang, 1);
    EXPECT_EQ(outputFormat, 1);
    serverHost = "nrts2";
    outputByteOrder = 0;
    timeFormat = 1;
    wfdDir = "/data/out/";
    lang = 0;
    outputFormat = 0;
    save();
    EXPECT_EQ(readFile(), QByteArray("; written by hand\r\n[-config-]\r\nserver=nrts2\r\n"
                                     "outputbyteorder=0\r\ntimeformat=1\r\n"
                                     "wfddir=\\data\\out\\\r\nlang=0\r\noutputformat=0\r\n"));
}

// The whole text must be an integer: "1.5" gives 0, not 1. An empty SERVER stays empty, since
// "localhost" stands in only for a missing key.
TEST_F(ConfigFile, TextThatIsNoNumberGivesZero) {
    writeFile("[-CONFIG-]\r\nLANG=ru\r\nTIMEFORMAT=1.5\r\nOUTPUTBYTEORDER=\r\nSERVER=\r\n"
              "OUTPUTFORMAT=mseed\r\n");
    load();
    EXPECT_EQ(lang, 0);
    EXPECT_EQ(timeFormat, 0);
    EXPECT_EQ(outputByteOrder, 0);
    EXPECT_EQ(outputFormat, 0);
    EXPECT_EQ(serverHost, "");
}

// All six keys are present, so a save has nothing to add. The bare \n line ends would expose a
// rewrite that used \r\n, and C:\x must survive the trip through forward slashes unchanged.
TEST_F(ConfigFile, UnchangedConfigDoesNotRewrite) {
    const QByteArray saved("[-CONFIG-]\nSERVER=h\nOUTPUTBYTEORDER=1\nTIMEFORMAT=2\n"
                           "WFDDIR=C:\\x\nLANG=1\nOUTPUTFORMAT=1\n");
    writeFile(saved);
    load();
    save();
    EXPECT_EQ(readFile(), saved);
}

struct SortCase {
    const char* text;
    int column;
    bool descending;
};

// Column and direction are judged separately: "x,desc" falls back to column 0 but still sorts
// descending. A column that is negative or not wholly digits gives 0. Without a comma the order is
// ascending; after the first comma, anything but "asc" in either case means descending, so "3,"
// and "5,asc,x" both do.
const SortCase kParsedSorts[] = {
    {"0,asc", 0, false}, {"2", 2, false},      {"x,desc", 0, true},   {"1,ASC", 1, false},
    {"4,desc", 4, true}, {"3,", 3, true},      {"3,up", 3, true},     {"5,asc,x", 5, true},
    {"", 0, false},      {"-1,asc", 0, false}, {"12x,asc", 0, false},
};

TEST(ChannelSortText, Parse) {
    for (const SortCase& c : kParsedSorts) {
        const ChannelSort sort = parseChannelSort(c.text);
        EXPECT_EQ(sort.column, c.column) << c.text;
        EXPECT_EQ(sort.descending, c.descending) << c.text;
    }
}

TEST(ChannelSortText, FormatAndReadBack) {
    // Here the text is also the expected output of formatting, so only the exact form that gets
    // written belongs in this table.
    const SortCase written[] = {{"4,desc", 4, true}, {"0,asc", 0, false}, {"11,asc", 11, false}};
    for (const SortCase& c : written) {
        EXPECT_EQ(formatChannelSort(ChannelSort{c.column, c.descending}), c.text);
        const ChannelSort back = parseChannelSort(c.text);
        EXPECT_EQ(back.column, c.column);
        EXPECT_EQ(back.descending, c.descending);
    }
}

// Each row differs from base in one field. The host comparison is case-sensitive, so
// "NRTS.example" counts as another server.
TEST(ServerRecordRule, SameServerIgnoresNameOnly) {
    const ServerRecord base{"Main", "nrts.example", 39136, PROTOCOL_ISI};
    struct {
        ServerRecord other;
        bool same;
    } cases[] = {
        {{"Other name", "nrts.example", 39136, PROTOCOL_ISI}, true},
        {{"Main", "NRTS.example", 39136, PROTOCOL_ISI}, false},
        {{"Main", "nrts.example", 39137, PROTOCOL_ISI}, false},
        {{"Main", "nrts.example", 39136, PROTOCOL_XFER}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSameServer(base, c.other), c.same) << c.other.host.toStdString();
}

// Qt takes the C locale from the environment when the application object is made; the
// helper puts number formatting back to "C" and leaves the other categories alone.
TEST(NumericLocale, KeptCAfterApplicationStart) {
    // A successful probe also switches the locale, so it is set back to "C" below; the comma seen
    // later can then come only from the application object.
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed (scripts/setup.sh generates it)";
    std::setlocale(LC_ALL, "C");
    const QByteArray oldLcAll = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    // QCoreApplication keeps a reference to argc and uses argv throughout its life, so both are
    // declared outside the block that holds it.
    int argc = 1;
    char name[] = "test_app";
    char* argv[] = {name, nullptr};
    {
        QCoreApplication app(argc, argv);
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", 2.5);
        // This must hold before the helper is called; otherwise "2.50" below would prove nothing.
        EXPECT_STREQ(text, "2,50") << "the application object did not take the locale";
        keepNumericLocaleC();
        std::snprintf(text, sizeof text, "%.2f", 2.5);
        EXPECT_STREQ(text, "2.50");
        // A null locale argument only queries, so the check changes nothing.
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "ru_RU.UTF-8");
    }
    qputenv("LC_ALL", oldLcAll);
    // The locale belongs to the whole process, and destroying the application object does not
    // restore it for later tests.
    std::setlocale(LC_ALL, "C");
}

} // namespace
