// The Butterworth designs against reference values SciPy computed once
// (tests/data/vantler/butterworth_reference.txt, made by make_butterworth_reference.py beside
// it): the filtered impulse and the complex response of each design, which do not depend on
// how the poles are paired into sections.
#include "tests/vantler/ButterworthReference.h"
#include "vantler/Butterworth.h"
#include "vantler/Processing.h"
#include "vantler/ProcessingOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

// Each reference case becomes one parameter of a fixture that designs the sections afresh and
// checks them in two steps. The sections are tested directly, by their number, impulse output and
// frequency response, and then the same filter goes as option text through parseFilter and
// processSamples. The parameter is only an index into the list that reference() holds, so the file
// is already read when the tests are registered, before the first one runs.
constexpr double kRelative = 1e-9;

const ButterworthReference& reference() {
    // Built on the first call, so test registration can use it without depending on the order of
    // static initialisation.
    static const ButterworthReference r =
        readButterworthReference(PARVANE_TEST_DATA "/vantler/butterworth_reference.txt");
    return r;
}

double peak(const std::vector<double>& x) {
    // An empty or all-zero series gives 0, which makes the tolerance in expectSeries 0 and so
    // demands exact equality.
    double p = 0.0;
    for (double v : x)
        p = std::max(p, std::abs(v));
    return p;
}

// Every value of got within kRelative of want's largest magnitude.
void expectSeries(const std::vector<double>& got, const std::vector<double>& want,
                  const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    // One absolute tolerance serves the whole series: with a peak of 0.5 it is 5e-10, also for a
    // decayed tail whose own values are far smaller.
    const double tolerance = kRelative * peak(want);
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], want[i], tolerance) << what << " sample " << i;
}

// The response of the sections at f Hz for samples at rate.
std::complex<double> responseAt(const std::vector<Biquad>& sections, double rate, double f) {
    // The delay of one sample on the unit circle: 1 at f = 0, -i at a quarter of the rate, -1 at
    // half of it.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * 3.14159265358979323846 * f / rate);
    std::complex<double> h = 1.0;
    for (const Biquad& q : sections)
        h *= (q.b0 + z1 * (q.b1 + z1 * q.b2)) / (1.0 + z1 * (q.a1 + z1 * q.a2));
    return h;
}

class ButterworthAgainstSciPy : public ::testing::TestWithParam<size_t> {
protected:
    const ReferenceCase& c() const { return reference().cases[GetParam()]; }
    std::vector<Biquad> sections() const { return designButterworth(c().filter, c().rate); }
};

TEST_P(ButterworthAgainstSciPy, HasTheSameNumberOfSections) {
    EXPECT_EQ(sections().size(), c().sectionCount);
}

TEST_P(ButterworthAgainstSciPy, FiltersAnImpulseAsSciPy) {
    std::vector<double> x(c().impulse.size(), 0.0);
    x[0] = 1.0;
    // Without this the filter would start as if settled on the first value, 1, and the output
    // would not be the impulse response.
    FilterSpec fromZero = c().filter;
    fromZero.fromZero = true;
    applyButterworth(sections(), fromZero, x.data(), long(x.size()));
    expectSeries(x, c().impulse, "impulse");
}

TEST_P(ButterworthAgainstSciPy, HasSciPysResponse) {
    const std::vector<Biquad> s = sections();
    double largest = 0.0;
    for (const ReferenceResponse& r : c().response)
        largest = std::max(largest, std::abs(r.value));
    for (const ReferenceResponse& r : c().response)
        EXPECT_LT(std::abs(responseAt(s, c().rate, r.frequency) - r.value), kRelative * largest)
            << "at " << r.frequency << " Hz";
}

// The case's filter as the command line writes it, with the ending given.
QString filterText(const ReferenceCase& c, const char* ending) {
    // Indexed by FilterSpec's kind, so the order must follow that enumeration.
    static const char* const names[] = {"", "hp", "lp", "bp", "bs"};
    QString text = QString::fromLatin1(names[c.filter.kind]);
    // Seventeen digits bring a double back unchanged through the parser. Corners 1 and 5 with
    // order 4 give "bp:1:5:4" before the ending.
    if (c.filter.hasLow())
        text += QLatin1Char(':') + QString::number(c.filter.low, 'g', 17);
    if (c.filter.hasHigh())
        text += QLatin1Char(':') + QString::number(c.filter.high, 'g', 17);
    return text + QLatin1Char(':') + QString::number(c.filter.order) + QLatin1String(ending);
}

TEST_P(ButterworthAgainstSciPy, FiltersTheInputAsSciPyInEachWayOfStarting) {
    const struct {
        const char* ending;
        const std::vector<double>& want;
    } ways[] = {
        {"", c().causal},                       // at rest at the first value
        {":zerophase", c().zeroPhase},          // sosfiltfilt(padtype=None)
        {":zerophase-zero", c().zeroPhaseZero}, // ObsPy's zerophase=True
    };
    for (const auto& way : ways) {
        const QString text = filterText(c(), way.ending);
        ProcessingSpec spec;
        QString error;
        ASSERT_TRUE(parseFilter(text, &spec.filter, &error)) << error.toStdString();
        // A fresh copy for each way, because processSamples overwrites its input.
        std::vector<double> x = reference().input;
        processSamples(spec, c().rate, x.data(), long(x.size()));
        expectSeries(x, way.want, qPrintable(text));
    }
}

std::string referenceName(const ::testing::TestParamInfo<size_t>& info) {
    return reference().cases[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(Reference, ButterworthAgainstSciPy,
                         ::testing::Range<size_t>(0, reference().cases.size()), referenceName);

// Fails when the file yields no cases, for which the parameterised tests above would have nothing
// to run.
TEST(ButterworthReferenceFile, HoldsEveryKindOfFilter) {
    int kinds[5] = {};
    for (const ReferenceCase& c : reference().cases)
        ++kinds[c.filter.kind];
    EXPECT_EQ(reference().input.size(), 300u);
    for (int k = FilterSpec::HighPass; k <= FilterSpec::BandStop; ++k)
        EXPECT_GT(kinds[k], 0) << "kind " << k;
}

} // namespace
