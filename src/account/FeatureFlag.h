#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// A per-user feature the backend grants through the user's "feature_flags".
enum class FeatureFlag { Todos, AssistantMode, DictionaryAutoAdd, Knowledge, QuickFix };

// The flag's text in the user's metadata.
QString featureFlagRawValue(FeatureFlag flag);
std::optional<FeatureFlag> featureFlagFromRawValue(const QString &text);

} // namespace lirwen
