// Fixture that runs a test under the Russian locale, whose decimal separator is a comma, the
// way a Qt program takes the C library's locale from the environment.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

class RussianLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
            GTEST_SKIP() << "ru_RU.UTF-8 is not installed (scripts/setup.sh generates it)";
        }
        char check[16];
        std::snprintf(check, sizeof check, "%.1f", 1.5);
        ASSERT_STREQ(check, "1,5") << "the locale does not use a decimal comma";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};
