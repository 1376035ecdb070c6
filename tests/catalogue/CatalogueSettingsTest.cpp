// Saving and restoring the catalogue and the per-server selection through ./Parvane.ini.
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/SettingsCodes.h"
#include "config/AppConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <clocale>
#include <initializer_list>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The file text of the given lines, each ended by CR LF.
QByteArray lines(std::initializer_list<const char*> list) {
    // Every entry gets its own CR LF, the last one included, so an empty string in the list yields
    // the blank line that separates two sections.
    QByteArray out;
    for (const char* line : list)
        out += QByteArray(line) + "\r\n";
    return out;
}

// "STA[*] CHN/'LOC' sps sel tbeg tend" per channel; * marks a selected station.
std::vector<std::string> describeSaved(const CNRTSINFO& cat) {
    std::vector<std::string> out;
    for (const CNRTSSTAINFO* s : cat.stations) {
        for (const CNRTSCHANINFO* c : s->channels) {
            // The first arg call fills %1 to %4 in one pass. The later calls each replace the
            // lowest marker left, 5 to 8, so a code such as "%41" inside the text stays as it is.
            out.push_back(QStringLiteral("%1%2 %3/'%4' %5 %6 %7 %8")
                              .arg(s->name, s->selected ? "*" : "", c->name, c->lcode)
                              .arg(c->sps)
                              .arg(c->selected)
                              .arg(c->tbeg)
                              .arg(c->tend)
                              .toStdString());
        }
    }
    return out;
}

// One unmarked station ANMO: BHZ without location code, 20 sps, selected; LHZ 00, 1 sps, not.
// Its data times are known, and must not be saved.
void addAnmo(CNRTSINFO& cat) {
    // AddChannel takes station, channel, location, rate, the station's flag and the channel's
    // flag. Two blanks are how a missing location code is stored.
    cat.AddChannel("ANMO", "BHZ", "  ", 20, false, 1);
    cat.AddChannel("ANMO", "LHZ", "00", 1, false, 0);
    // The catalogue must be empty on entry. Otherwise the front station may be another one that
    // sorts before ANMO, and ANMO would keep its unknown times.
    for (CNRTSCHANINFO* c : cat.stations.front()->channels) {
        c->tbeg = 1000;
        c->tend = 2000;
    }
}

// The same catalogue as `cat` with every flag clear, as a fresh load from a server gives it.
CNRTSINFO unmarked(const CNRTSINFO& cat) {
    // The copy is deep, so clearing the flags leaves `cat` alone. Copying also resets the data
    // times to -1, which is why expectations on an unmarked catalogue end in "-1 -1".
    CNRTSINFO out(cat);
    for (CNRTSSTAINFO* s : out.stations) {
        s->selected = false;
        for (CNRTSCHANINFO* c : s->channels)
            c->selected = 0;
    }
    return out;
}

// Lines of each named section of a settings file text.
QMap<QString, QStringList> sections(const QByteArray& bytes) {
    QMap<QString, QStringList> out;
    QString current;
    // Only CR LF ends a line here. Repeated headers add to the same entry, and a header with no
    // lines under it makes no entry at all, so contains() is true only for sections that hold
    // something.
    for (const QString& line : QString::fromLatin1(bytes).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[') && line.endsWith(u']'))
            current = line.mid(1, line.size() - 2);
        else if (!line.isEmpty())
            out[current] << line;
    }
    return out;
}

// These names must match the headers in programSections(), because the round-trip test looks up
// both the saved and the original lines by them.
const char* const kProgramSections[] = {"-CONFIG-", "IDA SERVERS", "WINDOW", "Columns Width"};

// Sections of the other parts of the program, as a file holds them before a save.
QByteArray programSections() {
    return lines({"[-CONFIG-]", "SERVER=h", "LANG=0", "", "[IDA SERVERS]", "N=1", "HOST0=h", "",
                  "[WINDOW]", "x=10", "", "[Columns Width]", "Width=80,x,60"});
}

