#include "app/ProductAnalytics.h"

#include "app/AnalyticsEvent.h"
#include "app/BatchAnalyticsClient.h"
#include "app/BuildSettings.h"
#include "app/CurrentUserEmailProviding.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "platform/SerialQueue.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSet>
#include <atomic>

namespace lirwen {

namespace {

constexpr int quitFlushTimeoutMs = 3000;

std::atomic<AnalyticsClient *> g_client { nullptr };
std::atomic<UserDefaults *> g_defaults { nullptr };
std::atomic<const CurrentUserEmailProviding *> g_userEmail { nullptr };

AnalyticsClient &processClient()
{
    static auto *client = new BatchAnalyticsClient(ProcessEnv::shared(), SystemClock::shared(),
        AppFolders::current().applicationSupport() + QStringLiteral("/Analytics/distinct-id"));
    return *client;
}

} // namespace

SerialQueue &ProductAnalytics::analyticsQueue()
{
    // Never destroyed: events may still be posted while the process ends.
    static auto *queue = new SerialQueue(QStringLiteral("ProductAnalytics"));
    return *queue;
}

AnalyticsClient &ProductAnalytics::client()
{
    AnalyticsClient *c = g_client.load(std::memory_order_acquire);
    return c ? *c : processClient();
}

void ProductAnalytics::setClient(AnalyticsClient *client)
{
    g_client.store(client, std::memory_order_release);
}

void ProductAnalytics::setUserDefaults(UserDefaults *defaults)
{
    g_defaults.store(defaults, std::memory_order_release);
}

void ProductAnalytics::setCurrentUserEmailSource(const CurrentUserEmailProviding *source)
{
    g_userEmail.store(source, std::memory_order_release);
}

AnalyticsConfiguration ProductAnalytics::configuration(const QString &projectKey, const QString &host)
{
    AnalyticsConfiguration configuration;
    configuration.projectKey = projectKey;
    configuration.host = host;
    configuration.preloadFeatureFlags = false;
    configuration.remoteConfig = false;
    configuration.captureScreenViews = false;
    configuration.flushInterval = std::chrono::seconds(45);
    return configuration;
}

void ProductAnalytics::setUpClient()
{
    // The build settings' names in the environment point a development or end-to-end run at
    // another host, as for the hosted authentication.
    const Env &env = ProcessEnv::shared();
    setUpClient(configuration(
        env.nonEmptyValue(QStringLiteral("PELKO_ANALYTICS_KEY")).value_or(BuildSettings::analyticsProjectKey()),
        env.nonEmptyValue(QStringLiteral("PELKO_ANALYTICS_HOST")).value_or(BuildSettings::analyticsHost())));
    if (auto *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { flush(quitFlushTimeoutMs); });
}

void ProductAnalytics::setUpClient(const AnalyticsConfiguration &configuration)
{
    analyticsQueue().post([configuration] { client().setup(configuration); });
}

void ProductAnalytics::capture(const QString &event, const std::optional<QVariantMap> &properties,
    const std::optional<QVariantMap> &userProperties)
{
    analyticsQueue().post([event, properties, userProperties] { client().capture(event, properties, userProperties); });
}

void ProductAnalytics::captureWithUserEmail(const QString &event, QVariantMap properties)
{
    std::optional<QVariantMap> userProperties;
    const CurrentUserEmailProviding *source = g_userEmail.load(std::memory_order_acquire);
    if (const auto email = source ? source->currentUserEmail() : std::nullopt) {
        const QString address = email->trimmed();
        if (!address.isEmpty()) {
            properties.insert(QStringLiteral("email"), address);
            userProperties
                = QVariantMap { { QStringLiteral("email"), address }, { QStringLiteral("$email"), address } };
        }
    }
    capture(event, properties, userProperties);
}

void ProductAnalytics::trackDictationOriginalOpened(const QUuid &dictationID,
    const std::optional<QString> &sourceAppBundleId, const AppDisplayNameLookup &appDisplayName)
{
    const QString id = UuidText::of(dictationID);
    const auto unknown = QStringLiteral("unknown");
    std::optional<QString> appName = appDisplayName ? appDisplayName(sourceAppBundleId) : std::nullopt;
    const QVariantMap properties {
        { QStringLiteral("dictation_id"), id },
        { QStringLiteral("source_app"), appName && !appName->isEmpty() ? *appName : unknown },
        { QStringLiteral("source_bundle_id"), sourceAppBundleId.value_or(unknown) },
        { QStringLiteral("client_platform"), QStringLiteral("mac") },
    };
    analyticsQueue().post([id, properties] {
        UserDefaults *defaults = g_defaults.load(std::memory_order_acquire);
        const QStringList stored = defaults
            ? defaults->stringListValue(openedOriginalDictationIDsKey).value_or(QStringList())
            : QStringList();
        QSet<QString> opened(stored.begin(), stored.end());
        if (opened.contains(id))
            return;
        opened.insert(id);
        client().capture(AnalyticsEvent::dictationOriginalOpened, properties, std::nullopt);
        if (defaults)
            defaults->set(openedOriginalDictationIDsKey, QStringList(opened.begin(), opened.end()));
    });
}

void ProductAnalytics::flush(int timeoutMs)
{
    auto finished = std::make_shared<QSemaphore>();
    analyticsQueue().post([finished] { client().flush([finished] { finished->release(); }); });
    finished->tryAcquire(1, timeoutMs);
}

} // namespace lirwen
