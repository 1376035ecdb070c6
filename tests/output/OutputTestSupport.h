#ifndef PARVANE_TESTS_OUTPUT_SUPPORT_H
#define PARVANE_TESTS_OUTPUT_SUPPORT_H

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <clocale>
#include <string>

// Runs each test once under the "C" locale and once under a Russian locale, whose decimal
// separator is a comma (skipped when that locale is not installed).
class LocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!std::setlocale(LC_ALL, GetParam())) {
            GTEST_SKIP() << "locale " << GetParam() << " is not installed";
        }
        if (std::string(GetParam()) != "C") {
            ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

inline std::string localeName(const ::testing::TestParamInfo<const char*>& info) {
    return std::string(info.param) == "C" ? "C" : "Russian";
}

#define INSTANTIATE_LOCALES(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Locales, Suite, ::testing::Values("C", "ru_RU.UTF-8"), localeName)

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text in columns [col, col + width) (1-based) of a wfdisc line.
inline std::string column(const QByteArray& line, int col, int width) {
    return line.mid(col - 1, width).toStdString();
}

inline QList<QByteArray> lines(const QByteArray& table) {
    QList<QByteArray> out = table.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

#endif
