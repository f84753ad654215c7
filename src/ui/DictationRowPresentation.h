#pragma once

#include "history/DictationItem.h"
#include "history/DictationSource.h"
#include "platform/RawValue.h"

#include <QString>
#include <optional>

namespace lirwen {

class AppDisplayNameProvider;

enum class DictationDisplayMode { Formatted, Original };

template <> struct RawValues<DictationDisplayMode> {
    static std::span<const RawValueEntry<DictationDisplayMode>> table();
};

// What one history row shows, as a pure function of its item, the view model's flags, the
// display mode and whether the recording is there.
struct DictationRowPresentation {
    enum class TextArea { Progress, MessageWithRetry, NoSpeech, DictationText };
    enum class RetryAction { None, RetryDictation, TranscribeOriginal };

    struct Flags {
        bool isRetrying = false;
        bool isTranscribingOriginal = false;
        bool didFailOriginalTranscription = false;
    };

    TextArea textArea = TextArea::DictationText;
    QString message; // progress and retry messages
    RetryAction retry = RetryAction::None;
    bool showsModeSwitch = false;
    bool showsCopy = false;
    QString displayedText; // what copy takes: the whole text of the mode
    QString siteName; // empty: no site line
    QString appName; // under the site name, or alone
    std::optional<DictationSource> iconSource;

    static DictationRowPresentation of(const DictationItem &item, Flags flags, DictationDisplayMode mode,
        bool audioAvailable, const AppDisplayNameProvider &names);

    // The longest text a row lays out; a longer one is cut and ends in "…".
    static constexpr qsizetype maxLaidOutCharacters = 20'000;
    static QString laidOutText(const QString &text);
};

} // namespace lirwen
