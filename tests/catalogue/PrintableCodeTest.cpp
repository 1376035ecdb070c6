// Codes from a server printed one per line: control characters cannot break the line or make a
// code look like another.
#include "catalogue/PrintableCode.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableCode, ControlCharactersAreEscaped) {
    const struct {
        QString code;
        QByteArray printed;
    } cases[] = {
        {QStringLiteral("ANMO"), "ANMO"},
        {QStringLiteral(""), ""},
        {QStringLiteral("AN\nFAKE"), "AN\\nFAKE"},
        {QStringLiteral("A\rB\tC"), "A\\rB\\tC"},
        {QString::fromLatin1("A\x1b[2J", 5), "A\\x1b[2J"},
        {QString(QChar(0)) + QStringLiteral("Z"), "\\x00Z"},
        {QString(QChar(0x7f)) + QChar(0x85), "\\x7f\\x85"},
        {QStringLiteral("A\\nB"), "A\\\\nB"}, // a backslash typed by the server stays distinct
        {QString(QChar(0xe9)), "\xe9"},       // printable Latin-1 passes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printableCode(c.code), c.printed) << c.printed.toStdString();
        EXPECT_FALSE(printableCode(c.code).contains('\n'));
    }
}

} // namespace
