#include "app/AppInfo.h"

#include "platform/Env.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace lirwen {

namespace {

// The update framework's own key names, as our updater reads them.
constexpr RawValueEntry<AppInfo::Key> keyNames[] = {
    { AppInfo::Key::Version, "CFBundleShortVersionString" },
    { AppInfo::Key::Build, "CFBundleVersion" },
    { AppInfo::Key::ApiBaseURL, "APIBaseURL" },
    { AppInfo::Key::OauthRedirectURL, "OAuthRedirectURL" },
    { AppInfo::Key::TermsOfServiceURL, "TermsOfServiceURL" },
    { AppInfo::Key::PrivacyPolicyURL, "PrivacyPolicyURL" },
    { AppInfo::Key::UpdateCheckInterval, "SUScheduledCheckInterval" },
    { AppInfo::Key::UpdateAutomaticChecks, "SUEnableAutomaticChecks" },
    { AppInfo::Key::UpdateAutomaticInstall, "SUAutomaticallyUpdate" },
    { AppInfo::Key::UpdateFeedURL, "SUFeedURL" },
    { AppInfo::Key::UpdatePublicKey, "SUPublicEDKey" },
};

} // namespace

std::span<const RawValueEntry<AppInfo::Key>> RawValues<AppInfo::Key>::table()
{
    return keyNames;
}

const QList<AppInfo::Key> &AppInfo::allKeys()
{
    static const QList<Key> keys = [] {
        QList<Key> out;
        for (const auto &entry : keyNames)
            out << entry.value;
        return out;
    }();
    return keys;
}

AppInfo::AppInfo(QVariantMap bundle, const Env &env)
    : m_bundle(std::move(bundle))
    , m_env(env)
{
}

QVariantMap AppInfo::mainBundle()
{
    static const QVariantMap bundle = [] {
        QFile file(QStringLiteral(":/lirwen/BundleInfo.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QVariantMap();
        return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
    }();
    return bundle;
}

AppInfo AppInfo::main()
{
    return AppInfo(mainBundle(), ProcessEnv::shared());
}

QVariant AppInfo::anyValue(Key key) const
{
    return m_bundle.value(rawValue(key));
}

std::optional<QString> AppInfo::stringValue(Key key) const
{
    const QVariant v = anyValue(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QUrl> AppInfo::urlValue(Key key) const
{
    const auto text = stringValue(key);
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

std::optional<qint64> AppInfo::intValue(Key key) const
{
    // Only numbers that are whole convert, as a number read from a property list does.
    const QVariant v = anyValue(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 9.0e18)
            return std::nullopt;
        return qint64(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> AppInfo::boolValue(Key key) const
{
    const QVariant v = anyValue(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble() != 0;
    default:
        return std::nullopt;
    }
}

QString AppInfo::bundleIdentifier() const
{
    const QVariant v = m_bundle.value(QStringLiteral("CFBundleIdentifier"));
    if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
        return v.toString();
    return QStringLiteral("Unknown");
}

std::optional<QString> AppInfo::urlScheme() const
{
    const QVariant types = m_bundle.value(QStringLiteral("CFBundleURLTypes"));
    if (types.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = types.toList();
    for (const QVariant &entry : list)
        if (entry.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
    for (const QVariant &entry : list) {
        const QVariantMap dict = entry.toMap();
        const QVariant schemes = dict.value(QStringLiteral("CFBundleURLSchemes"));
        if (schemes.typeId() != QMetaType::QVariantList && schemes.typeId() != QMetaType::QStringList)
            continue;
        const QVariantList items = schemes.toList();
        bool allText = !items.isEmpty();
        for (const QVariant &item : items)
            allText = allText && item.typeId() == QMetaType::QString;
        if (allText)
            return items.first().toString();
    }
    return std::nullopt;
}

std::optional<QString> AppInfo::apiBaseURLString() const
{
    if (auto fromEnv = m_env.nonEmptyValue(QStringLiteral("API_BASE_URL")))
        return fromEnv;
    const auto fromBundle = stringValue(Key::ApiBaseURL);
    if (fromBundle && !fromBundle->isEmpty())
        return fromBundle;
    return std::nullopt;
}

bool AppInfo::isLocalAPIHost(const QString &urlText)
{
    if (urlText.isEmpty())
        return false;
    const QUrl url(urlText, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty()) {
        const QString host = url.host().toLower();
        return host == u"localhost" || host == u"127.0.0.1";
    }
    return urlText.contains(QStringLiteral("localhost"), Qt::CaseInsensitive)
        || urlText.contains(QStringLiteral("127.0.0.1"));
}

bool AppInfo::usesLocalAPIHost() const
{
    const auto base = apiBaseURLString();
    return base && isLocalAPIHost(*base);
}

} // namespace lirwen
