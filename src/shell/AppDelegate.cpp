#include "shell/AppDelegate.h"

#include "account/AuthenticationManager.h"
#include "account/FeatureFlag.h"
#include "app/AppInfo.h"
#include "platform/Env.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/RawQueryItems.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace lirwen {

namespace {

const QString &authCategory = LogCategory::auth;
const QString &systemCategory = LogCategory::system;

QString logged(const std::optional<QString> &value)
{
    if (!value)
        return QStringLiteral("nil");
    return value->left(AppDelegate::loggedValueLimit);
}

// Runs a callback task to its end; its failures are logged, never thrown.
QCoro::Task<void> runDetached(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        Log::error("handleAppURLCallback(url:)", QStringLiteral("URL callback failed"), authCategory,
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
    }
}

} // namespace

AppDelegate::AppDelegate(const AppInfo &info, NotificationCenter &center, LaunchSteps steps, QObject *parent)
    : QObject(parent)
    , m_info(info)
    , m_center(center)
    , m_steps(std::move(steps))
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    auto run = [](const std::function<void()> &step) {
        if (step)
            step();
    };
    run(m_steps.setLightAppearance);
    if (m_info.env().contains(testHostVariable)) {
        run(m_steps.ensureFileSink);
        Log::info("applicationDidFinishLaunching(_:)", QStringLiteral("Hosted unit tests: skipping normal app launch"),
            systemCategory);
        return;
    }
    run(m_steps.ensureFileSink);
    Log::info("applicationDidFinishLaunching(_:)", QStringLiteral("Application finished launching"), systemCategory);
    run(m_steps.startVersionGate);
    run(m_steps.applyDockPolicy);
    run(m_steps.setUpAnalytics);
    if (m_steps.capture)
        m_steps.capture(QStringLiteral("app_launched"));
    QPointer<AppDelegate> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->showSidebarWhenSessionReady();
    });
}

void AppDelegate::showSidebarWhenSessionReady()
{
    AuthenticationManager *auth = AuthenticationManager::shared();
    if (!auth)
        return;
    if (!auth->isInitializingSession()) {
        showHintIfFeatured();
        return;
    }
    // One look at the next change only; a later sign-in does not show the hint.
    auto connection = std::make_shared<QMetaObject::Connection>();
    QPointer<AppDelegate> self(this);
    QPointer<AuthenticationManager> manager(auth);
    *connection
        = connect(auth, &AuthenticationManager::isInitializingSessionChanged, this, [self, manager, connection] {
              QObject::disconnect(*connection);
              QTimer::singleShot(0, self, [self, manager] {
                  if (self && manager && !manager->isInitializingSession())
                      self->showHintIfFeatured();
              });
          });
}

void AppDelegate::showHintIfFeatured()
{
    AuthenticationManager *auth = AuthenticationManager::shared();
    if (auth && auth->hasFeatureFlag(FeatureFlag::Todos) && m_steps.showTodoHint)
        m_steps.showTodoHint();
}

AppDelegate::RawParts AppDelegate::rawParts(const QString &url)
{
    RawParts parts;
    qsizetype rest = 0;
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        const QString scheme = url.left(colon);
        bool valid = scheme.front().isLetter() && scheme.front().unicode() < 128;
        for (QChar c : scheme)
            valid = valid && c.unicode() < 128
                && (c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'));
        if (valid) {
            parts.scheme = scheme;
            rest = colon + 1;
        }
    }
    const qsizetype end = [&] {
        qsizetype i = rest;
        while (i < url.size() && url[i] != QLatin1Char('?') && url[i] != QLatin1Char('#'))
            ++i;
        return i;
    }();
    QString hierarchy = url.mid(rest, end - rest);
    if (hierarchy.startsWith(QLatin1String("//"))) {
        const qsizetype slash = hierarchy.indexOf(QLatin1Char('/'), 2);
        QString authority = hierarchy.mid(2, slash < 0 ? -1 : slash - 2);
        hierarchy = slash < 0 ? QString() : hierarchy.mid(slash);
        authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
        const qsizetype port = authority.lastIndexOf(QLatin1Char(':'));
        if (port >= 0 && !authority.endsWith(QLatin1Char(']')))
            authority.truncate(port);
        if (!authority.isEmpty())
            parts.host = QUrl::fromPercentEncoding(authority.toUtf8());
    }
    parts.path = QUrl::fromPercentEncoding(hierarchy.toUtf8());
    return parts;
}

void AppDelegate::openURLs(const QStringList &urls)
{
    const std::optional<QString> ownScheme = m_info.urlScheme();
    for (const QString &url : urls) {
        const RawParts parts = rawParts(url);
        Log::info("application(_:open:)", QStringLiteral("Received URL callback"), authCategory,
            { { QStringLiteral("scheme"), logged(parts.scheme) }, { QStringLiteral("host"), logged(parts.host) },
                { QStringLiteral("path"), parts.path.left(loggedValueLimit) } });
        if (!ownScheme || !parts.scheme || *parts.scheme != *ownScheme)
            continue;
        runDetached(handleAppURLCallback(url));
    }
}

QCoro::Task<void> AppDelegate::handleAppURLCallback(QString url)
{
    const RawParts parts = rawParts(url);
    const LogMetadata where { { QStringLiteral("host"), logged(parts.host) },
        { QStringLiteral("path"), parts.path.left(loggedValueLimit) } };
    if (parts.host != QStringLiteral("auth") || parts.path != QStringLiteral("/callback")) {
        Log::info("handleAppURLCallback(url:)", QStringLiteral("Unknown app URL callback path"), authCategory, where);
        co_return;
    }
    Log::info("handleAppURLCallback(url:)", QStringLiteral("Received OAuth callback"), authCategory, where);
    QPointer<AuthenticationManager> auth(AuthenticationManager::shared());
    if (!auth)
        co_return;
    const QUrl parsed(url);
    // Not `if (co_await ...)`: g++ 12 resumes a freed frame for a co_await in a condition.
    const bool reported = co_await auth->handleOAuthCallbackError(parsed);
    if (reported || !auth)
        co_return;
    const std::optional<QString> code
        = parsed.isValid() ? RawQueryItems::ofQuery(parsed).value(QStringLiteral("code")) : std::nullopt;
    if (!code || code->isEmpty()) {
        Log::error("handleAppURLCallback(url:)",
            code ? QStringLiteral("Empty code parameter in OAuth callback")
                 : QStringLiteral("Missing code parameter in OAuth callback"),
            authCategory);
        auth->setErrorMessage(missingCodeMessage);
        co_return;
    }
    // The code is a credential: only its being there reaches the log.
    Log::info("handleAppURLCallback(url:)", QStringLiteral("Received authorization code"), authCategory,
        { { QStringLiteral("code_prefix"), LogValue::secret(code->left(codePrefixLength)) } });
    QCoro::Task<void> exchange = auth->handleOAuthCallback(*code);
    co_await std::move(exchange);
}

bool AppDelegate::applicationShouldHandleReopen()
{
    m_center.post(Notifications::openMainWindow);
    return true;
}

} // namespace lirwen
