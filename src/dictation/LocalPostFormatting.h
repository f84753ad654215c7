#pragma once

#include "backend/RecordingMode.h"
#include "dictation/AppContext.h"

#include <QString>

namespace lirwen {

class LocaleServices;
class UserDefaults;

// The formatting switches sent with every processing request, and the two steps applied to the
// backend's formatted text before it is inserted: lower case for messaging targets and no blank
// before "?" and "!". Settings are read at each call. Both steps leave assistant-mode text alone.
class LocalPostFormatting {
public:
    static inline const QString formatListsKey = QStringLiteral("settings.dictation.formatLists");
    static inline const QString formatParagraphsKey = QStringLiteral("settings.dictation.formatParagraphs");
    static inline const QString noCapsWorkMessagesKey = QStringLiteral("settings.style.noCaps.workMessages");
    static inline const QString noCapsCasualMessagesKey = QStringLiteral("settings.style.noCaps.casualMessages");
    static inline const QString noSpaceBeforeQuestionOrExclamationKey
        = QStringLiteral("settings.dictation.noSpaceBeforeQuestionOrExclamation");

    LocalPostFormatting(const UserDefaults &defaults, const LocaleServices &locales);

    // On unless a Boolean false is stored.
    bool isFormatListsEnabled() const;
    bool isFormatParagraphsEnabled() const;

    // Lower case by the current locale's rules for a messaging target whose switch is on; an
    // e-mail target always keeps its capitals, and a work-messaging target uses only its switch.
    QString applyNoCapsStyle(const QString &text, const AppContext &context, RecordingMode mode) const;
    QString applyQuestionExclamationSpacing(const QString &text, RecordingMode mode) const;

    // Drops the blanks (spaces and tabs, not line breaks) right before each "?" and "!".
    static QString removeSpacesBeforeQuestionAndExclamation(const QString &text);

private:
    bool isOnUnlessFalse(const QString &key) const;
    bool isOn(const QString &key) const;

    const UserDefaults &m_defaults;
    const LocaleServices &m_locales;
};

} // namespace lirwen
