#include "dictation/RetriedDictationItem.h"

#include <QFileInfo>
#include <QUrl>

namespace lirwen {

void applyHistoryRepresentation(
    DictationItem &item, const DictationInsertionFormatting::HistoryRepresentation &representation)
{
    item.enhancedText = representation.text;
    item.connectedPrecedingText = representation.connectedPrecedingText;
    item.connectedDeletedText = representation.connectedDeletedText;
    item.connectedSeamText = representation.connectedSeamText;
    item.connectedFollowingText = representation.connectedFollowingText;
}

DictationItem retriedDictationItem(const DictationItem &item, const RecordingSessionResult &result,
    const DictationInsertionFormatting::HistoryRepresentation &representation)
{
    DictationItem updated = item;
    updated.originalText = result.transcript;
    updated.precedingContext = item.effectivePrecedingContext();
    applyHistoryRepresentation(updated, representation);
    if (result.sourceAppBundleId)
        updated.sourceAppBundleId = result.sourceAppBundleId;
    updated.audioFileURL = result.audioFilePath.isEmpty()
        ? std::nullopt
        : std::optional<StoredURL>(QUrl::fromLocalFile(QFileInfo(result.audioFilePath).fileName()));
    updated.processingStatus = DictationProcessingStatus::Completed;
    return updated;
}

} // namespace lirwen
