#include "dictation/RetriedDictationItem.h"

#include <QFileInfo>
#include <QUrl>

namespace lirwen {

DictationItem retriedDictationItem(const DictationItem &item, const RecordingSessionResult &result,
    const DictationInsertionFormatting::HistoryRepresentation &representation)
{
    DictationItem updated = item;
    updated.originalText = result.transcript;
    updated.enhancedText = representation.text;
    updated.precedingContext = item.effectivePrecedingContext();
    updated.connectedPrecedingText = representation.connectedPrecedingText;
    updated.connectedDeletedText = representation.connectedDeletedText;
    updated.connectedSeamText = representation.connectedSeamText;
    updated.connectedFollowingText = representation.connectedFollowingText;
    if (result.sourceAppBundleId)
        updated.sourceAppBundleId = result.sourceAppBundleId;
    updated.audioFileURL = result.audioFilePath.isEmpty()
        ? std::nullopt
        : std::optional<QUrl>(QUrl::fromLocalFile(QFileInfo(result.audioFilePath).fileName()));
    updated.processingStatus = DictationProcessingStatus::Completed;
    return updated;
}

} // namespace lirwen
