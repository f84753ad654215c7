#include "platform/PasswdUserName.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

struct GecosCase {
    const char *gecos;
    const char *fullName;
};

class Gecos : public ::testing::TestWithParam<GecosCase> { };

TEST_P(Gecos, FirstCommaFieldWithoutControlCharacters)
{
    EXPECT_EQ(PasswdUserName::fromGecos(QByteArray(GetParam().gecos)), QString::fromUtf8(GetParam().fullName));
}

INSTANTIATE_TEST_SUITE_P(Fields, Gecos,
    ::testing::Values(GecosCase { "Jo Example,Room 4,555-1234,,", "Jo Example" }, GecosCase { "Élodie", "Élodie" },
        GecosCase { "", "" }, GecosCase { ",Room 4", "" }, GecosCase { "  Jo  ", "Jo" },
        GecosCase { "Jo\x1b[31mRed", "" }, GecosCase { "Jo\nExample", "" }));

TEST(PasswdUserName, TheProcessUserHasAReadableEntry)
{
    // Test accounts often have an empty GECOS; reading it must not fail either way.
    const QString name = PasswdUserName().fullUserName();
    for (const QChar c : name)
        EXPECT_NE(c.category(), QChar::Other_Control);
}

} // namespace
