#pragma once

#include "platform/LocaleServices.h"

#include <QMutex>
#include <map>
#include <memory>
#include <optional>
#include <utility>

struct UCollator;
struct UStringSearch;

namespace lirwen {

class Env;

// Locale services from ICU's CLDR data. The current locale is read from the environment at
// every call (LC_ALL, then LC_MESSAGES, then LANG; "C" and "POSIX" are the root locale), so a
// test can change it through a MapEnv.
class IcuLocaleServices final : public LocaleServices {
public:
    explicit IcuLocaleServices(const Env &env);
    ~IcuLocaleServices() override;

    // Over this process's environment, for the process-wide language catalogue.
    static const IcuLocaleServices &shared();

    std::optional<QString> languageDisplayName(
        const QString &languageCode, const QString &displayLocale) const override;
    std::optional<QString> localeDisplayName(
        const QString &localeIdentifier, const QString &displayLocale) const override;
    std::optional<QString> languageCode(const QString &localeIdentifier) const override;
    QString bcp47Identifier(const QString &localeIdentifier) const override;
    QString currentLocaleIdentifier() const override;
    int localizedCaseInsensitiveCompare(const QString &a, const QString &b) const override;
    QString lowercased(const QString &text) const override;
    bool localizedStandardContains(const QString &text, const QString &query) const override;
    // English (United States) formats when no locale is set or it is C or POSIX.
    QString formattedDate(const QDateTime &date, const QString &skeleton) const override;

    // The date formatted for the skeleton in the given locale.
    static QString formattedDate(const QDateTime &date, const QString &skeleton, const QString &localeIdentifier);

private:
    struct CollatorCloser {
        void operator()(UCollator *collator) const;
    };
    using CollatorHandle = std::unique_ptr<UCollator, CollatorCloser>;
    // One collator per locale and strength, kept for the life of this object; opening one is
    // costly. Null when the locale has none.
    UCollator *collator(const QString &localeIdentifier, int strength) const;

    struct SearchCloser {
        void operator()(UStringSearch *search) const;
    };
    // The search of the last query, kept because a list is searched for one query row by row.
    struct Search {
        QString locale;
        QString query;
        std::unique_ptr<UStringSearch, SearchCloser> search;
    };

    const Env &m_env;
    mutable QMutex m_identifierLock;
    mutable std::optional<std::pair<QString, QString>> m_lastIdentifier; // variable's value, identifier
    mutable QMutex m_collatorsLock;
    mutable std::map<std::pair<QString, int>, CollatorHandle> m_collators;
    mutable QMutex m_searchLock;
    mutable Search m_search;
};

} // namespace lirwen
