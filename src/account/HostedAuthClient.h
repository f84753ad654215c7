#pragma once

#include "account/AuthSession.h"
#include "account/AuthStateChangeStream.h"
#include "account/HostedAuthClientError.h"
#include "platform/Keychain.h"
#include "platform/OneShotSignal.h"
#include "platform/RawValue.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <optional>

namespace lirwen {

class Clock;

// Our client of the hosted authentication service's public REST API (the "/auth/v1"
// endpoints). It keeps the one session of this device in memory and in the Keychain, signs
// in with PKCE, never refreshes by itself, and announces every change of the session on its
// state-change streams. All members run on the GUI thread.
class HostedAuthClient final : public QObject {
    Q_OBJECT
public:
    struct Options {
        QUrl serviceURL; // the project's address; requests go to serviceURL + "/auth/v1"
        QString publishableKey; // sent as "apikey" with every request
        Keychain *keychain = nullptr;
        QString storageService; // Keychain service; empty means defaultStorageService
        QString storageKey; // Keychain account of the session
        QNetworkAccessManager *network = nullptr; // shared manager; null makes our own
        // Per request; a stalled connection fails as timed out, which counts as offline.
        int requestTimeoutMs = 30000;
    };

    const Options &options() const { return m_options; }

    enum class Provider { Apple, Google };
    enum class SignOutScope { Local, Global, Others };

    using QueryItems = QList<QPair<QString, QString>>;

    struct SignUpResult {
        std::optional<AuthSession> session; // none when a confirmation mail was sent
        AuthUser user;
    };

    static inline const QString defaultStorageService = QStringLiteral("lirwen");
    // Reads of a stored item that the keyring left unanswered past the Keychain's own limit
    // are asked again up to this many times in all (about two minutes behind the Secret
    // Service's 10 s), so a late keyring does not start a signed-in user signed out.
    static constexpr int storedItemReadAttempts = 12;

    // `clock` gives the wall time for "expires_in".
    HostedAuthClient(Options options, Clock &clock, QObject *parent = nullptr);
    ~HostedAuthClient() override;

    // A new stream whose first announcement is the initial session (the stored one, or
    // none), once the stored session has been read; then one announcement per change.
    std::unique_ptr<AuthStateChangeStream> stateChanges();

    // The session held now; none before the stored session has been read.
    const std::optional<AuthSession> &currentSession() const { return m_session; }
    bool hasLoadedStoredSession() const { return m_loaded; }
    // Returns once the stored session and code verifier have been read: at once when they
    // have been. Throws when the client goes meanwhile.
    QCoro::Task<void> ensureLoaded();

    // Renews the session with the refresh token it holds. Calls made while one refresh runs
    // join it, so a refresh token is never spent twice.
    QCoro::Task<AuthSession> refreshSession();
    QCoro::Task<AuthSession> signInAnonymously(QJsonObject userMetadata);
    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    QCoro::Task<SignUpResult> signUp(QString email, QString password, QJsonObject userMetadata, QUrl redirectTo);
    // The browser address of a provider's sign-in; the code verifier is kept for exchangeCodeForSession.
    QCoro::Task<QUrl> signInURL(Provider provider, QUrl redirectTo, QueryItems queryParams);
    QCoro::Task<AuthSession> exchangeCodeForSession(QString authCode);
    // A code flow (browser sign-in, sign-up or password reset) started here awaits its code.
    // A session by password, by a sign-up or by a code exchange ends it, and so does the
    // sign-out; a sign-up that sends a confirmation mail keeps it for the mail's link.
    bool hasPendingCodeFlow() const { return m_codeVerifier.has_value(); }
    QCoro::Task<void> resetPasswordForEmail(QString email);
    QCoro::Task<void> resendSignUpConfirmation(QString email);
    // Sends only user metadata; the service merges it into the stored metadata.
    QCoro::Task<AuthUser> updateUser(QJsonObject userMetadata);
    // Ends the session here first (memory, Keychain, announcement), then asks the service to
    // revoke it; a failed revoke is logged, never thrown, so signing out needs no network.
    // Throws SessionNotRemoved when a session it had stored stays in the Keychain.
    QCoro::Task<void> signOut(SignOutScope scope);

    // Tells every stream of a change; the client's own operations call it (tests script
    // announcements the service would cause through it).
    void announce(const AuthStateChange &change);

    QString codeVerifierKey() const { return m_options.storageKey + QStringLiteral("-code-verifier"); }
    QString storageService() const;

signals:
    void storedSessionLoaded();
    void persisted();

private:
    QCoro::Task<void> loadStoredSession();
    // The Keychain's answer for a stored item, asked again while the keyring leaves it
    // unanswered past the Keychain's limit.
    QCoro::Task<KeychainResult> readStoredItem(QString account);
    // The code flow has ended: its verifier leaves memory at once, then the Keychain.
    QCoro::Task<void> endCodeFlow();
    QCoro::Task<AuthSession> runRefresh(std::shared_ptr<OneShotSignal::Outcome<AuthSession>> flight);
    QUrl endpointURL(const QString &endpoint, const QueryItems &query) const;
    QCoro::Task<QJsonObject> send(QByteArray method, QString endpoint, QueryItems query, QJsonObject body,
        std::optional<QString> bearer = std::nullopt);
    // Keeps the session in memory, announces the change, then writes the Keychain.
    QCoro::Task<void> applySession(std::optional<AuthSession> session, AuthChangeEvent event);
    QCoro::Task<void> persist();
    QCoro::Task<QString> startCodeFlow();
    AuthSession sessionFrom(const QJsonObject &json) const;
    QDateTime now() const;

    Options m_options;
    Clock &m_clock;
    QNetworkAccessManager *m_network;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    std::optional<AuthSession> m_session;
    quint64 m_generation = 0; // bumped by every change of m_session
    bool m_loaded = false;
    bool m_persisting = false;
    bool m_persistAgain = false;
    bool m_keychainHoldsSession = false; // a session item was found or written, and not removed since
    std::optional<QString> m_codeVerifier;
    std::shared_ptr<OneShotSignal::Outcome<AuthSession>> m_refresh; // the refresh in flight, which callers join
    QList<QPointer<AuthStateChangeStream>> m_streams;
};

// The service's words for them.
template <> struct RawValues<HostedAuthClient::Provider> {
    static std::span<const RawValueEntry<HostedAuthClient::Provider>> table();
};
template <> struct RawValues<HostedAuthClient::SignOutScope> {
    static std::span<const RawValueEntry<HostedAuthClient::SignOutScope>> table();
};

} // namespace lirwen
