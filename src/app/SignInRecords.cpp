#include "app/SignInRecords.h"

#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

namespace lirwen {

namespace {
const QString guestIdMember = QStringLiteral("guestId");
const QString emailMember = QStringLiteral("email");
} // namespace

SignInRecords::SignInRecords(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

const QStringList &SignInRecords::loginMethodNames()
{
    static const QStringList names = { QStringLiteral("google"), QStringLiteral("apple"), QStringLiteral("email") };
    return names;
}

void SignInRecords::recordLastLogin(const QString &method, const std::optional<QString> &email)
{
    if (!loginMethodNames().contains(method))
        return;
    m_defaults.set(lastLoginMethodKey, method);
    if (method == u"email" && email)
        m_defaults.set(lastLoginEmailKey, *email);
}

void SignInRecords::finalizePendingLoginMethod()
{
    const auto pending = m_defaults.stringValue(pendingLoginMethodKey);
    if (!pending)
        return;
    m_defaults.remove(pendingLoginMethodKey);
    if (loginMethodNames().contains(*pending))
        m_defaults.set(lastLoginMethodKey, *pending);
}

void SignInRecords::seedLastLoginMethod(const QVariantMap &appMetadata, const std::optional<QString> &email)
{
    if (m_defaults.stringValue(lastLoginMethodKey))
        return;
    const QVariant provider = appMetadata.value(QStringLiteral("provider"));
    const QString method = provider.typeId() == QMetaType::QString ? provider.toString() : QString();
    if (!loginMethodNames().contains(method))
        return;
    m_defaults.set(lastLoginMethodKey, method);
    if (method == u"email" && email)
        m_defaults.set(lastLoginEmailKey, *email);
}

void SignInRecords::storePendingLoginMethod(const QString &provider)
{
    m_defaults.set(pendingLoginMethodKey, provider);
}

void SignInRecords::removePendingLoginMethod()
{
    m_defaults.remove(pendingLoginMethodKey);
}

void SignInRecords::storePendingGuestEmailSignup(const QUuid &guestID, const QString &email)
{
    m_defaults.set(pendingGuestEmailSignupKey,
        QVariantMap { { guestIdMember, UuidText::of(guestID) }, { emailMember, email.toLower() } });
}

std::optional<QVariantMap> SignInRecords::pendingGuestEmailSignup() const
{
    const auto record = m_defaults.dictionaryValue(pendingGuestEmailSignupKey);
    if (!record)
        return std::nullopt;
    for (const QVariant &member : *record)
        if (member.typeId() != QMetaType::QString)
            return std::nullopt;
    return record;
}

bool SignInRecords::consumePendingGuestEmailSignup(const QUuid &guestID, const std::optional<QString> &userEmail)
{
    const auto record = pendingGuestEmailSignup();
    if (!record)
        return false;
    if (!record->contains(guestIdMember) || record->value(guestIdMember).toString() != UuidText::of(guestID))
        return false;
    if (!userEmail)
        return false;
    if (!record->contains(emailMember) || record->value(emailMember).toString() != userEmail->toLower())
        return false;
    m_defaults.remove(pendingGuestEmailSignupKey);
    return true;
}

QString SignInRecords::lastLoginMethod() const
{
    return m_defaults.stringValue(lastLoginMethodKey).value_or(QString());
}

QString SignInRecords::lastLoginEmail() const
{
    return m_defaults.stringValue(lastLoginEmailKey).value_or(QString());
}

} // namespace lirwen
