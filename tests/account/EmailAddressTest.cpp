#include "account/EmailAddress.h"

#include "support/TestCase.h"

using namespace lirwen;

namespace {

struct AddressCase {
    const char *name;
    QString text;
    bool valid;
};

class EmailAddressTest : public ::testing::TestWithParam<AddressCase> { };

const QString label63 = QString(63, QLatin1Char('a'));
const QString label64 = QString(64, QLatin1Char('a'));

} // namespace

TEST_P(EmailAddressTest, MatchesTheWholeTrimmedLowerCasedText)
{
    EXPECT_EQ(isValidEmail(GetParam().text), GetParam().valid) << GetParam().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Addresses, EmailAddressTest,
    ::testing::Values(AddressCase { "Plain", QStringLiteral("ada@example.com"), true },
        AddressCase { "BlanksAndCapitals", QStringLiteral(" \t Ada.Lovelace@Example.COM\u00a0\u2003"), true },
        AddressCase { "Subdomains", QStringLiteral("a+tag@mail.eu-west.example.co.uk"), true },
        AddressCase { "LocalPartOfAnyNonBlank", QStringLiteral("ünï#$%@example.org"), true },
        AddressCase { "Label63", QStringLiteral("a@") + label63 + QStringLiteral(".com"), true },
        AddressCase { "LongLastLabel", QStringLiteral("a@example.") + QString(80, QLatin1Char('z')), true },
        AddressCase { "Empty", QString(), false }, AddressCase { "BlanksOnly", QStringLiteral(" \t "), false },
        AddressCase { "SingleLetterLastLabel", QStringLiteral("a@example.c"), false },
        AddressCase { "LabelStartsWithHyphen", QStringLiteral("a@-example.com"), false },
        AddressCase { "LabelEndsWithHyphen", QStringLiteral("a@example-.com"), false },
        AddressCase { "TwoDots", QStringLiteral("a@example..com"), false },
        AddressCase { "BlankInside", QStringLiteral("a b@example.com"), false },
        AddressCase { "SecondAt", QStringLiteral("a@b@example.com"), false },
        AddressCase { "TrailingLineBreak", QStringLiteral("a@example.com\n"), false },
        AddressCase { "LeadingLineBreak", QStringLiteral("\na@example.com"), false },
        AddressCase { "DigitInLastLabel", QStringLiteral("a@example.c0m"), false },
        AddressCase { "Label64", QStringLiteral("a@") + label64 + QStringLiteral(".com"), false },
        AddressCase { "LetterOutsideAToZInDomain", QStringLiteral("a@exämple.com"), false },
        AddressCase { "NoDomain", QStringLiteral("ada@"), false }),
    test::CaseName());