// The server whose selection the tests save and read.
const ServerRecord kServer{QString(), "h", 39136, PROTOCOL_ISI};

// Each test runs with a fresh temporary directory as its working directory, since the settings
// file is opened by the relative name Parvane.ini. A test therefore starts without a file unless
// it writes one.
class CatalogueSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Must be read before the change of directory below, as TearDown goes back to this path.
        m_oldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }

    // Runs before m_dir is destroyed, so the process has left the temporary directory by the time
    // it is deleted.
    void TearDown() override { QDir::setCurrent(m_oldDir); }

    // Returns void because the ASSERT macros need that. A failed assertion leaves only this
    // helper, and the calling test goes on. The file is closed when `file` goes out of scope, so
    // the bytes are on disk before the code under test reads them.
    static void writeFile(const QByteArray& bytes) {
        QFile file("Parvane.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened reads as empty, so a test that must tell a missing file from an
    // empty one has to ask QFile::exists.
    static QByteArray readFile() {
        QFile file("Parvane.ini");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A copy for each test, so changing the port or the host here does not reach kServer or other
    // tests.
    ServerRecord m_server = kServer; // whose selection is saved and read

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
};

// clang-format off
const QByteArray kAnmoWhole = lines({
    "[-STATIONS-]",
    "N=1",
    "STATION0=ANMO",
    "",
    "[ANMO]",
    "Selected=0",
    "N=2",
    "CH0=BHZ",
    "CH0.LCODE=",
    "CH0.SpS=20",
    "CH0.Selected=1",
    "CH1=LHZ",
    "CH1.LCODE=00",
    "CH1.SpS=1",
    "CH1.Selected=0",
    "",
    "[-STATIONS-_h_39136_0]", // the server's selection: ANMO is not marked
    "N=0",
});
// clang-format on

TEST_F(CatalogueSettingsTest, WholeSaveWritesTheCatalogueLineForLine) {
    // BHZ is selected but its station is not marked, so the server's list in kAnmoWhole has N=0
    // while the catalogue part still records CH0.Selected=1.
    CNRTSINFO cat;
    addAnmo(cat);
    EXPECT_TRUE(cat.SaveToSettings(m_server, false));
    EXPECT_EQ(readFile(), kAnmoWhole);
}

TEST_F(CatalogueSettingsTest, SaveThatCannotWriteSaysSoAndKeepsTheFile) {
    writeFile(kAnmoWhole);
    ASSERT_TRUE(QDir().mkpath("Parvane.ini.ini")); // the temporary file cannot be created
    CNRTSINFO cat;
    // This catalogue differs from the one in the file, so a save that got through would show in
    // the comparison below.
    cat.AddChannel("TUC", "LHZ", "  ", 0.05, false, 0);
    EXPECT_FALSE(cat.SaveToSettings(m_server, false));
    EXPECT_EQ(readFile(), kAnmoWhole);
}

TEST_F(CatalogueSettingsTest, WholeRestoreGivesTwoBlankLocationAndUnknownTimes) {
    writeFile(kAnmoWhole);
    CNRTSINFO cat;
    cat.AddChannel("OLD", "BHZ", "  ", 40, true, 1); // cleared by the restore
    // With true the catalogue is rebuilt from the file. With false, as in later tests, the
    // stations and channels stay and only their flags are set from the server's section.
    cat.RestoreFromSettings(m_server, true);
    EXPECT_THAT(describeSaved(cat),
                ElementsAre("ANMO BHZ/'  ' 20 1 -1 -1", "ANMO LHZ/'00' 1 0 -1 -1"));
    EXPECT_EQ(readFile(), kAnmoWhole); // a restore never writes
}

TEST_F(CatalogueSettingsTest, WholeRestoreTakesDefaultsForMissingKeys) {
    // ANMO's channel has no rate, flag or location and gets 20, 0 and two blanks. TUC's keys are
    // in lower case and still match, its location " 10 " is trimmed to "10", and without a
    // Selected key the station stays unmarked.
    writeFile(lines({"[-STATIONS-]", "N=3", "STATION0=ANMO", "STATION1=EMPTY", "STATION2=TUC",
                     "[ANMO]", "Selected=1", "N=1", "CH0=BHZ", "[TUC]", "n=1", "ch0=LHZ",
                     "ch0.lcode= 10 ", "ch0.sps=0.05", "ch0.selected=1"}));
    CNRTSINFO cat;
    cat.RestoreFromSettings(m_server, true);
    // Station EMPTY has no channel section, so it is not created.
    EXPECT_THAT(describeSaved(cat),
                ElementsAre("ANMO* BHZ/'  ' 20 0 -1 -1", "TUC LHZ/'10' 0.05 1 -1 -1"));
}

TEST_F(CatalogueSettingsTest, FileWithoutCatalogueRestoresNothing) {
    CNRTSINFO cat;
    addAnmo(cat);
    const std::vector<std::string> before = describeSaved(cat);
    // A selection restore without a saved selection changes nothing, so even the times 1000 and
    // 2000 set by addAnmo must survive. The whole restore after it empties the catalogue instead.
    cat.RestoreFromSettings(m_server, false);
    EXPECT_EQ(describeSaved(cat), before);
    cat.RestoreFromSettings(m_server, true);
    EXPECT_TRUE(cat.stations.isEmpty());
    EXPECT_FALSE(QFile::exists("Parvane.ini"));
}

// Reading stops at the first missing numbered key, so a damaged count neither loops for long
// nor makes up a station "0" or a channel without a code.
TEST_F(CatalogueSettingsTest, DamagedCountsStopAtTheFirstMissingKey) {
    // Both lists claim two billion entries but hold one, so reading must end at STATION1 and CH1.
    // Section [0] is there to be found if a missing station key were read as "0".
    writeFile(lines({"[-STATIONS-]", "N=2000000000", "STATION0=ANMO", "[ANMO]", "N=2000000000",
                     "CH0=BHZ", "[0]", "N=1", "CH0=XXX", "[-STATIONS-_h_39136_0]", "N=2000000000",
                     "STATION0=ANMO", "[ANMO_h_39136_0]", "N=2000000000", "CH0=BHZ"}));
    CNRTSINFO cat;
    cat.RestoreFromSettings(m_server, true);
    EXPECT_THAT(describeSaved(cat), ElementsAre("ANMO BHZ/'  ' 20 0 -1 -1"));
    // The first restore ignored the selection sections, which is why the flags were clear. This
    // one reads them and marks ANMO and BHZ.
    cat.RestoreFromSettings(m_server, false);
    EXPECT_THAT(describeSaved(cat), ElementsAre("ANMO* BHZ/'  ' 20 1 -1 -1"));
}

TEST_F(CatalogueSettingsTest, RatesAreWrittenAndReadWithAFullStopUnderARussianLocale) {
    // Copied into a string because the next setlocale call may overwrite the buffer the returned
    // pointer refers to.
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    // Russian uses a decimal comma, so number formatting that follows the C locale would write
    // 0,05. If the system lacks this locale the call returns null and the test runs under the old
    // one.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    CNRTSINFO cat;
    cat.AddChannel("TUC", "LHZ", "  ", 0.05, false, 0);
    cat.SaveToSettings(m_server, false);
    cat.RestoreFromSettings(m_server, true);
    std::setlocale(LC_ALL, oldLocale.c_str());
    EXPECT_THAT(readFile().toStdString(), HasSubstr("\r\nCH0.SpS=0.05\r\n"));
    EXPECT_THAT(describeSaved(cat), ElementsAre("TUC LHZ/'  ' 0.05 0 -1 -1"));
}

TEST_F(CatalogueSettingsTest, SelectionIsSavedUnderTheServerKeyAndRestored) {
    CNRTSINFO cat;
    addAnmo(cat);
    // addAnmo leaves the station unmarked, and a selection save takes marked stations only.
    cat.stations.front()->selected = true;
    cat.SaveToSettings(m_server, true);
    // Only the selected channel is listed, so LHZ is absent, and neither rates nor flags are
    // written: being listed is the selection. N follows the entries it counts.
    EXPECT_EQ(readFile(), lines({"[-STATIONS-_h_39136_0]", "STATION0=ANMO", "N=1", "",
                                 "[ANMO_h_39136_0]", "CH0=BHZ", "CH0.LCODE=", "N=1"}));

    CNRTSINFO fresh = unmarked(cat);
    fresh.RestoreFromSettings(m_server, false);
    EXPECT_THAT(describeSaved(fresh),
                ElementsAre("ANMO* BHZ/'  ' 20 1 -1 -1", "ANMO* LHZ/'00' 1 0 -1 -1"));

    // Another port is another server, with no saved selection.
    m_server.port = 39137;
    // The key is now h_39137_0, which has no section in the file, so the restore leaves every flag
    // clear.
    CNRTSINFO other = unmarked(cat);
    other.RestoreFromSettings(m_server, false);
    EXPECT_EQ(describeSaved(other), describeSaved(unmarked(cat)));
}

TEST_F(CatalogueSettingsTest, SelectedStationWithoutSelectedChannelIsSavedWithNoChannels) {
    CNRTSINFO cat;
    cat.AddChannel("ANMO", "BHZ", "  ", 20, true, 0);
    cat.AddChannel("COLA", "LHZ", "00", 1, false, 1); // unmarked station: not in the selection
    cat.SaveToSettings(m_server, true);
    // The section is written even with no channels, and the station is still listed, so its mark
    // comes back on restore. COLA's selected channel is dropped because its station is not marked.
    EXPECT_EQ(sections(readFile()).value("ANMO_h_39136_0"), QStringList{"N=0"});
    EXPECT_FALSE(sections(readFile()).contains("COLA_h_39136_0"));

    CNRTSINFO fresh = unmarked(cat);
    fresh.RestoreFromSettings(m_server, false);
    EXPECT_THAT(describeSaved(fresh),
                ElementsAre("ANMO* BHZ/'  ' 20 0 -1 -1", "COLA LHZ/'00' 1 0 -1 -1"));
}

TEST_F(CatalogueSettingsTest, ShrunkSelectionLeavesOldKeysThatAreNotRead) {
    CNRTSINFO cat;
    for (const char* sta : {"ANMO", "COLA", "TUC"})
        cat.AddChannel(sta, "BHZ", "  ", 20, true, 1);
    cat.SaveToSettings(m_server, true);
    // Stations are kept sorted, so index 1 is COLA and index 2 is TUC.
    cat.stations[1]->selected = false;
    cat.stations[2]->selected = false;
    cat.SaveToSettings(m_server, true);

    const QStringList list = sections(readFile()).value("-STATIONS-_h_39136_0");
    // The second save updates the section in place: N goes from 3 to 1 while STATION1 and STATION2
    // remain. A restore reads only the first N entries, so COLA and TUC stay unmarked below.
    EXPECT_EQ(list, (QStringList{"STATION0=ANMO", "STATION1=COLA", "STATION2=TUC", "N=1"}));
    CNRTSINFO fresh = unmarked(cat);
    fresh.RestoreFromSettings(m_server, false);
    EXPECT_THAT(describeSaved(fresh),
                ElementsAre("ANMO* BHZ/'  ' 20 1 -1 -1", "COLA BHZ/'  ' 20 0 -1 -1",
                            "TUC BHZ/'  ' 20 0 -1 -1"));
}

TEST_F(CatalogueSettingsTest, SelectionRestoreSkipsWhatTheCatalogueLacks) {
    // GONE and channel BHN are not in the catalogue. Each is passed over without being created,
    // and reading goes on to the next number, so ANMO and its CH1 are still marked. Only a missing
    // key ends a list.
    writeFile(lines({"[-STATIONS-_h_39136_0]", "N=2", "STATION0=GONE", "STATION1=ANMO",
                     "[GONE_h_39136_0]", "N=1", "CH0=BHZ", "[ANMO_h_39136_0]", "N=2", "CH0=BHN",
                     "CH1=LHZ", "CH1.LCODE=00"}));
    CNRTSINFO cat;
    addAnmo(cat);
    CNRTSINFO fresh = unmarked(cat);
    fresh.RestoreFromSettings(m_server, false);
    EXPECT_THAT(describeSaved(fresh),
                ElementsAre("ANMO* BHZ/'  ' 20 0 -1 -1", "ANMO* LHZ/'00' 1 1 -1 -1"));
    EXPECT_EQ(fresh.FindStation("GONE"), nullptr);
}

TEST_F(CatalogueSettingsTest, EverySaveMovesTheProgramSectionsToTheFront) {
    // writeFile truncates, so the second pass starts from the same text as the first. The widths
    // section is absent from the input and must not appear between [WINDOW] and [OTHER].
    for (const bool selectionOnly : {false, true}) {
        writeFile(lines(
            {"[OTHER]", "a=1", "[WINDOW]", "x=1", "[-CONFIG-]", "LANG=0", "[IDA SERVERS]", "N=0"}));
        CNRTSINFO cat;
        addAnmo(cat);
        cat.SaveToSettings(m_server, selectionOnly);
        EXPECT_THAT(readFile().toStdString(),
                    StartsWith("[-CONFIG-]\r\nLANG=0\r\n\r\n[IDA SERVERS]\r\nN=0\r\n\r\n"
                               "[WINDOW]\r\nx=1\r\n\r\n[OTHER]\r\na=1\r\n\r\n"))
            << "selection only: " << selectionOnly;
    }
}

struct CodeCase {
    // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and must be unique within the list.
    const char* name;
    QString code;
    QString text;    // settingsText
    QString section; // settingsStationName
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsCodes : public ::testing::TestWithParam<CodeCase> {};

// The two encodings may differ, since a section name must also avoid sections that already have a
// meaning, but one decoder has to turn both back into the code.
TEST_P(SettingsCodes, EscapeOnlyWhatTheFileCannotHoldAndComeBack) {
    const CodeCase& c = GetParam();
    EXPECT_EQ(settingsText(c.code), c.text) << c.name;
    EXPECT_EQ(settingsStationName(c.code), c.section) << c.name;
    EXPECT_EQ(codeFromSettings(c.text), c.code) << c.name;
    EXPECT_EQ(codeFromSettings(c.section), c.code) << c.name;
}

// Escapes are the UTF-8 bytes in hex: "Ж" is D0 96, hence %D0%96. The percent sign is escaped too,
// or "%41" would come back as "A". A station named "window" would land in the program's section,
// so its first letter, 0x77, is escaped as %77.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, SettingsCodes,
    ::testing::Values(
        CodeCase{"plain", "ANMO", "ANMO", "ANMO"}, CodeCase{"digits", "00", "00", "00"},
        CodeCase{"underscore_and_dash", "A_B-1", "A_B-1", "A_B-1"},
        CodeCase{"inner_blank", "A B", "A B", "A B"},
        CodeCase{"edge_blanks", " A ", "%20A%20", "%20A%20"},
        CodeCase{"brackets", "A]B[", "A%5DB%5B", "A%5DB%5B"},
        CodeCase{"equals_semicolon", "A=B;", "A%3DB%3B", "A%3DB%3B"},
        CodeCase{"slashes", "A/B\\", "A%2FB%5C", "A%2FB%5C"},
        CodeCase{"line_break", "A\r\nB", "A%0D%0AB", "A%0D%0AB"},
        CodeCase{"control_and_delete", QString("A") + QChar(1) + QChar(0x7F), "A%01%7F", "A%01%7F"},
        CodeCase{"quotes", "\"A\"", "%22A%22", "%22A%22"},
        CodeCase{"escape_character", "%41", "%2541", "%2541"},
        CodeCase{"beyond_ascii", QString::fromUtf8("Ж"), "%D0%96", "%D0%96"},
        CodeCase{"surrogate_pair", QString::fromUcs4(U"\U0001F600"), "%F0%9F%98%80",
                 "%F0%9F%98%80"},
        CodeCase{"leading_dash", "-STATIONS-", "-STATIONS-", "%2DSTATIONS-"},
        CodeCase{"program_section", "window", "window", "%77indow"},
        CodeCase{"program_section_with_blank", "IDA SERVERS", "IDA SERVERS", "%49DA SERVERS"},
        CodeCase{"unnamed_group", "GLOBAL", "GLOBAL", "%47LOBAL"},
        CodeCase{"two_underscores", "A_B_C", "A_B_C", "A_B_C"},
        CodeCase{"like_a_selection_section", "ANMO_h_39136_0", "ANMO_h_39136_0",
                 "ANMO%5Fh%5F39136%5F0"},
        CodeCase{"empty", "", "", ""}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

TEST(SettingsCodesDecode, KeepsWhatIsNotAnEscape) {
    // A percent sign without two hex digits after it is kept: "%4" is too short and "%G1" has a
    // digit that is not hex.
    for (const char* text : {"%", "%4", "%G1", "100%", "%%"})
        EXPECT_EQ(codeFromSettings(text), text) << text;
    // Lower-case hex is accepted, and neighbouring escapes are joined before they are read as
    // UTF-8, so d0 and 96 give one letter.
    EXPECT_EQ(codeFromSettings("%d0%96x"), QString::fromUtf8("Жx"));
}

TEST(SettingsCodesServerKey, EscapesTheHostSoTheKeySplitsOneWay) {
    EXPECT_EQ(settingsServerKey(ServerRecord{"name", "h", 39136, PROTOCOL_ISI}), "h_39136_0");
    EXPECT_EQ(settingsServerKey(ServerRecord{"", "10.0.0.1", 2000, PROTOCOL_XFER}),
              "10.0.0.1_2000_1");
    // An underscore in the host becomes %5F, so the only plain underscores left are the two before
    // the port and the protocol. The server's display name is no part of the key.
    EXPECT_EQ(settingsServerKey(ServerRecord{"", "a_b/c]", 1, PROTOCOL_ISI}), "a%5Fb%2Fc%5D_1_0");
}

// A station code, channel code and location code from a hostile server: the file keeps every
// other section as it would be without that station, and the station comes back as it was.
struct Hostile {
    const char* name;
    QString code;
};

void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.name;
}

// The fixture supplies the temporary directory and the file helpers, WithParamInterface supplies
// GetParam().
class HostileCode : public CatalogueSettingsTest, public ::testing::WithParamInterface<Hostile> {
protected:
    static CNRTSINFO catalogue(bool withHostile) {
        CNRTSINFO cat;
        // Has to come before the other station is added: codes such as "A]B" sort ahead of ANMO,
        // and both addAnmo and the next line work on the front station.
        addAnmo(cat);
        cat.stations.front()->selected = true;
        if (withHostile) {
            const QString& code = GetParam().code;
            // The one code serves as station, channel and location, and both flags are set, so it
            // passes through the catalogue sections and the selection sections alike.
            cat.AddChannel(code, code, code, 40, true, 1);
        }
        return cat;
    }

    static QMap<QString, QStringList> savedSections(bool withHostile) {
        // Both variants start from the same file, so the second save does not build on the first
        // and the results can be compared section by section.
        writeFile(programSections());
        catalogue(withHostile).SaveToSettings(kServer, false);
        return sections(readFile());
    }
};

TEST_P(HostileCode, LeavesOtherSectionsIntactAndRoundTrips) {
    const QMap<QString, QStringList> plain = savedSections(false);
    // This save must be the second one, because the checks and restores further down read the file
    // it leaves behind.
    const QMap<QString, QStringList> hostile = savedSections(true);
    for (auto it = plain.begin(); it != plain.end(); ++it) {
        // The prefix covers both the catalogue's list and the server's list,
        // "-STATIONS-_h_39136_0".
        if (!it.key().startsWith("-STATIONS-")) { // the lists gain the hostile station
            EXPECT_EQ(hostile.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    for (const char* name : kProgramSections)
        EXPECT_EQ(hostile.value(name), sections(programSections()).value(name)) << name;
    // A byte of 0x80 or more fails whether char is signed or not: it is negative in the first case
    // and above 0x7F in the second.
    for (const char c : readFile())
        ASSERT_TRUE((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n') << int(c);

    const CNRTSINFO expected = catalogue(true);
    CNRTSINFO whole;
    whole.RestoreFromSettings(m_server, true);
    // The extra copy resets ANMO's known times to -1, which is what a restore yields, as times are
    // not in the file.
    EXPECT_EQ(describeSaved(whole), describeSaved(CNRTSINFO(expected)));
    CNRTSINFO selection = unmarked(expected);
    selection.RestoreFromSettings(m_server, false);
    EXPECT_EQ(describeSaved(selection), describeSaved(CNRTSINFO(expected)));
}

// "injected_lines" would open a second [-CONFIG-] section if written raw, and "selection_section"
// equals the name of ANMO's own selection section for kServer. The code with a zero character is
// built by appending, since a zero would end a string literal.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, HostileCode,
    ::testing::Values(
        Hostile{"closing_bracket", "A]B"}, Hostile{"header", "[-CONFIG-]"},
        Hostile{"equals", "A=B"}, Hostile{"leading_semicolon", ";A"}, Hostile{"semicolon", "A;B"},
        Hostile{"slash", "A/B"}, Hostile{"lone_slash", "/"}, Hostile{"backslash", "A\\B"},
        Hostile{"injected_lines", "A\r\n[-CONFIG-]\r\nLANG=1"}, Hostile{"injected_key", "A\nN=7"},
        Hostile{"control_bytes", QString("A") + QChar(1) + QChar(0)}, Hostile{"edge_blanks", " A "},
        Hostile{"quotes", "\"A\""}, Hostile{"escape_character", "%41"},
        Hostile{"list_section", "-STATIONS-"}, Hostile{"config_section", "-CONFIG-"},
        Hostile{"window_section", "window"}, Hostile{"servers_section", "IDA SERVERS"},
        Hostile{"widths_section", "Columns Width"}, Hostile{"global_section", "global"},
        Hostile{"empty", ""}, Hostile{"selection_section", "ANMO_h_39136_0"},
        Hostile{"cyrillic", QString::fromUtf8("Ст")},
        Hostile{"surrogate_pair", QString::fromUcs4(U"\U0001F600")}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

TEST_F(CatalogueSettingsTest, SelectionUnderAHostileHostRoundTrips) {
    writeFile(programSections());
    // Written raw, this host would end the section header early and start a [-CONFIG-] section.
    // Escaped, "]" is %5D, CR LF is %0D%0A, "[" is %5B, "/" is %2F and "_" is %5F, which gives the
    // section name expected below.
    m_server.host = "h]\r\n[-CONFIG-]/_x";
    CNRTSINFO cat;
    addAnmo(cat);
    cat.stations.front()->selected = true;
    cat.SaveToSettings(m_server, true);
    const QMap<QString, QStringList> saved = sections(readFile());
    EXPECT_EQ(saved.value("-CONFIG-"), sections(programSections()).value("-CONFIG-"));
    EXPECT_TRUE(saved.contains("-STATIONS-_h%5D%0D%0A%5B-CONFIG-%5D%2F%5Fx_39136_0"));

    CNRTSINFO fresh = unmarked(cat);
    fresh.RestoreFromSettings(m_server, false);
    EXPECT_THAT(describeSaved(fresh),
                ElementsAre("ANMO* BHZ/'  ' 20 1 -1 -1", "ANMO* LHZ/'00' 1 0 -1 -1"));
}

} // namespace
