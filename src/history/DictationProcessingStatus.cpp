#include "history/DictationProcessingStatus.h"

namespace lirwen {

QString rawValue(DictationProcessingStatus status)
{
    switch (status) {
    case DictationProcessingStatus::Completed:
        return QStringLiteral("completed");
    case DictationProcessingStatus::Failed:
        return QStringLiteral("failed");
    case DictationProcessingStatus::Processing:
        return QStringLiteral("processing");
    }
    return {};
}

std::optional<DictationProcessingStatus> dictationProcessingStatus(const QString &raw)
{
    for (auto status : { DictationProcessingStatus::Completed, DictationProcessingStatus::Failed,
             DictationProcessingStatus::Processing }) {
        if (rawValue(status) == raw)
            return status;
    }
    return std::nullopt;
}

} // namespace lirwen
