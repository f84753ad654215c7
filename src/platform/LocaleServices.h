#pragma once

#include "platform/Locale.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace lirwen {

// The platform's locale data and the current locale's rules. Locales are passed by identifier,
// in either form ("pt-BR" or "pt_BR"); an empty identifier is the root locale.
class LocaleServices {
public:
    virtual ~LocaleServices() = default;

    // The name of a language code ("de") in the display locale; none when the data has no name.
    virtual std::optional<QString> languageDisplayName(
        const QString &languageCode, const QString &displayLocale) const = 0;
    // The name of a whole locale identifier ("pt-BR") in the display locale; none when the data
    // lacks a name for any of its parts.
    virtual std::optional<QString> localeDisplayName(
        const QString &localeIdentifier, const QString &displayLocale) const = 0;
    // The language code of the locale made from the identifier ("zh-Hant-TW" gives "zh"); none
    // for the root locale and for identifiers without a language.
    virtual std::optional<QString> languageCode(const QString &localeIdentifier) const = 0;
    // The BCP 47 form of the identifier ("en_US" gives "en-US").
    virtual QString bcp47Identifier(const QString &localeIdentifier) const = 0;

    // The identifier of the user's current locale; empty for the root locale (as under "C").
    virtual QString currentLocaleIdentifier() const = 0;
    // Negative, zero or positive as a sorts before, with or after b in the current locale,
    // ignoring case but not accents.
    virtual int localizedCaseInsensitiveCompare(const QString &a, const QString &b) const = 0;
    // The text in lower case by the current locale's rules (under Turkish, "I" becomes "ı").
    virtual QString lowercased(const QString &text) const = 0;
    // Whether the text contains the query in the current locale, ignoring case and diacritics
    // ("cafe" is found in "Le Café"); false for an empty query.
    virtual bool localizedStandardContains(const QString &text, const QString &query) const = 0;
    // The date in the local time zone, in the current locale's pattern for the skeleton's
    // fields ("yMMMdjm", "EEEMMMd"); empty for an invalid date.
    virtual QString formattedDate(const QDateTime &date, const QString &skeleton) const = 0;

    Locale currentLocale() const { return Locale(currentLocaleIdentifier()); }
    std::optional<QString> currentLanguageCode() const { return languageCode(currentLocaleIdentifier()); }
};

} // namespace lirwen
