#pragma once

#include "platform/RawValue.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace lirwen {

class Env;

// The values the application reads from its bundle information and from the environment.
// It holds no state beyond the two sources it was made with; every read goes to them.
class AppInfo {
public:
    // The bundle keys, in their order; rawValue() is the key.
    enum class Key {
        Version,
        Build,
        ApiBaseURL,
        OauthRedirectURL,
        TermsOfServiceURL,
        PrivacyPolicyURL,
        UpdateCheckInterval,
        UpdateAutomaticChecks,
        UpdateAutomaticInstall,
        UpdateFeedURL,
        UpdatePublicKey,
    };
    static const QList<Key> &allKeys();

    AppInfo(QVariantMap bundle, const Env &env);
    // The compiled-in bundle values and this process's environment.
    static AppInfo main();
    static QVariantMap mainBundle();

    std::optional<QString> stringValue(Key key) const;
    std::optional<QUrl> urlValue(Key key) const;
    std::optional<qint64> intValue(Key key) const;
    std::optional<bool> boolValue(Key key) const;
    QVariant anyValue(Key key) const; // invalid when absent

    QString bundleIdentifier() const;
    static QString platform() { return QStringLiteral("mac"); }
    std::optional<QString> urlScheme() const;
    std::optional<QString> apiBaseURLString() const;
    static bool isLocalAPIHost(const QString &urlText);
    bool usesLocalAPIHost() const;

    const Env &env() const { return m_env; }

private:
    QVariantMap m_bundle;
    const Env &m_env;
};

template <> struct RawValues<AppInfo::Key> {
    static std::span<const RawValueEntry<AppInfo::Key>> table();
};

} // namespace lirwen
