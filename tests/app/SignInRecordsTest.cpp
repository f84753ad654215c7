#include "app/SignInRecords.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

class SignInRecordsTest : public testing::Test {
protected:
    std::optional<QString> text(const QString &key) const { return m_defaults.stringValue(key); }

    UserDefaults m_defaults;
    SignInRecords m_records { m_defaults };
};

const QUuid guest = QUuid::fromString(QStringLiteral("6f1c2a3e-0b4d-4e5f-8a9b-0c1d2e3f4a5b"));

} // namespace

TEST_F(SignInRecordsTest, RecordLastLoginKeepsOnlyKnownMethodsAndEmailSignInAddresses)
{
    m_records.recordLastLogin(QString(), QStringLiteral("x@example.com"));
    m_records.recordLastLogin(QStringLiteral("github"), QStringLiteral("x@example.com"));
    EXPECT_TRUE(m_defaults.keys().isEmpty());

    m_records.recordLastLogin(QStringLiteral("email"), QStringLiteral("Ada@Example.com"));
    EXPECT_EQ(text(SignInRecords::lastLoginEmailKey), QStringLiteral("Ada@Example.com")); // not lower-cased
    m_records.recordLastLogin(QStringLiteral("email"), std::nullopt);
    EXPECT_EQ(text(SignInRecords::lastLoginEmailKey), QStringLiteral("Ada@Example.com"));

    m_records.recordLastLogin(QStringLiteral("google"), QStringLiteral("other@example.com"));
    EXPECT_EQ(m_records.lastLoginMethod(), QStringLiteral("google"));
    EXPECT_EQ(m_records.lastLoginEmail(), QStringLiteral("Ada@Example.com"));
}

TEST_F(SignInRecordsTest, FinalizePendingLoginMethodMovesOnlyKnownMethods)
{
    m_records.finalizePendingLoginMethod();
    EXPECT_TRUE(m_defaults.keys().isEmpty());

    m_records.storePendingLoginMethod(QStringLiteral("github"));
    m_records.finalizePendingLoginMethod();
    EXPECT_FALSE(m_defaults.contains(SignInRecords::pendingLoginMethodKey));
    EXPECT_FALSE(m_defaults.contains(SignInRecords::lastLoginMethodKey));

    m_defaults.set(SignInRecords::lastLoginEmailKey, QStringLiteral("kept@example.com"));
    m_records.storePendingLoginMethod(QStringLiteral("apple"));
    m_records.finalizePendingLoginMethod();
    EXPECT_FALSE(m_defaults.contains(SignInRecords::pendingLoginMethodKey));
    EXPECT_EQ(m_records.lastLoginMethod(), QStringLiteral("apple"));
    EXPECT_EQ(m_records.lastLoginEmail(), QStringLiteral("kept@example.com"));
}

TEST_F(SignInRecordsTest, SeedWritesOnlyWhenNothingIsRememberedAndTheProviderIsKnown)
{
    const std::optional<QString> email = QStringLiteral("ada@example.com");
    m_records.seedLastLoginMethod({ { QStringLiteral("provider"), 7 } }, email);
    m_records.seedLastLoginMethod({ { QStringLiteral("provider"), QStringLiteral("github") } }, email);
    m_records.seedLastLoginMethod({}, email);
    EXPECT_TRUE(m_defaults.keys().isEmpty());

    m_records.seedLastLoginMethod({ { QStringLiteral("provider"), QStringLiteral("email") } }, email);
    EXPECT_EQ(m_records.lastLoginMethod(), QStringLiteral("email"));
    EXPECT_EQ(m_records.lastLoginEmail(), QStringLiteral("ada@example.com"));

    m_records.seedLastLoginMethod({ { QStringLiteral("provider"), QStringLiteral("google") } }, std::nullopt);
    EXPECT_EQ(m_records.lastLoginMethod(), QStringLiteral("email"));

    // Even an empty remembered text counts as remembered.
    UserDefaults other;
    other.set(SignInRecords::lastLoginMethodKey, QString());
    SignInRecords(other).seedLastLoginMethod({ { QStringLiteral("provider"), QStringLiteral("apple") } }, std::nullopt);
    EXPECT_EQ(other.stringValue(SignInRecords::lastLoginMethodKey), QString());
}

TEST_F(SignInRecordsTest, PendingGuestSignupMatchesGuestAndLowerCasedEmail)
{
    m_records.storePendingGuestEmailSignup(guest, QStringLiteral("Guest@Example.COM"));
    const auto stored = m_defaults.dictionaryValue(SignInRecords::pendingGuestEmailSignupKey);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(
        stored->value(QStringLiteral("guestId")).toString(), QStringLiteral("6F1C2A3E-0B4D-4E5F-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(stored->value(QStringLiteral("email")).toString(), QStringLiteral("guest@example.com"));

    EXPECT_FALSE(m_records.consumePendingGuestEmailSignup(QUuid::createUuid(), QStringLiteral("guest@example.com")));
    EXPECT_FALSE(m_records.consumePendingGuestEmailSignup(guest, std::nullopt));
    EXPECT_FALSE(m_records.consumePendingGuestEmailSignup(guest, QStringLiteral("someone@example.com")));
    EXPECT_TRUE(m_defaults.contains(SignInRecords::pendingGuestEmailSignupKey));

    EXPECT_TRUE(m_records.consumePendingGuestEmailSignup(guest, QStringLiteral("GUEST@example.com")));
    EXPECT_FALSE(m_defaults.contains(SignInRecords::pendingGuestEmailSignupKey));
    EXPECT_FALSE(m_records.consumePendingGuestEmailSignup(guest, QStringLiteral("guest@example.com")));
}

TEST_F(SignInRecordsTest, PendingGuestSignupOfTheWrongShapeCountsAsAbsent)
{
    for (const QVariant &value : { QVariant(QStringLiteral("text")),
             QVariant(QVariantMap { { QStringLiteral("guestId"), guest.toString(QUuid::WithoutBraces).toUpper() },
                 { QStringLiteral("email"), 5 } }),
             QVariant(QVariantMap { { QStringLiteral("email"), QStringLiteral("guest@example.com") } }) }) {
        m_defaults.set(SignInRecords::pendingGuestEmailSignupKey, value);
        EXPECT_FALSE(m_records.consumePendingGuestEmailSignup(guest, QStringLiteral("guest@example.com")));
        EXPECT_TRUE(m_defaults.contains(SignInRecords::pendingGuestEmailSignupKey));
    }
}
