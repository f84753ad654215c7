#pragma once

#include "insertion/PasteTargetSnapshot.h"

#include <QString>
#include <optional>

namespace lirwen {

// What the user is dictating into, captured when a dictation starts. Any field may be absent.
struct AppContext {
    // The selected text without white space and line breaks at its ends; none when there is
    // no selection or nothing is left.
    std::optional<QString> trimmedSelectedText() const;

    std::optional<QString> appBundleId;
    std::optional<QString> appName;
    std::optional<QString> selectedText; // never empty when present
    std::optional<QString> browserURL; // an http or https address of the active browser tab
    std::optional<QString> windowTitle; // trimmed, never empty when present
    std::optional<PasteTargetSnapshot> pasteTargetSnapshot; // taken when the capture began

    // The paste target takes no part: a new context is published only when its texts change.
    friend bool operator==(const AppContext &a, const AppContext &b)
    {
        return a.appBundleId == b.appBundleId && a.appName == b.appName && a.selectedText == b.selectedText
            && a.browserURL == b.browserURL && a.windowTitle == b.windowTitle;
    }
};

} // namespace lirwen
