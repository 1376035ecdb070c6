// The min/max summary against a brute-force scan of the same samples over random spans.
#include "vantler/MinMaxPyramid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference the pyramid is held to. The span is half-open and clipped to the samples, so a
// reversed span, or one wholly outside them, adds nothing and leaves the result as constructed.
// NaN samples go to add() like the others.
MinMax bruteForce(const SampleVector& v, int64_t begin, int64_t end) {
    MinMax r;
    for (int64_t i = std::max<int64_t>(begin, 0); i < std::min<int64_t>(end, int64_t(v.size()));
         ++i)
        r.add(v[size_t(i)]);
    return r;
}

// Noise in which about one value in a hundred is NaN, plus a run of up to 300 NaN from n / 3 on.
// For n = 1 that run starts at 0, so the only sample is NaN; for n = 15 just samples 0 to 4 can be
// numbers.
SampleVector randomSamples(size_t n, std::mt19937& rng) {
    std::normal_distribution<float> noise(0.0f, 1000.0f);
    std::uniform_int_distribution<int> nan(0, 99);
    SampleVector v(n);
    for (float& x : v)
        x = nan(rng) == 0 ? std::nanf("") : noise(rng);
    // A run of nothing drawable longer than a block.
    for (size_t i = n / 3; i < std::min(n, n / 3 + 300); ++i)
        v[i] = std::nanf("");
    return v;
}

class PyramidSize : public ::testing::TestWithParam<size_t> {};

TEST_P(PyramidSize, RangesMatchABruteForceScan) {
    // Seeded with the size, so a failing size draws the same samples and spans again.
    std::mt19937 rng{unsigned(GetParam())};
    const SampleVector samples = randomSamples(GetParam(), rng);
    const MinMaxPyramid pyramid(samples);
    ASSERT_EQ(pyramid.size(), int64_t(samples.size()));
    const int64_t n = int64_t(samples.size());
    // Ends reach 20 samples past both sides and come in either order, so clipping and reversed
    // spans are tested too.
    std::uniform_int_distribution<int64_t> at(-20, n + 20);
    for (int k = 0; k < 400; ++k) {
        int64_t a = at(rng), b = at(rng);
        // Here k % 40 is a multiple of 4 from 0 to 36, so these spans run from empty to a little
        // over two blocks of 16.
        if (k % 4 == 0) // short spans too, the common case when zoomed in
            b = a + k % 40;
        const MinMax expected = bruteForce(samples, a, b);
        const MinMax got = pyramid.range(a, b);
        ASSERT_EQ(got.empty(), expected.empty()) << a << ".." << b;
        // The extremes mean something only when a drawable sample was found, so they are compared
        // only then.
        if (!expected.empty()) {
            ASSERT_EQ(got.min, expected.min) << a << ".." << b;
            ASSERT_EQ(got.max, expected.max) << a << ".." << b;
        }
    }
    const MinMax whole = pyramid.range(0, n);
    const MinMax expected = bruteForce(samples, 0, n);
    EXPECT_EQ(whole.empty(), expected.empty());
    if (!expected.empty()) {
        EXPECT_EQ(whole.min, expected.min);
        EXPECT_EQ(whole.max, expected.max);
    }
}

// Sizes at and next to powers of 16: 15, 16 and 17 around one block, 256 = 16 * 16, and 4097 = 16
// * 16 * 16 + 1, where a single sample spills into a new block at each level. Size 0 must answer
// each span as empty.
INSTANTIATE_TEST_SUITE_P(Sizes, PyramidSize,
                         ::testing::Values(size_t(0), size_t(1), size_t(15), size_t(16), size_t(17),
                                           size_t(256), size_t(4097), size_t(70001),
                                           size_t(1200000)));

// A pyramid filled piece by piece (pieces of any length, as records come) from values of each
// type a reader hands over, keeping the levels from `finest` up.
struct AppendCase {
    // Picks the branch that converts the samples; a name other than float or double is taken as
    // int32.
    const char* type;
    int finest;
};

