#pragma once

#include "backend/RecordingMode.h"
#include "dictation/AppContext.h"
#include "platform/Setting.h"

#include <QString>

namespace lirwen {

class LocaleServices;

// The formatting switches sent with every processing request, and the two steps applied to the
// backend's formatted text before it is inserted: lower case for messaging targets and no blank
// before "?" and "!". Settings are read at each call. Both steps leave assistant-mode text alone.
class LocalPostFormatting {
public:
    static inline const Setting<bool> formatListsSetting { QStringLiteral("settings.dictation.formatLists"), true };
    static inline const Setting<bool> formatParagraphsSetting { QStringLiteral("settings.dictation.formatParagraphs"),
        true };
    static inline const Setting<bool> noCapsWorkMessagesSetting { QStringLiteral("settings.style.noCaps.workMessages"),
        false };
    static inline const Setting<bool> noCapsCasualMessagesSetting {
        QStringLiteral("settings.style.noCaps.casualMessages"), false
    };
    static inline const Setting<bool> noSpaceBeforeQuestionOrExclamationSetting {
        QStringLiteral("settings.dictation.noSpaceBeforeQuestionOrExclamation"), false
    };

    LocalPostFormatting(const UserDefaults &defaults, const LocaleServices &locales);

    bool isFormatListsEnabled() const;
    bool isFormatParagraphsEnabled() const;

    // Lower case by the current locale's rules for a messaging target whose switch is on; an
    // e-mail target always keeps its capitals, and a work-messaging target uses only its switch.
    QString applyNoCapsStyle(const QString &text, const AppContext &context, RecordingMode mode) const;
    QString applyQuestionExclamationSpacing(const QString &text, RecordingMode mode) const;

    // Drops the blanks (spaces and tabs, not line breaks) right before each "?" and "!".
    static QString removeSpacesBeforeQuestionAndExclamation(const QString &text);

private:
    const UserDefaults &m_defaults;
    const LocaleServices &m_locales;
};

} // namespace lirwen
