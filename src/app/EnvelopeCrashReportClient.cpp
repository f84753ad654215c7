#include "app/EnvelopeCrashReportClient.h"

#include "app/AppInfo.h"
#include "app/FatalSignalHandler.h"
#include "app/GzipEncoder.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/HttpExchange.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace lirwen {

namespace {
constexpr int sendTimeoutMs = 30000;
const QString sdkVersion = QStringLiteral("1.0.0");
} // namespace

EnvelopeCrashReportClient::EnvelopeCrashReportClient(
    CrashReportContext context, Clock &clock, QString pendingReportPath)
    : m_context(std::move(context))
    , m_clock(clock)
    , m_pendingReportPath(std::move(pendingReportPath))
{
    if (m_context.sdkName.isEmpty())
        m_context.sdkName = clientName();
    if (m_context.sdkVersion.isEmpty())
        m_context.sdkVersion = sdkVersion;
    if (m_context.environment.isEmpty())
        m_context.environment = QStringLiteral("production");
}

EnvelopeCrashReportClient::~EnvelopeCrashReportClient()
{
    if (CrashReporting::client() == this)
        CrashReporting::install(nullptr);
    m_running.store(false, std::memory_order_release);
    m_queue.waitForIdle();
}

QString EnvelopeCrashReportClient::clientName()
{
    return QStringLiteral("pelko.crash");
}

bool EnvelopeCrashReportClient::start(const std::function<void(CrashReportOptions &)> &configure)
{
    if (isRunning())
        return true;
    CrashReportOptions options;
    configure(options);
    auto dsn = CrashReportDSN::parse(options.dsn);
    if (!dsn) {
        // The address itself is not logged: its user part is the project's key.
        if (!options.dsn.isEmpty())
            Log::error("start(_:)", QStringLiteral("Crash reporting off: the DSN is malformed"), LogCategory::system);
        return false;
    }
    m_options = std::move(options);
    m_context.sendDefaultPii = m_options.sendDefaultPii;
    m_dsn = std::move(dsn);
    m_running.store(true, std::memory_order_release);
    CrashReporting::install(this);

    if (!m_pendingReportPath.isEmpty()) {
        // The last run's crash first, then arm the handler for this run.
        if (auto crash = FatalSignalHandler::takePendingReport(m_pendingReportPath))
            capture(std::move(*crash));
        FatalSignalHandler::install(m_pendingReportPath, m_options.enableUncaughtExceptionReporting);
    }
    return true;
}

void EnvelopeCrashReportClient::captureError(const PlatformError &error, const CrashReportScope &scope)
{
    CrashEvent event;
    event.eventID = CrashEvent::newEventID();
    event.timestamp = QDateTime::currentDateTimeUtc();
    event.error = error;
    event.exceptions.append(CrashException {
        error.domain,
        error.localizedDescription + QStringLiteral(" (Code: %1)").arg(error.code),
        QStringLiteral("generic"),
        std::nullopt,
    });
    event.tags = scope.tags;
    event.extras = scope.extras;
    capture(std::move(event));
}

void EnvelopeCrashReportClient::setUser(const std::optional<CrashReportUser> &user)
{
    QMutexLocker lock(&m_userMutex);
    m_user = user;
}

void EnvelopeCrashReportClient::capture(CrashEvent event)
{
    if (!isRunning())
        return;
    // The event's own tags win over the initial scope's.
    for (const auto &[key, value] : m_options.initialScopeTags)
        event.tags.try_emplace(key, value);
    {
        QMutexLocker lock(&m_userMutex);
        if (!event.user)
            event.user = m_user;
    }
    if (m_options.shouldDrop && m_options.shouldDrop(event))
        return;
    const QByteArray envelope = CrashEnvelope::encode(event, m_context, QDateTime::currentDateTimeUtc());
    m_queue.post([this, envelope, id = event.eventID] { send({ envelope, id }); });
}

void EnvelopeCrashReportClient::send(Report report)
{
    m_waiting.append(std::move(report));
    if (!m_sending)
        sendNext();
}

void EnvelopeCrashReportClient::sendNext()
{
    if (m_waiting.isEmpty())
        return;
    const Report report = m_waiting.takeFirst();
    const QByteArray &envelope = report.envelope;
    const QString eventID = report.eventID;
    const QByteArray body = GzipEncoder::encode(envelope);
    if (body.isEmpty()) {
        Log::error("send(_:)", QStringLiteral("Crash report dropped"), LogCategory::network,
            { { QStringLiteral("event_id"), eventID },
                { QStringLiteral("reason"), QStringLiteral("compression failed") } });
        sendNext();
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(m_queue.context());
    HttpRequest request { QNetworkRequest(m_dsn->envelopeURL), "POST", body };
    request.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.request.setRawHeader("Content-Encoding", "gzip");
    request.request.setRawHeader(
        "X-Sentry-Auth", m_dsn->authHeader(clientName() + QLatin1Char('/') + m_context.sdkVersion));
    auto *exchange = new HttpExchange(*m_network, request);
    exchange->setIdleLimit(m_clock, std::chrono::milliseconds(sendTimeoutMs));
    m_sending = true;
    QObject::connect(exchange, &HttpExchange::ended, exchange, [this, exchange, eventID] {
        exchange->deleteLater();
        const int status = exchange->status().value_or(0);
        if (exchange->hasNetworkError() || status < 200 || status >= 300)
            Log::error("send(_:)", QStringLiteral("Crash report dropped"), LogCategory::network,
                { { QStringLiteral("event_id"), eventID }, { QStringLiteral("status"), QString::number(status) },
                    { QStringLiteral("reason"), exchange->errorString() } });
        m_sending = false;
        if (isRunning()) // else the client is going and its network with it
            sendNext();
    });
}

EnvelopeCrashReportClient &EnvelopeCrashReportClient::shared()
{
    // Lives for the process, like the service's own clients: crash handlers point into it.
    static auto *client = [] {
        const AppInfo info = AppInfo::main();
        CrashReportContext context;
        context.release = info.bundleIdentifier() + QLatin1Char('@')
            + info.stringValue(AppInfo::Key::Version).value_or(QStringLiteral("0")) + QLatin1Char('+')
            + info.stringValue(AppInfo::Key::Build).value_or(QStringLiteral("0"));
        return new EnvelopeCrashReportClient(context, SystemClock::shared(),
            AppFolders::current().applicationSupport() + QStringLiteral("/CrashReports/pending-crash.txt"));
    }();
    return *client;
}

} // namespace lirwen
