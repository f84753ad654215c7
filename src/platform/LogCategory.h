#pragma once

#include <QString>

namespace lirwen {

// Every category a log record is filed under: the system log and the file log group records
// by it, and log readers filter on these exact texts. A new category goes here, not into a
// file of its own.
struct LogCategory {
    LogCategory() = delete;

    static inline const QString app = QStringLiteral("app");
    static inline const QString audio = QStringLiteral("audio");
    static inline const QString auth = QStringLiteral("auth");
    static inline const QString network = QStringLiteral("network");
    static inline const QString onboarding = QStringLiteral("Onboarding");
    static inline const QString recording = QStringLiteral("recording");
    static inline const QString settings = QStringLiteral("settings");
    static inline const QString system = QStringLiteral("system");
    static inline const QString ui = QStringLiteral("ui");
    // The capture unit's records keep the name log readers know them by.
    static inline const QString captureUnit = QStringLiteral("CoreAudioRecorder");
};

} // namespace lirwen
