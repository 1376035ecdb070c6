// Names for the cases of parameterised tests, made from a case's own text.
#ifndef PARVANE_TESTS_SUPPORT_CASENAME_H
#define PARVANE_TESTS_SUPPORT_CASENAME_H

#include <string>

namespace testsupport {

// `text` as a test name: ASCII letters and digits kept, each run of other bytes one "_", none
// at either end; "empty" for a text without letters or digits ("[!B]HZ" gives "B_HZ").
std::string caseName(const std::string& text);

} // namespace testsupport

#endif
