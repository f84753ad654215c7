#include "account/FeatureFlag.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

TEST(FeatureFlagTest, TextsBothWays)
{
    const std::pair<FeatureFlag, const char *> cases[] = { { FeatureFlag::Todos, "todos" },
        { FeatureFlag::AssistantMode, "assistant_mode" }, { FeatureFlag::DictionaryAutoAdd, "dictionary_auto_add" },
        { FeatureFlag::Knowledge, "knowledge" }, { FeatureFlag::QuickFix, "quick_fix" } };
    for (const auto &[flag, text] : cases) {
        EXPECT_EQ(featureFlagRawValue(flag), QString::fromLatin1(text));
        EXPECT_EQ(featureFlagFromRawValue(QString::fromLatin1(text)), flag);
    }
    EXPECT_FALSE(featureFlagFromRawValue(QStringLiteral("Knowledge")));
    EXPECT_FALSE(featureFlagFromRawValue(QString()));
}

} // namespace
} // namespace lirwen
