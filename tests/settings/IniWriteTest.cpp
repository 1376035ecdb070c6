// What a writable store leaves on disk after a load, some changes and its destruction.

#include "tests/support/SettingsTestFile.h"

#include "settings/QNSettings.h"

#include <functional>

namespace {

// The length comes from the terminating zero, so the text of a case cannot itself hold a zero
// byte.
QByteArray bytes(const char* text) {
    return QByteArray(text);
}

// One run of the test: input goes to disk, change acts on the store loaded from it, and expected
// is what must be there once the store is gone. With both texts null the file must not exist at
// all.
struct WriteCase {
    const char* name;
    const char* input; // nullptr: no file
    std::function<void(QNSettings&)> change;
    const char* expected; // nullptr: the file must not be rewritten
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteCase.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

// Shared by cases that look at how the untouched lines are written back: k differs from 2 in their
// input, so the call forces a rewrite.
void setA2(QNSettings& s) {
    s.setValue("A/k", 2);
}

// A named section is followed by a blank line when another section comes after it, but the unnamed
// one is not: in BlankHeaderReturnsToUnnamedSection the line top=1 stands right above [A].
const WriteCase kWriteCases[] = {
    {"NewFileHoldsOnlyTheNewValue", nullptr, [](QNSettings& s) { s.setValue("X/k", 1); },
     "[X]\r\nk=1\r\n"},
    {"SameTextDoesNotRewrite", "[A]\nk=1\n[B]\nm=2\n",
     [](QNSettings& s) { s.setValue("A/k", QStringLiteral("1")); }, nullptr},
    {"LookupAloneDoesNotRewrite", "[A]\nk=1\n", [](QNSettings& s) { s.value("Z/x"); }, nullptr},
    {"ChangedValueRewritesWithCrLfAndBlankBetweenSections", "[A]\nk=1\n[B]\nm=2\n", setA2,
     "[A]\r\nk=2\r\n\r\n[B]\r\nm=2\r\n"},
    {"CaseInsensitiveMatchKeepsFileCase", "[A]\r\nk=3\r\n",
     [](QNSettings& s) { s.setValue("a/K", 5); }, "[A]\r\nk=5\r\n"},
    {"NewKeyKeepsCaseItWasCreatedIn", "[A]\r\nk=3\r\n",
     [](QNSettings& s) {
         // The first call finds section A and adds the key; the second finds that key despite its
         // case and changes 1 to 2, so a single line NEW=2 results.
         s.setValue("a/NEW", 1);
         s.setValue("A/new", 2);
     },
     "[A]\r\nk=3\r\nNEW=2\r\n"},
    {"InnerSpacesOfValueKept", "[A]\r\nkey=  spaced  \r\nk=1\r\n", setA2,
     "[A]\r\nkey=  spaced  \r\nk=2\r\n"},
    {"QuotedValueWrittenUnquoted", "[A]\r\nq=\"a\"\"b\"\r\nk=1\r\n", setA2,
     "[A]\r\nq=a\"b\r\nk=2\r\n"},
    {"CommentsAndVerbatimLinesStayBlankLinesGo",
     "[A]\r\n; note\r\n\r\njunk line\r\nk=1\r\n\r\n\r\n[B]\r\nm=1\r\n", setA2,
     "[A]\r\n; note\r\njunk line\r\nk=2\r\n\r\n[B]\r\nm=1\r\n"},
    {"SavedFormIsStable", "[A]\r\n; note\r\njunk line\r\nk=2\r\n\r\n[B]\r\nm=1\r\n",
     [](QNSettings& s) { s.setValue("B/m", 2); },
     "[A]\r\n; note\r\njunk line\r\nk=2\r\n\r\n[B]\r\nm=2\r\n"},
    {"TextBeforeFirstHeaderKeepsBlankLines", "; top\r\n\r\n[A]\r\nk=1\r\n", setA2,
     "; top\r\n\r\n[A]\r\nk=2\r\n"},
    {"RepeatedHeaderJoinsFirstSection", "[S]\na=1\n[T]\nb=1\n[s]\nc=1\n",
     [](QNSettings& s) { s.setValue("T/b", 2); }, "[S]\r\na=1\r\nc=1\r\n\r\n[T]\r\nb=2\r\n"},
    {"DuplicateKeyLastOneChanges", "[S]\nk=1\nk=2\n", [](QNSettings& s) { s.setValue("S/K", 3); },
     "[S]\r\nk=1\r\nk=3\r\n"},
    {"EmptyKeyWrittenAsValueAlone", "[A]\r\n=abc\r\nk=1\r\n", setA2, "[A]\r\nabc\r\nk=2\r\n"},
    {"HeaderTrailingTextDropped", "[ A ] tail\r\nk=1\r\n", setA2, "[A]\r\nk=2\r\n"},
    {"BlankHeaderReturnsToUnnamedSection", "[A]\nk=1\n[ ]\ntop=1\n", setA2,
     "top=1\r\n[A]\r\nk=2\r\n"},
    {"LfAndCrLfMixedAllBecomeCrLf", "[A]\nk=1\r\nm=2\n", setA2, "[A]\r\nk=2\r\nm=2\r\n"},
    {"LeadingSpaceKeyIsTrimmedOnWrite", "[A]\r\n  [X]\r\n  ;a=b\r\nk=1\r\n", setA2,
     "[A]\r\n  [X]\r\n;a=b\r\nk=2\r\n"},
    {"EmptiedSectionNotWrittenButCountsAsFollowing", "[A]\r\nk=1\r\n[B]\r\nm=1\r\n",
     [](QNSettings& s) { EXPECT_TRUE(s.removeGroup("B", false)); }, "[A]\r\nk=1\r\n\r\n"},
    {"LookedUpSectionNotWritten", "[A]\r\nk=1\r\n",
     [](QNSettings& s) {
         // The look-up adds an empty section C. It is not written, but it counts as following A,
         // hence the blank line at the end. A look-up alone causes no save, so setA2 has to
         // follow.
         s.value("C/x");
         setA2(s);
     },
     "[A]\r\nk=2\r\n\r\n"},
    {"RemoveWholeGroup", "[A]\nk=1\n[B]\nm=1\n",
     [](QNSettings& s) { EXPECT_TRUE(s.removeGroup("b", true)); }, "[A]\r\nk=1\r\n"},
    {"RemoveGroupTakesNameAsPassed", "[A]\nk=1\n",
     [](QNSettings& s) {
         // The name is not trimmed here, though it is in a header such as [ A ], so the leading
         // space prevents a match.
         EXPECT_FALSE(s.removeGroup(" A", false));
         EXPECT_FALSE(s.removeGroup("Z", false));
     },
     nullptr},
    {"RemoveEmptyGroupIsNoChange", "[A]\nk=1\n",
     [](QNSettings& s) {
         // The look-up creates E, so the removal gives true where an unknown name gives false. E
         // held no keys, so nothing needs saving.
         s.value("E/x");
         EXPECT_TRUE(s.removeGroup("E", false));
     },
     nullptr},
    {"ConfigServersWindowMovedToFront",
     "[X]\nx=1\n[-CONFIG-]\nLANG=1\n[WINDOW]\nw=1\n[Y]\ny=1\n[IDA SERVERS]\nN=0\n",
     [](QNSettings& s) {
         // Each group goes in front of all the others, so they are moved in reverse of the wanted
         // order: WINDOW leads first, then IDA SERVERS, then -CONFIG-, with X and Y left behind
         // them in their old order.
         EXPECT_TRUE(s.moveGroupToFront("WINDOW"));
         EXPECT_TRUE(s.moveGroupToFront("IDA SERVERS"));
         EXPECT_TRUE(s.moveGroupToFront("-CONFIG-"));
         EXPECT_FALSE(s.moveGroupToFront("Columns Width"));
     },
     "[-CONFIG-]\r\nLANG=1\r\n\r\n[IDA SERVERS]\r\nN=0\r\n\r\n[WINDOW]\r\nw=1\r\n\r\n"
     "[X]\r\nx=1\r\n\r\n[Y]\r\ny=1\r\n"},
    {"MoveToFrontPushesUnnamedSectionDown", "top=1\n[A]\nk=1\n",
     [](QNSettings& s) { EXPECT_TRUE(s.moveGroupToFront("a")); }, "[A]\r\nk=1\r\n\r\ntop=1\r\n"},
    {"MoveOfFirstSectionIsNoChange", "top=1\n[A]\nk=1\n",
     [](QNSettings& s) { EXPECT_TRUE(s.moveGroupToFront("")); }, nullptr},
    {"Cyrillic1251RoundTrip",
     "[\xd1\xe5\xf0\xe2\xe5\xf0]\r\n\xc8\xcc\xdf=\xcc\xee\xf1\xea\xe2\xe0\r\n",
     [](QNSettings& s) {
         // Names match without regard to case in Cyrillic too, and the file's own spelling stays
         // in the bytes written.
         EXPECT_EQ(s.value(QString::fromUtf8(u8"сервер/имя")).toString(),
                   QString::fromUtf8(u8"Москва"));
         s.setValue(QString::fromUtf8(u8"сервер/имя"), QString::fromUtf8(u8"Санкт-Петербург"));
     },
     "[\xd1\xe5\xf0\xe2\xe5\xf0]\r\n"
     "\xc8\xcc\xdf=\xd1\xe0\xed\xea\xf2-\xcf\xe5\xf2\xe5\xf0\xe1\xf3\xf0\xe3\r\n"},
    {"Utf8MarkReadWrittenUtf8WithMark", "\xef\xbb\xbf[A]\r\nk=\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\r\n",
     [](QNSettings& s) {
         // The mark at the start of the file decides that it is read as UTF-8. The new key m is
         // there only to cause a save, which must leave k byte for byte as it was.
         EXPECT_EQ(s.value("A/k").toString(), QString::fromUtf8(u8"Иван"));
         s.setValue("A/m", 1);
     },
     "\xef\xbb\xbf[A]\r\nk=\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\r\nm=1\r\n"},
    {"Utf8MarkKeepsCharactersBeyond1251", "\xef\xbb\xbf[A]\r\nk=\xe6\x97\xa5\xe6\x9c\xac\r\n",
     [](QNSettings& s) {
         EXPECT_EQ(s.value("A/k").toString(), QString::fromUtf8(u8"日本"));
         s.setValue("A/m", 1);
     },
     "\xef\xbb\xbf[A]\r\nk=\xe6\x97\xa5\xe6\x9c\xac\r\nm=1\r\n"},
    {"ValueBeyond1251TurnsFileToUtf8", "[\xd1]\r\nk=\xcc\xee\r\n",
     [](QNSettings& s) { s.setValue(QString::fromUtf8(u8"С/j"), QString::fromUtf8(u8"日本")); },
     "\xef\xbb\xbf[\xd0\xa1]\r\nk=\xd0\x9c\xd0\xbe\r\nj=\xe6\x97\xa5\xe6\x9c\xac\r\n"},
    {"Every1251ByteKept", "[A]\r\nk=\x98\x80\xff\xad\r\n",
     [](QNSettings& s) { s.setValue("A/m", 1); }, "[A]\r\nk=\x98\x80\xff\xad\r\nm=1\r\n"},
    // Section and key look-up is indexed: names are found after sections have been appended,
    // moved or removed, and the later of two equal keys wins in sections too long to search.
    {"IndexFollowsMovesAndRemovals", "[A]\nk=1\n[B]\nk=2\n[C]\nk=3\n",
     [](QNSettings& s) {
         // The order goes from A, B, C to C, A, B, then to C, A once B is removed. D is appended
         // after A and moved to the front, giving D, C, A. A position remembered from before any
         // of these steps would reach the wrong section.
         EXPECT_TRUE(s.moveGroupToFront("c"));
         EXPECT_TRUE(s.removeGroup("B", true));
         EXPECT_FALSE(s.removeGroup("b", true));
         EXPECT_EQ(s.value("A/k").toString(), "1");
         EXPECT_EQ(s.value("C/k").toString(), "3");
         s.setValue("A/k", 4);
         s.setValue("D/k", 5);
         EXPECT_TRUE(s.moveGroupToFront("d"));
     },
     "[D]\r\nk=5\r\n\r\n[C]\r\nk=3\r\n\r\n[A]\r\nk=4\r\n"},
    {"IndexFoldsCaseBeyondAscii", "[\xc0\xe1]\r\nk=1\r\n[k]\r\nx=1\r\n",
     [](QNSettings& s) {
         s.setValue(QString::fromUtf8(u8"аБ/K"), 2);
         s.setValue(QString::fromUtf8(u8"\u212a/X"), 3); // the Kelvin sign folds to k
     },
     "[\xc0\xe1]\r\nk=2\r\n\r\n[k]\r\nx=3\r\n"},
    {"LongSectionFindsLaterKey", "[A]\nk=1\na=1\nb=1\nc=1\nd=1\ne=1\nf=1\ng=1\nK=2\nh=1\n",
     [](QNSettings& s) {
         EXPECT_EQ(s.value("a/k").toString(), "2");
         s.setValue("A/i", 1);
         s.setValue("A/I", 5);
         s.setValue("a/k", 3);
     },
     "[A]\r\nk=1\r\na=1\r\nb=1\r\nc=1\r\nd=1\r\ne=1\r\nf=1\r\ng=1\r\nK=3\r\nh=1\r\ni=5\r\n"},

    {"LineBreakInValueCannotAddLines", "[A]\r\nk=1\r\n",
     [](QNSettings& s) { s.setValue("A/k", QStringLiteral("x\r\n[B]\nm=1")); },
     "[A]\r\nk=x  [B] m=1\r\n"},
    {"UnwritableNamesRefused", nullptr,
     [](QNSettings& s) {
         // Written out, these names would read back as something else: an empty key leaves the
         // value alone on its line, [k] looks like a header and ;k like a comment. All six are
         // refused, so the store has nothing to save and no file appears.
         s.setValue("A/", 1);
         s.setValue("A/a=b", 1);
         s.setValue("A/[k]", 1);
         s.setValue("A/;k", 1);
         s.setValue("A]x/k", 1);
         s.setValue(QStringLiteral("A\nB/k"), 1);
     },
     nullptr},
};

class IniWriteTest : public SettingsTestFile, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(IniWriteTest, LeavesExpectedBytes) {
    const WriteCase& c = GetParam();
    if (c.input)
        writeFile(bytes(c.input));
    {
        // The inner scope destroys the store before the file is examined; no case calls save(), so
        // the destructor does the writing.
        QNSettings store(path());
        ASSERT_TRUE(store.isWritable());
        c.change(store);
    }
    // Inputs that must stay untouched use bare LF, so even a rewrite with the same values would
    // show up here as CR LF.
    if (c.expected)
        EXPECT_EQ(readFile(), bytes(c.expected));
    else if (c.input)
        EXPECT_EQ(readFile(), bytes(c.input));
    else
        EXPECT_FALSE(exists());
    EXPECT_FALSE(QFile::exists(path() + ".ini")) << "temporary file left behind";
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, IniWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTestFile, ReadOnlyStoreNeverWrites) {
    writeFile("[A]\nk=1\n");
    {
        QNSettings store(path(), true);
        EXPECT_FALSE(store.isWritable());
        // The change is kept in memory and can be read back; only the file is out of reach.
        store.setValue("A/k", 2);
        EXPECT_EQ(store.value("A/k").toInt(), 2);
    }
    EXPECT_EQ(readFile(), QByteArray("[A]\nk=1\n"));
}

TEST_F(SettingsTestFile, SavedValuesReadBackByNextStore) {
    {
        QNSettings store(path());
        store.setValue("S/int", 42);
        store.setValue("S/yes", true);
        store.setValue("S/text", QStringLiteral(" padded "));
        store.setValue("S/rate", 20.0);
        store.setValue("S/step", 0.05);
    }
    EXPECT_EQ(readFile(), QByteArray("[S]\r\nint=42\r\nyes=true\r\ntext= padded \r\nrate=20\r\n"
                                     "step=0.05\r\n"));
    QNSettings store(path(), true);
    EXPECT_EQ(store.value("s/INT").toInt(), 42);
    EXPECT_TRUE(store.value("s/yes").toBool());
    EXPECT_EQ(store.value("s/text").toString(), QStringLiteral(" padded "));
    EXPECT_EQ(store.value("s/step").toDouble(), 0.05);
}

// A realistic file: text before the first section, comments, a repeated section, LF and
// CR LF lines, Cyrillic names, saved after the usual reordering.
TEST_F(SettingsTestFile, GoldenFileSavedAsExpected) {
    QFile input(PARVANE_TEST_DATA "/settings/parvane.ini");
    QFile golden(PARVANE_TEST_DATA "/settings/parvane_saved.ini");
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    writeFile(input.readAll());
    {
        QNSettings store(path());
        store.beginGroup("-config-");
        store.setValue("LANG", 1);
        store.setValue("TIMEBEG", 1262304000.25);
        store.endGroup();
        // Dropping the old keys first keeps servers from an earlier, longer list out of the
        // result; the two calls below then fill the section anew.
        store.removeGroup("IDA SERVERS", false);
        store.setValue("IDA SERVERS/N", 1);
        store.setValue("IDA SERVERS/SERVER0", QString::fromUtf8(u8"Обнинск"));
        store.moveGroupToFront("WINDOW");
        store.moveGroupToFront("IDA SERVERS");
        store.moveGroupToFront("-CONFIG-");
    }
    EXPECT_EQ(readFile(), golden.readAll());
}

} // namespace
