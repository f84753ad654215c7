#include "account/FeatureFlag.h"

namespace lirwen {

std::span<const RawValueEntry<FeatureFlag>> RawValues<FeatureFlag>::table()
{
    static constexpr RawValueEntry<FeatureFlag> entries[] = {
        { FeatureFlag::Todos, "todos" },
        { FeatureFlag::AssistantMode, "assistant_mode" },
        { FeatureFlag::DictionaryAutoAdd, "dictionary_auto_add" },
        { FeatureFlag::Knowledge, "knowledge" },
        { FeatureFlag::QuickFix, "quick_fix" },
    };
    return entries;
}

} // namespace lirwen
