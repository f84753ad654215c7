#include "ui/DictationRowPresentation.h"

#include "history/AppDisplayNameProvider.h"
#include "history/WebsiteDisplayName.h"
#include "platform/UnicodeText.h"

namespace lirwen {

std::span<const RawValueEntry<DictationDisplayMode>> RawValues<DictationDisplayMode>::table()
{
    static constexpr RawValueEntry<DictationDisplayMode> entries[] = {
        { DictationDisplayMode::Formatted, "Formatted" },
        { DictationDisplayMode::Original, "Original" },
    };
    return entries;
}

DictationRowPresentation DictationRowPresentation::of(const DictationItem &item, Flags flags, DictationDisplayMode mode,
    bool audioAvailable, const AppDisplayNameProvider &names)
{
    DictationRowPresentation p;
    const bool failed = item.processingStatus == DictationProcessingStatus::Failed;
    const bool empty = item.isCompletedWithEmptyText();
    p.displayedText = mode == DictationDisplayMode::Original ? item.originalText : item.enhancedText;
    p.showsModeSwitch = !failed && !empty && !flags.isRetrying;
    p.showsCopy = !failed && !empty;

    if (flags.isRetrying) {
        p.textArea = TextArea::Progress;
        p.message = QStringLiteral("Processing your dictation…");
    } else if (failed) {
        p.textArea = TextArea::MessageWithRetry;
        p.message = QStringLiteral("The processing of your dictation was interrupted.");
        p.retry = audioAvailable ? RetryAction::RetryDictation : RetryAction::None;
    } else if (empty) {
        p.textArea = TextArea::NoSpeech;
    } else if (mode == DictationDisplayMode::Formatted
        || !UnicodeText::trimmed(item.originalText.toString()).isEmpty()) {
        p.textArea = TextArea::DictationText;
    } else if (flags.isTranscribingOriginal) {
        p.textArea = TextArea::Progress;
        p.message = QStringLiteral("Transcribing original…");
    } else if (!flags.didFailOriginalTranscription && audioAvailable) {
        p.textArea = TextArea::NoSpeech;
    } else {
        p.textArea = TextArea::MessageWithRetry;
        p.message = QStringLiteral("Couldn't transcribe the original.");
        p.retry = audioAvailable ? RetryAction::TranscribeOriginal : RetryAction::None;
    }
    if (p.textArea == TextArea::NoSpeech)
        p.message = QStringLiteral("No speech detected.");

    std::optional<QString> appName;
    if (item.sourceAppBundleId) {
        appName = names.appDisplayName(*item.sourceAppBundleId);
        if (appName && appName->isEmpty())
            appName.reset();
    }
    const std::optional<QString> host = item.sourceURL ? DictationSource::hostOfAddress(*item.sourceURL) : std::nullopt;
    if (host && !host->isEmpty() && !websiteDisplayName(*host).isEmpty()) {
        p.siteName = websiteDisplayName(*host);
        p.appName = appName.value_or(QStringLiteral("Unknown app"));
    } else if (appName) {
        p.appName = *appName;
    }
    p.iconSource = DictationSource::of(item);
    return p;
}

QString DictationRowPresentation::laidOutText(const QString &text)
{
    if (text.size() <= maxLaidOutCharacters)
        return text;
    return UnicodeText::graphemePrefix(text, maxLaidOutCharacters) + QStringLiteral("…");
}

} // namespace lirwen
