// Doubles are written and read with a full stop whatever the C and Qt locales are.

#include "tests/support/SettingsTestFile.h"

#include "settings/QNSettings.h"

#include <QLocale>

#include <clocale>
#include <cmath>
#include <cstdio>

namespace {

class RussianLocale : public SettingsTestFile {
protected:
    void SetUp() override {
        // Both locales are switched because C functions such as snprintf follow one and a
        // default-constructed QLocale the other.
        if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
            GTEST_SKIP() << "ru_RU.UTF-8 is not installed (scripts/setup.sh generates it)";
        QLocale::setDefault(QLocale(QLocale::Russian));
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale does not use a decimal comma";
    }
    // Both settings are process-wide and would otherwise leak into later tests. GoogleTest runs
    // this even when SetUp fails.
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};

struct DoubleCase {
    double value;
    const char* text;
};

// The texts carry at most 15 significant digits: 1700000000.123456 has ten before the point, so
// five remain after it and it ends in .12346.
const DoubleCase kDoubles[] = {
    {20.0, "20"},
    {0.05, "0.05"},
    {-1.0, "-1"},
    {1262304000.25, "1262304000.25"},
    {1.0 / 3.0, "0.333333333333333"},
    {1700000000.123456, "1700000000.12346"},
    {1e-7, "1e-07"},
    {1234567.5, "1234567.5"},
};

TEST_F(RussianLocale, DoublesUseFullStop) {
    {
        QNSettings store(path());
        for (size_t i = 0; i < std::size(kDoubles); ++i)
            store.setValue(QString("D/v%1").arg(i), kDoubles[i].value);
        store.setValue("D/n", 1234567);
    }
    QByteArray expected("[D]\r\n");
    for (size_t i = 0; i < std::size(kDoubles); ++i)
        expected += "v" + QByteArray::number(qulonglong(i)) + "=" + kDoubles[i].text + "\r\n";
    expected += "n=1234567\r\n";
    EXPECT_EQ(readFile(), expected);

    QNSettings store(path(), true);
    for (size_t i = 0; i < std::size(kDoubles); ++i) {
        bool ok = false;
        const double back = store.value(QString("D/v%1").arg(i)).toDouble(&ok);
        // The tolerance is relative because digits past the fifteenth are lost: 1/3 comes back
        // about 3.3e-16 too small, while 3.3e-15 is allowed.
        EXPECT_NEAR(back, kDoubles[i].value, std::fabs(kDoubles[i].value) * 1e-14)
            << kDoubles[i].text;
        EXPECT_TRUE(ok) << kDoubles[i].text;
    }
}

TEST_F(RussianLocale, DecimalCommaIsNotANumber) {
    writeFile("[D]\r\nv=1,5\r\n");
    QNSettings store(path(), true);
    // The whole text is rejected and gives 0, not 1 from the part before the comma.
    EXPECT_EQ(store.value("D/v").toDouble(), 0.0);
}

} // namespace