// The constructor is told the full count up front, the pieces follow in order, and finish() comes
// after the last one, before the caller asks for a range.
template <typename T>
MinMaxPyramid appended(const std::vector<T>& values, int finest, std::mt19937& rng) {
    MinMaxPyramid pyramid(int64_t(values.size()), finest);
    // Lengths are seldom multiples of 16, so pieces end inside blocks and the next one has to
    // carry on there. A length of 0 is allowed and just draws again.
    std::uniform_int_distribution<int64_t> piece(0, 700);
    for (int64_t at = 0; at < int64_t(values.size());) {
        const int64_t n = std::min(piece(rng), int64_t(values.size()) - at);
        pyramid.append(values.data() + at, n);
        at += n;
    }
    pyramid.finish();
    return pyramid;
}

TEST(MinMaxPyramid, FilledPieceByPieceItAnswersAsOneBuiltFromAllSamples) {
    const AppendCase cases[] = {{"float", 0}, {"double", 0}, {"int32", 0},
                                {"float", 1}, {"int32", 2},  {"double", 3}};
    constexpr size_t kCount = 100003;
    for (const AppendCase& c : cases) {
        std::mt19937 rng{unsigned(c.finest + 1)};
        SampleVector samples = randomSamples(kCount, rng);
        MinMaxPyramid pyramid;
        if (c.type == std::string("float")) {
            pyramid = appended(std::vector<float>(samples.begin(), samples.end()), c.finest, rng);
        } else if (c.type == std::string("double")) {
            pyramid = appended(std::vector<double>(samples.begin(), samples.end()), c.finest, rng);
        } else {
            std::vector<int32_t> integers(kCount);
            for (size_t i = 0; i < kCount; ++i) {
                // NaN has no integer form, so a large value takes its place and the int32 cases
                // hold no gaps.
                integers[i] = std::isnan(samples[i]) ? 2000000001 : int32_t(samples[i] * 1e5f);
                // The reference needs the same rounding to float: 2000000001, for one, becomes
                // 2000000000.
                samples[i] = float(integers[i]);
            }
            pyramid = appended(integers, c.finest, rng);
        }
        // Built only after the branches above, since the int32 one rewrites the samples.
        const MinMaxPyramid whole(samples);
        ASSERT_EQ(pyramid.size(), whole.size()) << c.type << c.finest;
        EXPECT_EQ(pyramid.levels(), whole.levels()) << c.type << c.finest;
        if (c.finest == 0) {
            // NaN differs from itself, so plain equality would fail at each gap.
            const auto same = [](float a, float b) { return a == b || (a != a && b != b); };
            EXPECT_TRUE(std::equal(samples.begin(), samples.end(), pyramid.samples().begin(),
                                   pyramid.samples().end(), same))
                << c.type;
        }
        // Spans in whole blocks of the finest level kept: the answers of both are the same.
        const int64_t block = MinMaxPyramid::blockOf(c.finest);
        // Counted in blocks, up to one past the last full one. With blocks of 16, 100003 / 16 + 1
        // = 6251, which covers the last block of only 3 samples.
        std::uniform_int_distribution<int64_t> at(0, int64_t(kCount) / block + 1);
        for (int k = 0; k < 300; ++k) {
            const int64_t a = at(rng) * block, b = a + (k % 3 == 0 ? k : at(rng)) * block;
            const MinMax expected = whole.range(a, b), got = pyramid.range(a, b);
            ASSERT_EQ(got.empty(), expected.empty()) << c.type << c.finest << " " << a << ".." << b;
            if (!expected.empty()) {
                ASSERT_EQ(got.min, expected.min) << c.type << c.finest << " " << a << ".." << b;
                ASSERT_EQ(got.max, expected.max) << c.type << c.finest << " " << a << ".." << b;
            }
        }
    }
}

// Each level rounds its block count up, so 274 / 16 = 17.1 gives 18. The samples themselves are
// not counted as a level.
TEST(MinMaxPyramid, BuildsLevelsOfSixteenUntilOneBlockIsLeft) {
    const MinMaxPyramid pyramid(SampleVector(70000, 1.0f));
    // 70000 -> 4375 -> 274 -> 18 -> 2 -> 1 blocks.
    EXPECT_EQ(pyramid.levels(), 5);
}

// The second span lies wholly past the 5000 samples and must be as empty as one full of NaN.
TEST(MinMaxPyramid, NothingButNaNIsEmpty) {
    const MinMaxPyramid pyramid(SampleVector(5000, std::nanf("")));
    EXPECT_TRUE(pyramid.range(0, 5000).empty());
    EXPECT_TRUE(pyramid.range(7000, 9000).empty());
}

} // namespace
