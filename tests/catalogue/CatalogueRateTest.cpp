// Sample rates of the catalogue: ISI rates agree with the interval the data arrive with, XFER
// rates come from the exact interval.
#include "catalogue/CatalogueLoad.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The rate the stream list itself would give: the multiplier for a negative factor, otherwise
// factor times multiplier.
int listedRate(int factor, int multiplier) {
    return factor < 0 ? multiplier : factor * multiplier;
}

// isiSampleInterval as an exact fraction num / den (den > 0), for the cases where it is not 0.
void intervalFraction(int factor, int multiplier, int64_t* num, int64_t* den) {
    if (factor > 0) {
        *num = multiplier > 0 ? multiplier : -multiplier;
        *den = factor;
    } else if (multiplier > 0) {
        *num = -factor;
        *den = multiplier;
    } else {
        *num = -factor;
        *den = -multiplier;
    }
}

TEST(CatalogueIsiRate, IsTheInverseOfTheSampleIntervalAndKeepsTheListedRateWhereTheyAgree) {
    int agreeing = 0;
    for (int factor = -120; factor <= 120; ++factor) {
        for (int multiplier = -120; multiplier <= 120; ++multiplier) {
            const IsiSrate srate{static_cast<int16_t>(factor), static_cast<int16_t>(multiplier)};
            const double rate = catalogueIsiRate(srate);
            const double interval = isiSampleInterval(&srate);
            SCOPED_TRACE(testing::Message() << "factor " << factor << " multiplier " << multiplier);
            if (factor == 0 || multiplier == 0) {
                EXPECT_EQ(rate, 0.0);
                EXPECT_EQ(interval, 0.0);
                continue;
            }
            int64_t num = 0;
            int64_t den = 0;
            intervalFraction(factor, multiplier, &num, &den);
            ASSERT_DOUBLE_EQ(interval, static_cast<double>(num) / den);
            EXPECT_EQ(rate, static_cast<double>(den) / num); // one rounding, no more
            if (listedRate(factor, multiplier) * num == den) {
                ++agreeing;
                EXPECT_EQ(rate, listedRate(factor, multiplier));
            }
        }
    }
    // Factor 1 to 120 with multiplier 1, and factor -1 with multiplier 1 to 120.
    EXPECT_EQ(agreeing, 120 + 120);
}

struct IsiRateCase {
    int16_t factor;
    int16_t multiplier;
    double rate;
};

TEST(CatalogueIsiRate, GivesTheRatesOfTheIntervals) {
    const IsiRateCase cases[] = {
        {20, 1, 20.0},
        {40, 1, 40.0},
        {80, 1, 80.0},
        {-10, 1, 0.1},
        {1, -10, 0.1},
        {10, 2, 5.0},
        {-1, 5, 5.0},
        {-4, -2, 0.5},
        {0, 1, 0.0},
        {0, -7, 0.0},
        {5, 0, 0.0},
        {-5, 0, 0.0},
        {32767, 1, 32767.0},
        {-32768, 1, 1.0 / 32768},
        {1, -32768, 1.0 / 32768},
        {-32768, -32768, 1.0},
    };
    for (const IsiRateCase& c : cases) {
        const IsiSrate srate{c.factor, c.multiplier};
        EXPECT_EQ(catalogueIsiRate(srate), c.rate)
            << "factor " << c.factor << " multiplier " << c.multiplier;
    }
}

TEST(CatalogueXferRate, ComesFromTheExactInterval) {
    EXPECT_EQ(catalogueXferRate(12500), 80.0);
    EXPECT_EQ(catalogueXferRate(25000), 40.0);
    EXPECT_EQ(catalogueXferRate(1000000), 1.0);
    EXPECT_EQ(catalogueXferRate(3), 1.0e6 / 3);
    EXPECT_EQ(catalogueXferRate(0), 0.0);
    EXPECT_EQ(catalogueXferRate(-25000), 0.0);
}

} // namespace
