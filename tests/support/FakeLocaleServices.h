#pragma once

#include "platform/LocaleServices.h"

#include <QHash>
#include <QPair>

namespace lirwen::test {

// Locale data from fixed tables: a name is known only when a test gave it. Identifiers are
// taken as they are (language before the first "-" or "_"); order is case-insensitive code order.
class FakeLocaleServices final : public LocaleServices {
public:
    void setLanguageName(const QString &code, const QString &displayLocale, const QString &name)
    {
        m_languageNames.insert({ code, displayLocale }, name);
    }
    void setLocaleName(const QString &identifier, const QString &displayLocale, const QString &name)
    {
        m_localeNames.insert({ identifier, displayLocale }, name);
    }
    void setCurrentLocaleIdentifier(const QString &identifier) { m_current = identifier; }

    std::optional<QString> languageDisplayName(
        const QString &languageCode, const QString &displayLocale) const override;
    std::optional<QString> localeDisplayName(
        const QString &localeIdentifier, const QString &displayLocale) const override;
    std::optional<QString> languageCode(const QString &localeIdentifier) const override;
    QString bcp47Identifier(const QString &localeIdentifier) const override;
    QString currentLocaleIdentifier() const override { return m_current; }
    int localizedCaseInsensitiveCompare(const QString &a, const QString &b) const override;
    QString lowercased(const QString &text) const override { return text.toLower(); }
    // Case-folded, with combining marks removed after decomposition; no locale.
    bool localizedStandardContains(const QString &text, const QString &query) const override;
    // ICU's pattern for the current identifier ("en_US" when none was set).
    QString formattedDate(const QDateTime &date, const QString &skeleton) const override;

private:
    QHash<QPair<QString, QString>, QString> m_languageNames;
    QHash<QPair<QString, QString>, QString> m_localeNames;
    QString m_current;
};

} // namespace lirwen::test
