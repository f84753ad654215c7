#pragma once

#include "app/Language.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace lirwen {

class LocaleServices;
class UserDefaults;

// The user's choice of speech languages and the language codes sent with each transcription
// request. Nothing is cached: every call reads the user defaults it is given, so a change made
// elsewhere applies to the next request. The locale services supply the current locale, whose
// language is the default choice.
class SpeechLanguageSettings {
public:
    static inline const QString storageKey = QStringLiteral("settings.speechLanguages");

    explicit SpeechLanguageSettings(const LocaleServices &locales);

    // One language: the current locale's, or English when the catalogue lacks it.
    QList<Language> defaultLanguages() const;
    // A stored selection counts only as a non-empty list of texts.
    bool hasStoredSelection(const UserDefaults &defaults) const;
    // The stored codes without exact repeats, or the default list's codes when none count.
    QStringList storedCodes(const UserDefaults &defaults) const;
    // Never empty.
    QList<Language> selectedLanguages(const UserDefaults &defaults) const;
    // Present only for a stored selection of exactly one language.
    std::optional<QString> transcriptionLanguage(const UserDefaults &defaults) const;
    // Present only for a stored selection; the default is never sent on its own.
    std::optional<QStringList> transcriptionLanguages(const UserDefaults &defaults) const;
    void setSelectedLanguages(const QList<Language> &languages, UserDefaults &defaults) const;
    QList<Locale> selectedLocales(const UserDefaults &defaults) const;
    void setSelectedLocales(const QList<Locale> &locales, UserDefaults &defaults) const;
    void reset(UserDefaults &defaults) const;

private:
    const LocaleServices &m_locales;
};

} // namespace lirwen
