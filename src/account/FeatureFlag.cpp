#include "account/FeatureFlag.h"

#include <array>
#include <utility>

namespace lirwen {

namespace {

const std::array<std::pair<FeatureFlag, const char *>, 5> table { {
    { FeatureFlag::Todos, "todos" },
    { FeatureFlag::AssistantMode, "assistant_mode" },
    { FeatureFlag::DictionaryAutoAdd, "dictionary_auto_add" },
    { FeatureFlag::Knowledge, "knowledge" },
    { FeatureFlag::QuickFix, "quick_fix" },
} };

} // namespace

QString featureFlagRawValue(FeatureFlag flag)
{
    for (const auto &[value, text] : table)
        if (value == flag)
            return QString::fromLatin1(text);
    return {};
}

std::optional<FeatureFlag> featureFlagFromRawValue(const QString &text)
{
    for (const auto &[value, raw] : table)
        if (text == QLatin1String(raw))
            return value;
    return std::nullopt;
}

} // namespace lirwen
