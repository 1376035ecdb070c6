#ifndef PARVANE_TESTS_OUTPUT_SUPPORT_H
#define PARVANE_TESTS_OUTPUT_SUPPORT_H

#include "output/CWfdisc.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <clocale>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The bytes of samples as big-endian 32-bit words.
inline QByteArray bigEndian32(const std::vector<int32_t>& samples) {
    QByteArray out;
    for (int32_t s : samples) {
        const auto u = uint32_t(s);
        out += char(u >> 24);
        out += char(u >> 16);
        out += char(u >> 8);
        out += char(u);
    }
    return out;
}

// A writer as the jobs make it for KIV BHZ without a location code, its data file
// KIV.BHZ.__.w in folder.
inline std::unique_ptr<CWfdisc> kivWriter(const QString& folder, float rate) {
    auto w = std::make_unique<CWfdisc>();
    w->setDirectory(folder);
    w->sta = "KIV";
    w->chan = "BHZ  ";
    w->samprate = rate;
    w->dir = ".";
    w->dfile = "KIV.BHZ.__.w";
    w->foff = 0;
    w->time = 0.0;
    w->datatype = "s4";
    return w;
}

#endif
