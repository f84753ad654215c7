#include "platform/RawQueryItems.h"

#include <gtest/gtest.h>

using namespace lirwen;

TEST(RawQueryItemsTest, KeepsItemsAsSentAndDecodesPercentButNotPlus)
{
    const RawQueryItems items = RawQueryItems::parse(u"code&code=&a%20b=x%2By+z&&=v&c=1=2");
    ASSERT_EQ(items.items().size(), 5);
    EXPECT_EQ(items.items()[0].name, QStringLiteral("code"));
    EXPECT_EQ(items.items()[0].value, std::nullopt) << "no \"=\": no value";
    EXPECT_EQ(items.items()[1].value, QString()) << "\"code=\": an empty value";
    EXPECT_EQ(items.value(QStringLiteral("a b")), QStringLiteral("x+y+z"));
    EXPECT_EQ(items.value(QString()), QStringLiteral("v"));
    EXPECT_EQ(items.value(QStringLiteral("c")), QStringLiteral("1=2"));
    EXPECT_EQ(items.value(QStringLiteral("code")), std::nullopt) << "the first item wins";
    EXPECT_FALSE(items.first(QStringLiteral("Code")));
}

TEST(RawQueryItemsTest, TheFragmentFollowsTheQuery)
{
    const QUrl url(QStringLiteral("pelko://auth/callback?x=1&error=q#error=f&code=%C3%A9"));
    const RawQueryItems both = RawQueryItems::ofQueryAndFragment(url);
    EXPECT_EQ(both.value(QStringLiteral("error")), QStringLiteral("q"));
    EXPECT_EQ(both.value(QStringLiteral("code")), QStringLiteral("é"));
    EXPECT_FALSE(RawQueryItems::ofQuery(url).first(QStringLiteral("code")));
    EXPECT_TRUE(RawQueryItems::ofQueryAndFragment(QUrl(QStringLiteral("pelko://auth/callback"))).items().isEmpty());
}
