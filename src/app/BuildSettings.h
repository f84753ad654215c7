#pragma once

#include <QString>

namespace lirwen {

// Values fixed when the program is built (CMake cache variables). Empty means the feature
// that needs the value stays off.
class BuildSettings {
public:
    BuildSettings() = delete;

    static QString crashReportDSN();
    static QString analyticsHost();
    static QString analyticsProjectKey();
    // The chat-completion routing service: its host, and the referer and title headers.
    static QString chatBaseURL();
    static QString chatReferer();
    static QString chatTitle();
    // Other dictation applications' identifiers, which name their folders.
    static QString willowVoiceBundleIdentifier();
    static QString superwhisperBundleIdentifier();
};

} // namespace lirwen
