// What a store finds in a file: key paths, groups, quoting, encodings and damaged files.

#include "tests/support/SettingsTestFile.h"

#include "settings/QNSettings.h"

#include <QRandomGenerator>
#include <QTextCodec>

namespace {

// Passed as the default wherever a test must tell a failed lookup from a found empty value:
// TwoQuotesGiveEmpty expects "", which an empty default could not distinguish from a missing key.
const QString kMissing = QStringLiteral("<default>");

struct LookupCase {
    const char* name;
    // Null means that no file is written at all, which is how MissingFileGivesDefault gets its
    // missing file; an empty string would create an empty one.
    const char* input;
    const char* group; // passed to beginGroup unless null
    const char* path;
    const char* expected; // nullptr: the default comes back
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failure would dump the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

// Names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores. A value loses one enclosing pair of quotes, then doubled quotes inside become one:
// four quotes leave two, which give one, while a lone quote has no partner and stays. A path
// splits at its first slash after a leading one, so " a / b/c " is key "b/c" in group "a".
const LookupCase kLookupCases[] = {
    {"NoGroupReadsGlobal", "[global]\nk=7\n", nullptr, "k", "7"},
    {"LeadingSlashReadsGlobal", "[GLOBAL]\nk=7\n", "A", "/k", "7"},
    {"FurtherSlashBelongsToKey", "[a]\nb/c=1\n", nullptr, " a / b/c ", "1"},
    {"PathGroupOverridesCurrentGroup", "[A]\nk=1\n[B]\nk=2\n", "A", "B/k", "2"},
    {"CurrentGroupTrimmed", "[A]\nk=1\n", "  a ", "K", "1"},
    {"KeyTrimmedInFile", "[A]\n  k  =1\n", nullptr, "A/k", "1"},
    {"ValueKeepsSpaces", "[A]\nkey=  spaced  \n", nullptr, "A/key", "  spaced  "},
    {"QuotesRemoved", "[A]\nq=\"a\"\"b\"\n", nullptr, "A/q", "a\"b"},
    {"FourQuotesGiveOne", "[A]\nq=\"\"\"\"\n", nullptr, "A/q", "\""},
    {"TwoQuotesGiveEmpty", "[A]\nq=\"\"\n", nullptr, "A/q", ""},
    {"LoneQuoteKept", "[A]\nq=\"\n", nullptr, "A/q", "\""},
    {"SpaceBeforeQuoteNotUnquoted", "[A]\nq= \"x\"\n", nullptr, "A/q", " \"x\""},
    {"ValueAfterFirstEquals", "[A]\nk=a=b\n", nullptr, "A/k", "a=b"},
    {"LastDuplicateKeyWins", "[A]\nk=1\nK=2\n", nullptr, "a/k", "2"},
    {"LastDuplicateSectionWins", "[A]\nk=1\n[B]\n[a]\nk=3\n", nullptr, "A/k", "3"},
    {"CrLfNotPartOfValue", "[A]\r\nk=1\r\n", nullptr, "A/k", "1"},
    {"LoneCrStaysInValue", "[A]\nk=1\r2\n", nullptr, "A/k", "1\r2"},
    {"SpaceIndentedSemicolonIsKey", "[A]\n  ;a=b\n", nullptr, "A/;a", "b"},
    {"CommentIsNoSetting", "[A]\n;a=b\n", nullptr, "A/;a", nullptr},
    {"SpaceIndentedBracketIsNoHeader", "[A]\n  [X]\nk=1\n", nullptr, "A/k", "1"},
    {"UnnamedSectionUnreachable", "k=1\n[A]\n", nullptr, "k", nullptr},
    {"EmptyKeyFindsNothing", "[A]\n=abc\nplain line\n", nullptr, "A/", nullptr},
    {"MissingKeyGivesDefault", "[A]\nk=1\n", nullptr, "A/m", nullptr},
    {"MissingFileGivesDefault", nullptr, nullptr, "A/k", nullptr},
};

// SettingsTestFile is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class IniLookupTest : public SettingsTestFile, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(IniLookupTest, FindsValue) {
    const LookupCase& c = GetParam();
    if (c.input)
        writeFile(c.input);
    QNSettings store(path(), true);
    if (c.group)
        store.beginGroup(c.group);
    const QVariant v = store.value(c.path, kMissing);
    EXPECT_EQ(v.toString(), c.expected ? QString::fromLatin1(c.expected) : kMissing);
    // A found value must arrive as a string even when it looks like a number, such as 7;
    // conversion is left to the caller.
    if (c.expected) {
        EXPECT_EQ(v.typeId(), QMetaType::QString);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniLookupTest, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTestFile, EndGroupReturnsToGlobal) {
    writeFile("[global]\nk=g\n[A]\nk=a\n");
    QNSettings store(path(), true);
    store.beginGroup("A");
    EXPECT_EQ(store.value("k").toString(), "a");
    store.endGroup();
    EXPECT_EQ(store.value("k").toString(), "g");
}

// The same two lines in each encoding a byte-order mark can name.
struct EncodingCase {
    const char* name;
    const char* codec;
    // Written ahead of the encoded text; empty for the case without a mark.
    QByteArray mark;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class IniEncodingTest : public SettingsTestFile,
                        public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(IniEncodingTest, MarkSelectsEncoding) {
    const EncodingCase& c = GetParam();
    const QString text = QString::fromUtf8(u8"[Станция]\r\nИмя=Обнинск\r\n");
    QTextCodec* codec = QTextCodec::codecForName(c.codec);
    ASSERT_NE(codec, nullptr);
    // Keeps the UTF-16 and UTF-32 codecs from writing a mark of their own, so the file holds
    // exactly the one from the case.
    QTextCodec::ConverterState noMark(QTextCodec::IgnoreHeader);
    writeFile(c.mark + codec->fromUnicode(text.constData(), text.size(), &noMark));
    QNSettings store(path(), true);
    // The path is in lower case while the file has capitals, so this also checks that Cyrillic
    // names match regardless of case.
    EXPECT_EQ(store.value(QString::fromUtf8(u8"станция/имя")).toString(),
              QString::fromUtf8(u8"Обнинск"));
}

// The UTF-32 marks contain zero bytes, hence the explicit lengths. The UTF-16LE mark FF FE is also
// the start of the UTF-32LE mark FF FE 00 00, so the longer one has to be recognised first.
const EncodingCase kEncodingCases[] = {
    {"NoMark1251", "windows-1251", QByteArray()},
    {"Utf8", "UTF-8", QByteArray("\xEF\xBB\xBF")},
    {"Utf16Le", "UTF-16LE", QByteArray("\xFF\xFE", 2)},
    {"Utf16Be", "UTF-16BE", QByteArray("\xFE\xFF", 2)},
    {"Utf32Le", "UTF-32LE", QByteArray("\xFF\xFE\x00\x00", 4)},
    {"Utf32Be", "UTF-32BE", QByteArray("\x00\x00\xFE\xFF", 4)},
};

INSTANTIATE_TEST_SUITE_P(Marks, IniEncodingTest, ::testing::ValuesIn(kEncodingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged files load without a crash, keep the readable settings, and save what was read.
struct DamageCase {
    const char* name;
    // A function rather than the bytes, so that the megabyte inputs are built only when their test
    // runs.
    QByteArray (*make)();
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray garbage() {
    // The fixed seed yields the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20240229);
    QByteArray bytes(64 * 1024, '\0');
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
}

const DamageCase kDamageCases[] = {
    {"BinaryGarbage", garbage},
    {"MegabyteLine",
     [] { return "x=" + QByteArray(1024 * 1024, 'v') + "\n[A]\n" + QByteArray(1024 * 1024, '['); }},
    {"NulBytes", [] { return QByteArray("k\0=\0\n\0\0\n[\0]\n", 12); }},
    {"LoneBracket", [] { return QByteArray("[\n[\n[A\n]\n[]]\n=\n"); }},
    {"OnlyCarriageReturns", [] { return QByteArray("[A]\rk=1\r\r\r"); }},
};

class IniDamageTest : public SettingsTestFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(IniDamageTest, KeepsWhatItCan) {
    // The leading newline ends whatever line the damage left open, as in OnlyCarriageReturns, so
    // that [Keep] starts a line of its own.
    writeFile(GetParam().make() + "\n[Keep]\r\nk=1\r\n");
    {
        // The inner scope destroys this store before the file is opened again; no save is called
        // here, so the new value must have reached the disk by then.
        QNSettings store(path());
        EXPECT_TRUE(store.loadResult());
        EXPECT_EQ(store.value("Keep/k").toString(), "1");
        store.setValue("Keep/k", 2);
    }
    QNSettings store(path(), true);
    EXPECT_EQ(store.value("Keep/k").toString(), "2");
}

INSTANTIATE_TEST_SUITE_P(Files, IniDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTestFile, NulAndLongValuesSurviveSave) {
    const QByteArray big(1024 * 1024, 'v');
    // The length 18 counts the zero byte inside the value; without it the text would end after
    // "nul=a".
    writeFile(QByteArray("[A]\r\nnul=a\0b\r\nbig=", 18) + big + "\r\n");
    {
        QNSettings store(path());
        EXPECT_EQ(store.value("A/nul").toString(), QString("a") + QChar(0) + "b");
        EXPECT_EQ(store.value("A/big").toString().size(), big.size());
        store.setValue("A/k", 1);
    }
    // Both old values must come back byte for byte, with the new key added at the end of its
    // section.
    EXPECT_EQ(readFile(), QByteArray("[A]\r\nnul=a\0b\r\nbig=", 18) + big + "\r\nk=1\r\n");
}

TEST_F(SettingsTestFile, TruncatedUtf16Loads) {
    // Two bytes of mark, six whole UTF-16 units and half of a seventh make 15. The literal's own
    // terminating zero would complete the "1", so the length leaves it out.
    writeFile(QByteArray("\xFF\xFE[\0A\0]\0\n\0k\0=\0\x31", 15));
    QNSettings store(path(), true);
    EXPECT_TRUE(store.loadResult());
    // Only the presence of the key is required; what the half character turns into is left open.
    EXPECT_NE(store.value("A/k", kMissing).toString(), kMissing);
}

TEST_F(SettingsTestFile, LoneBracketKeptVerbatim) {
    writeFile("[\r\n[A\r\n[B]\r\nk=1\r\n");
    {
        QNSettings store(path());
        store.setValue("B/k", 2);
    }
    // The unclosed brackets are neither headers nor settings, yet they stay in place; only the
    // value in [B] changes.
    EXPECT_EQ(readFile(), QByteArray("[\r\n[A\r\n[B]\r\nk=2\r\n"));
}

} // namespace
