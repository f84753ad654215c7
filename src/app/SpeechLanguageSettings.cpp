#include "app/SpeechLanguageSettings.h"

#include "platform/LocaleServices.h"
#include "platform/UserDefaults.h"

#include <QSet>

namespace lirwen {

namespace {

// The list without repeats, first occurrences kept in order.
template <typename T> QList<T> withoutRepeats(const QList<T> &items)
{
    QList<T> unique;
    QSet<T> seen;
    for (const T &item : items) {
        if (!seen.contains(item)) {
            seen.insert(item);
            unique.append(item);
        }
    }
    return unique;
}

QStringList codesOf(const QList<Language> &languages)
{
    QStringList codes;
    for (const Language &language : languages)
        codes.append(language.code());
    return codes;
}

} // namespace

SpeechLanguageSettings::SpeechLanguageSettings(const LocaleServices &locales)
    : m_locales(locales)
{
}

QList<Language> SpeechLanguageSettings::defaultLanguages() const
{
    std::optional<Language> language;
    if (const auto code = m_locales.currentLanguageCode())
        language = Language::lookupCode(*code);
    if (!language)
        language = Language::lookupCode(QStringLiteral("en"));
    return { *language };
}

bool SpeechLanguageSettings::hasStoredSelection(const UserDefaults &defaults) const
{
    const auto codes = defaults.stringListValue(storageKey);
    return codes && !codes->isEmpty();
}

QStringList SpeechLanguageSettings::storedCodes(const UserDefaults &defaults) const
{
    const auto codes = defaults.stringListValue(storageKey);
    if (!codes || codes->isEmpty())
        return codesOf(defaultLanguages());
    return withoutRepeats(*codes);
}

QList<Language> SpeechLanguageSettings::selectedLanguages(const UserDefaults &defaults) const
{
    QList<Language> languages;
    for (const QString &code : storedCodes(defaults)) {
        auto language = Language::lookupCode(code);
        if (!language)
            language = Language::lookupLocaleIdentifier(code);
        if (language)
            languages.append(*language);
    }
    languages = withoutRepeats(languages);
    return languages.isEmpty() ? defaultLanguages() : languages;
}

std::optional<QString> SpeechLanguageSettings::transcriptionLanguage(const UserDefaults &defaults) const
{
    if (!hasStoredSelection(defaults))
        return std::nullopt;
    const QList<Language> languages = selectedLanguages(defaults);
    if (languages.size() != 1)
        return std::nullopt;
    return languages.first().code();
}

std::optional<QStringList> SpeechLanguageSettings::transcriptionLanguages(const UserDefaults &defaults) const
{
    if (!hasStoredSelection(defaults))
        return std::nullopt;
    return codesOf(selectedLanguages(defaults));
}

void SpeechLanguageSettings::setSelectedLanguages(const QList<Language> &languages, UserDefaults &defaults) const
{
    const QList<Language> chosen = withoutRepeats(languages.isEmpty() ? defaultLanguages() : languages);
    defaults.set(storageKey, codesOf(chosen));
}

QList<Locale> SpeechLanguageSettings::selectedLocales(const UserDefaults &defaults) const
{
    QList<Locale> locales;
    for (const Language &language : selectedLanguages(defaults))
        locales.append(language.locale());
    return locales;
}

void SpeechLanguageSettings::setSelectedLocales(const QList<Locale> &locales, UserDefaults &defaults) const
{
    QList<Language> languages;
    for (const Locale &locale : locales) {
        if (auto language = Language::lookupLocaleIdentifier(m_locales.bcp47Identifier(locale.identifier())))
            languages.append(*language);
    }
    setSelectedLanguages(withoutRepeats(languages), defaults);
}

void SpeechLanguageSettings::reset(UserDefaults &defaults) const
{
    defaults.remove(storageKey);
}

} // namespace lirwen
