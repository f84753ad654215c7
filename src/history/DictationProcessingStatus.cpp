#include "history/DictationProcessingStatus.h"

namespace lirwen {

std::span<const RawValueEntry<DictationProcessingStatus>> RawValues<DictationProcessingStatus>::table()
{
    static constexpr RawValueEntry<DictationProcessingStatus> entries[] = {
        { DictationProcessingStatus::Completed, "completed" },
        { DictationProcessingStatus::Failed, "failed" },
        { DictationProcessingStatus::Processing, "processing" },
    };
    return entries;
}

} // namespace lirwen
