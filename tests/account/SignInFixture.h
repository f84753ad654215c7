#pragma once

#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "platform/NotificationCenter.h"
#include "support/AuthManagerFixture.h"
#include "support/FakeAppDisplayNames.h"
#include "support/RecordingAccountAppHooks.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestCase.h"

#include <QTemporaryDir>
#include <QUrlQuery>

namespace lirwen::test {

// The real dictation history in a temporary folder, behind the recording hooks.
struct HistoryBehindHooks {
    HistoryBehindHooks(Clock &clock, RecordingAccountAppHooks &hooks)
        : history(DictationHistoryStore::Services { defaults, nullptr, storage, clock, appNames })
    {
        hooks.onEraseLocalHistory = [this] { return history.clearAll(); };
        hooks.onAdoptGuestHistory
            = [this](QUuid guest, QUuid account) { return history.adoptGuestHistory(guest, account); };
    }

    // Dictations stored under the user's key, by text.
    QStringList texts(const QUuid &user)
    {
        QStringList out;
        runTask(history.setUser(user, false));
        for (const DictationItem &item : history.items())
            out << item.originalText;
        return out;
    }
    void add(const QUuid &user, bool guest, const QString &text, const QDateTime &at)
    {
        runTask(history.setUser(user, guest));
        DictationItem item;
        item.id = QUuid::createUuid();
        item.originalText = text;
        item.enhancedText = text;
        item.timestamp = at;
        item.processingStatus = DictationProcessingStatus::Completed;
        runTask(history.addItem(item));
    }

    QTemporaryDir folder;
    UserDefaults defaults;
    DictationHistoryDatabaseStorage storage { folder.path() };
    FakeAppDisplayNames appNames {};
    DictationHistory history;
};

// A manager whose backend client talks to the fake service's account endpoints, with its
// Keychain, browser, notifications and application hooks recorded.
class SignInFixture : public AuthManagerFixture {
protected:
    static inline const QString guestService = QStringLiteral("app.lirwen.test.guest-device");
    static inline const QString redirect = QStringLiteral("pelko://auth/callback");

    SignInFixture() { fake.serveBackendAccountEndpoints(); }
    ~SignInFixture() override { manager.reset(); }

    AuthenticationManager &launch(Keychain *guestKeychain = nullptr)
    {
        start(guestKeychain);
        settleLaunch();
        return *manager;
    }

    // A new launch whose restore of the stored session may still be running.
    AuthenticationManager &start(Keychain *guestKeychain = nullptr)
    {
        manager = std::make_unique<AuthenticationManager>(makeClient(),
            AppAPIClient(
                APIHTTPClient(fake.url().toString(), &network, SystemClock::shared(), std::chrono::seconds(2))),
            defaults, clock, QUrl(redirect));
        AuthenticationManager::SignInServices services;
        services.keychain = guestKeychain ? guestKeychain : &keychain;
        services.guestDeviceKeychainService = guestService;
        services.urlOpener = &opener;
        services.notifications = &notifications;
        services.appHooks = &hooks;
        manager->setSignInServices(services);
        QObject::connect(&notifications, &NotificationCenter::posted, &notifications,
            [this](const QString &name, const QVariantMap &) { posted << name; });
        return *manager;
    }

    // An account at the service, signed in through the manager's client.
    AuthUser signInAccount(const QString &address = QStringLiteral("ada@example.com"), QJsonObject metadata = {})
    {
        const QJsonObject platforms = recordedPlatform();
        for (auto it = platforms.constBegin(); it != platforms.constEnd(); ++it)
            metadata.insert(it.key(), it.value());
        metadata.insert(QStringLiteral("signup_platform"), QStringLiteral("mac"));
        fake.addUser(address, QStringLiteral("pw-123456"), metadata);
        const AuthSession session
            = runTask(manager->supabase().signInWithPassword(address, QStringLiteral("pw-123456")));
        EXPECT_TRUE(waitUntil([&] { return manager->session() == session; }));
        return session.user;
    }

    AuthUser startGuest()
    {
        runTask(manager->continueWithoutAccount());
        EXPECT_TRUE(manager->currentUser() && manager->currentUser()->isAnonymous);
        return manager->currentUser().value_or(AuthUser());
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : analytics.events())
            names << event.name;
        return names;
    }
    std::optional<RecordingAnalyticsClient::Event> event(const QString &name) const
    {
        for (const auto &e : analytics.events())
            if (e.name == name)
                return e;
        return std::nullopt;
    }
    // The stages of the authentication reports (the backend client reports its own too).
    QStringList reportStages() const
    {
        QStringList stages;
        for (const auto &e : crashes.events()) {
            const auto &tags = e.scope.tags;
            const auto area = tags.find(QStringLiteral("error_area"));
            const auto stage = tags.find(QStringLiteral("auth_stage"));
            if (area != tags.end() && area->second == QLatin1String("authentication"))
                stages << (stage != tags.end() ? stage->second : QString());
        }
        return stages;
    }

    RecordingAnalyticsClient analytics;
    RecordingUrlOpener opener;
    NotificationCenter notifications;
    RecordingAccountAppHooks hooks;
    QStringList posted;
};

} // namespace lirwen::test
