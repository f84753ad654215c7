#pragma once

#include "platform/Locale.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

class LocaleServices;

// One of the languages the user can choose for transcription.
class Language {
public:
    Language(QString code, QString englishName, QString nativeName, QString localeIdentifier);

    // Sent to the backend: lower case, ISO 639-1 where one exists, else ISO 639-2/3.
    const QString &code() const { return m_code; }
    const QString &englishName() const { return m_englishName; }
    const QString &nativeName() const { return m_nativeName; }
    // The locale that names the language natively, such as "pt-BR".
    const QString &localeIdentifier() const { return m_localeIdentifier; }
    const QString &id() const { return m_code; }

    // The English name, followed by the native name in parentheses unless the two differ only
    // in case or accents.
    QString displayName() const;
    Locale locale() const { return Locale(m_localeIdentifier); }

    bool operator==(const Language &) const = default;

    // One catalogue entry from its row, named through the given locale data with fallbacks for
    // names the data lacks.
    static Language make(const QString &code, const QString &localeIdentifier,
        const std::optional<QString> &englishName, const LocaleServices &locales);

    // The 100 languages in table order, built once on first use.
    static const QList<Language> &catalogue();
    // The catalogue sorted by English name in the current locale's case-insensitive order.
    static const QList<Language> &all();

    // By catalogue code or alias, after trimming and lower-casing; "en-US" is not split here.
    static std::optional<Language> lookupCode(const QString &code);
    // By the language of the locale made from the identifier, else by the identifier's first
    // part before "-" or "_".
    static std::optional<Language> lookupLocaleIdentifier(const QString &localeIdentifier);

private:
    QString m_code;
    QString m_englishName;
    QString m_nativeName;
    QString m_localeIdentifier;
};

inline size_t qHash(const Language &language, size_t seed = 0)
{
    return qHashMulti(
        seed, language.code(), language.englishName(), language.nativeName(), language.localeIdentifier());
}

} // namespace lirwen
