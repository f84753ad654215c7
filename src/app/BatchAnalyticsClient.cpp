#include "app/BatchAnalyticsClient.h"

#include "app/GzipEncoder.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "platform/HttpExchange.h"
#include "platform/Log.h"
#include "platform/StoredFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QUuid>

namespace lirwen {

namespace {
constexpr int uploadTimeoutMs = 30000;
const QString libraryVersion = QStringLiteral("1.0.0");
} // namespace

BatchAnalyticsClient::BatchAnalyticsClient(const Env &env, Clock &clock, QString distinctIDPath)
    : m_env(env)
    , m_clock(clock)
    , m_distinctIDPath(std::move(distinctIDPath))
{
}

BatchAnalyticsClient::~BatchAnalyticsClient() = default;

void BatchAnalyticsClient::setup(const AnalyticsConfiguration &configuration)
{
    if (m_setUp)
        return;
    m_setUp = true;
    m_configuration = configuration;
    if (configuration.projectKey.trimmed().isEmpty() || configuration.host.trimmed().isEmpty()) {
        m_off = true;
        m_held = {};
        return;
    }
    loadDistinctID();
    for (const QJsonValue &event : std::as_const(m_held))
        m_queued.append(event);
    m_held = {};
    startUploadQueue();
}

void BatchAnalyticsClient::startUploadQueue()
{
    m_network = std::make_unique<QNetworkAccessManager>();
    m_flushTimer = m_clock.makeTimer(nullptr);
    // The timer as context: a test clock fires it from its own thread, this runs here.
    QObject::connect(m_flushTimer.get(), &ClockTimer::timeout, m_flushTimer.get(), [this] { flush({}); });
    m_flushTimer->start(std::chrono::duration_cast<std::chrono::milliseconds>(m_configuration.flushInterval), true);
    if (QNetworkInformation *info = QNetworkInformation::instance()) {
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, m_flushTimer.get(),
            [this](QNetworkInformation::Reachability r) {
                reachabilityChanged(r != QNetworkInformation::Reachability::Disconnected);
            });
    }
}

void BatchAnalyticsClient::loadDistinctID()
{
    if (!m_distinctIDPath.isEmpty()) {
        QFile file(m_distinctIDPath);
        if (file.open(QIODevice::ReadOnly)) {
            const QString stored = QString::fromUtf8(file.readAll()).trimmed();
            if (!QUuid::fromString(stored).isNull()) {
                m_distinctID = stored;
                return;
            }
        }
    }
    m_distinctID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_distinctIDPath.isEmpty())
        return;
    // Another file in its place (unreadable or not ours) is kept aside, never written over;
    // when it cannot be kept, the new id lasts for this run only.
    if (QFile::exists(m_distinctIDPath) && !StoredFile::moveAside(m_distinctIDPath))
        return;
    StoredFile::write(m_distinctIDPath, m_distinctID.toUtf8());
}

void BatchAnalyticsClient::capture(const QString &event, const std::optional<QVariantMap> &properties,
    const std::optional<QVariantMap> &userProperties)
{
    if (m_off)
        return;
    if (!m_setUp && m_env.contains(QStringLiteral("XCTestConfigurationFilePath")))
        return; // a test host never sets the client up: holding would only grow
    QJsonObject props = properties ? QJsonObject::fromVariantMap(*properties) : QJsonObject();
    props.insert(QStringLiteral("$lib"), libraryName());
    props.insert(QStringLiteral("$lib_version"), libraryVersion);
    if (userProperties)
        props.insert(QStringLiteral("$set"), QJsonObject::fromVariantMap(*userProperties));
    QJsonObject record {
        { QStringLiteral("event"), event },
        { QStringLiteral("properties"), props },
        { QStringLiteral("timestamp"), m_clock.now().toUTC().toString(Qt::ISODateWithMs) },
        { QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces) },
    };
    if (m_setUp)
        m_queued.append(record);
    else
        m_held.append(record);
}

void BatchAnalyticsClient::reachabilityChanged(bool online)
{
    const bool cameBack = online && !m_online;
    m_online = online;
    if (cameBack)
        flush({});
}

void BatchAnalyticsClient::flush(std::function<void()> done)
{
    if (m_off || !m_setUp || !m_online || m_queued.isEmpty()) {
        if (done)
            done();
        return;
    }
    // The identifier is added at sending, so events held before the set-up carry it too.
    QJsonArray batch;
    for (const QJsonValue &value : std::as_const(m_queued)) {
        QJsonObject event = value.toObject();
        QJsonObject props = event.value(QStringLiteral("properties")).toObject();
        props.insert(QStringLiteral("distinct_id"), m_distinctID);
        event.insert(QStringLiteral("properties"), props);
        batch.append(event);
    }
    const qsizetype count = m_queued.size();
    m_queued = {};

    const QJsonObject body {
        { QStringLiteral("api_key"), m_configuration.projectKey },
        { QStringLiteral("batch"), batch },
        { QStringLiteral("sent_at"), m_clock.now().toUTC().toString(Qt::ISODateWithMs) },
    };
    QString host = m_configuration.host.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    HttpRequest request;
    request.request.setUrl(QUrl(host + QStringLiteral("/batch/")));
    request.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.request.setRawHeader("Content-Encoding", "gzip");
    request.method = "POST";
    request.body = GzipEncoder::encode(QJsonDocument(body).toJson(QJsonDocument::Compact));
    auto *exchange = new HttpExchange(*m_network, request);
    exchange->setIdleLimit(m_clock, std::chrono::milliseconds(uploadTimeoutMs));
    QObject::connect(exchange, &HttpExchange::ended, exchange, [exchange, count, done = std::move(done)] {
        exchange->deleteLater();
        const int status = exchange->status().value_or(0);
        if (exchange->hasNetworkError() || status < 200 || status >= 300) {
            Log::error("flush()", QStringLiteral("Analytics batch dropped"), LogCategory::network,
                { { QStringLiteral("events"), QString::number(count) },
                    { QStringLiteral("status"), QString::number(status) },
                    { QStringLiteral("reason"), exchange->errorString() } });
        }
        if (done)
            done();
    });
}

} // namespace lirwen
