#pragma once

#include "support/FakeBackend.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {
class Clock;
}

namespace lirwen::test {

// The hosted authentication service's "/auth/v1" endpoints as routes on the fake backend:
// users, sessions with short lifetimes, rotating refresh tokens, PKCE codes. It can be told to
// refuse, drop or stall the next requests of an endpoint.
class FakeAuthService {
public:
    // The endpoints: "token", "signup", "user", "logout", "recover", "resend", and the
    // backend's account endpoints "check-user" and "delete-account" once served.
    static QString pathOf(const QString &endpoint);

    struct User {
        QUuid id;
        QString email;
        QString password;
        bool isAnonymous = false;
        bool confirmed = true;
        QJsonObject userMetadata;
        QJsonObject appMetadata;
        QDateTime createdAt; // the clock's time at creation; invalid: "created_at" left out
    };

    static inline const QByteArray publishableKey = "sb_publishable_test";

    // On a fake backend of its own, or on a shared one when one is given.
    // The clock sets "expires_at".
    explicit FakeAuthService(Clock &clock, FakeBackend *backend = nullptr);
    ~FakeAuthService();

    // The service's address: "http://<ref>.localhost:<port>" style hosts do not resolve, so
    // this is the loopback address; storage keys in tests come from it.
    QUrl url() const;

    // Scripted state.
    QUuid addUser(const QString &email, const QString &password, QJsonObject userMetadata = {},
        const QString &provider = QStringLiteral("email"));
    std::optional<User> user(const QUuid &id) const;
    // Changes a user as the service would report it.
    void setCreatedAt(const QUuid &id, QDateTime createdAt);
    void setConfirmed(const QUuid &id, bool confirmed);
    std::optional<User> userByEmail(const QString &email) const;
    void setTokenLifetime(int seconds) { m_tokenLifetime = seconds; }
    void setRequiresEmailConfirmation(bool value) { m_requiresConfirmation = value; }
    // A code for the user, as the service hands one to the browser after a provider sign-in.
    QString approveAuthorization(const QUuid &userId, const QString &codeChallenge);
    // Every refresh token stops working, as after a revocation on another device.
    void revokeAllSessions();
    void expireAccessTokens();
    int liveSessionCount() const;

    // Failure scripts, each for the next `times` requests to the endpoint.
    void failNext(const QString &endpoint, int status, QJsonObject body, int times = 1);
    // The next answers carry these bytes as they are, labelled JSON, whether or not they are.
    void answerNextRaw(const QString &endpoint, int status, QByteArray body, int times = 1);
    // Closes every connection to the endpoint unanswered until turned off (Qt resends a
    // request once on a closed keep-alive connection, so one drop would go unnoticed).
    void setDropping(const QString &endpoint, bool dropping);
    void stallNext(const QString &endpoint, int times = 1); // answers only at releaseStalled()
    void releaseStalled();
    int stalledCount() const;

    // Also answers the backend's POST "/auth/check-user" from the users here (exists,
    // provider, verified) and DELETE "/auth/delete-account" for the bearer's user, who is
    // removed with every session; the scripts above apply to them too.
    void serveBackendAccountEndpoints();
    // The same on another fake backend: the program's API one, when this service has its own.
    void serveBackendAccountEndpoints(FakeBackend &backend);

    // The requests to the service's endpoints, in the order received.
    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString &endpoint) const;
    void clearRequests() { m_requests.clear(); }

private:
    struct Session {
        QString id;
        QUuid userId;
        QString refreshToken;
        bool alive = true;
    };
    struct AccessToken {
        QString sessionId;
        double expiresAt = 0;
        bool expired = false;
    };
    struct Script {
        enum class Action { Fail, Stall, Raw } action;
        int status = 0;
        QJsonObject body;
        int remaining = 1;
        QByteArray rawBody;
    };
    struct Reply {
        int status = 200;
        QJsonObject body;
        bool empty = false;
    };
    // One request as the answers read it.
    struct Request {
        QByteArray method;
        QString endpoint;
        QUrlQuery query;
        QJsonObject body;
        QByteArray apiKey;
        QByteArray authorization;
    };
    struct Parked {
        std::shared_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        Request request;
    };

    void handle(const QString &endpoint, const RecordedRequest &request, QHttpServerResponder &&responder);
    Reply answer(const Request &request);
    Reply token(const Request &request);
    Reply signUp(const Request &request);
    Reply updateUser(const Request &request);
    Reply logout(const Request &request);
    Reply checkUser(const Request &request);
    Reply deleteAccount(const Request &request);
    Reply sessionReply(const QUuid &userId, std::optional<QString> sessionId = std::nullopt);
    std::optional<AccessToken> bearer(const Request &request) const;
    QJsonObject userJson(const User &user) const;
    double nowSeconds() const;
    static void write(QHttpServerResponder &responder, const Reply &reply);
    static Reply error(int status, const QString &code, const QString &message);

    Clock &m_clock;
    std::unique_ptr<FakeBackend> m_ownBackend;
    FakeBackend *m_backend;
    QHash<QUuid, User> m_users;
    QHash<QString, Session> m_sessions; // by session id
    QHash<QString, QString> m_refreshTokens; // refresh token -> session id, spent ones too
    QHash<QString, AccessToken> m_accessTokens; // by token
    QHash<QString, std::pair<QUuid, QString>> m_codes; // code -> user and challenge
    QHash<QString, QList<Script>> m_scripts;
    QSet<QString> m_dropping;
    QList<Parked> m_parked;
    QList<RecordedRequest> m_requests;
    int m_tokenLifetime = 3600;
    bool m_requiresConfirmation = false;
    int m_counter = 0;
};

} // namespace lirwen::test
