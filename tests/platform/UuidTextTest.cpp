#include "platform/UuidText.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

const QUuid sample = QUuid::fromString(QStringLiteral("{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}"));

TEST(UuidText, WritesUpperCaseWithoutBraces)
{
    EXPECT_EQ(UuidText::of(sample), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(UuidText::of(QUuid()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
}

TEST(UuidText, ReadsTheSameFormInEitherCaseOnly)
{
    EXPECT_EQ(UuidText::parse(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")), sample);
    EXPECT_EQ(UuidText::parse(QStringLiteral("e621e1f8-c36c-495a-93fc-0C247A3E6E5F")), sample);
    EXPECT_EQ(UuidText::parse(QStringLiteral("00000000-0000-0000-0000-000000000000")), QUuid());
    for (const char *refused : { "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", "E621E1F8C36C495A93FC0C247A3E6E5F",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5G", "E621E1F8-C36C-495A-93FC_0C247A3E6E5F",
             " E621E1F8-C36C-495A-93FC-0C247A3E6E5", "" })
        EXPECT_EQ(UuidText::parse(QString::fromLatin1(refused)), std::nullopt) << refused;
}

} // namespace
} // namespace lirwen
