#pragma once

#include "app/Language.h"

#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

class UserDefaults;

// The words sent as the system message of every quick fix, the user's own version of them and
// the success-notice preference. Read from the user defaults at the moment of use, so a change
// on the settings page applies to the next quick fix.
namespace QuickFixPreferences {

inline const QString promptKey = QStringLiteral("quickFix.prompt");
inline const QString showsSuccessPanelKey = QStringLiteral("quickFix.showsSuccessPanel");

extern const QString defaultPrompt;
extern const QString markdownRule;
extern const QString mentionRule;
extern const QString languageHintPrefix;
extern const QString languageHintSuffix;

// The stored prompt trimmed, or the built-in one when nothing but white space is stored.
QString prompt(const UserDefaults &defaults);
// Stores the text as typed; an empty text or the built-in prompt removes the key.
void setPrompt(const QString &text, UserDefaults &defaults);
QString systemPrompt(bool markdown, bool mentions, const UserDefaults &defaults);
// None for an empty list.
std::optional<QString> languageHint(const QList<Language> &languages);
bool showsSuccessPanel(const UserDefaults &defaults);

} // namespace QuickFixPreferences
} // namespace lirwen
