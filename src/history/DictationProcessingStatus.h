#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// Where a dictation stands; stored as its raw string.
enum class DictationProcessingStatus { Completed, Failed, Processing };

QString rawValue(DictationProcessingStatus status);
// None for any text other than the three raw values.
std::optional<DictationProcessingStatus> dictationProcessingStatus(const QString &rawValue);

} // namespace lirwen
