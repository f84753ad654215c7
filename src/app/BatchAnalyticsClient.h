#pragma once

#include "app/AnalyticsClient.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lirwen {

class ClockTimer;
class Clock;
class Env;

// Our usage-analytics client. Every call, the set-up included, runs on one thread with an
// event loop (the analytics queue). Events queue up and go out as one gzip-compressed JSON
// batch to the host's public batch endpoint every flush interval and at flush(). Events
// captured before the set-up are held and queued at set-up in their order; under a test host
// they are dropped. A key or host left empty turns the client off. A batch that fails to
// send is dropped with a log line.
class BatchAnalyticsClient final : public AnalyticsClient {
public:
    // `distinctIDPath`: the file that keeps this installation's anonymous identifier; empty
    // keeps it for the process only.
    BatchAnalyticsClient(const Env &env, Clock &clock, QString distinctIDPath);
    ~BatchAnalyticsClient() override;
    BatchAnalyticsClient(const BatchAnalyticsClient &) = delete;
    BatchAnalyticsClient &operator=(const BatchAnalyticsClient &) = delete;

    void setup(const AnalyticsConfiguration &configuration) override;
    bool isSetUp() const { return m_setUp; }
    bool isOff() const { return m_off; }

    void capture(const QString &event, const std::optional<QVariantMap> &properties,
        const std::optional<QVariantMap> &userProperties) override;
    void flush(std::function<void()> done) override;

    // While the network is known to be down, flushes wait; coming back sends at once.
    void reachabilityChanged(bool online);

    QString distinctID() const { return m_distinctID; }
    qsizetype queuedCount() const { return m_queued.size(); }

    static QString libraryName() { return QStringLiteral("pelko-analytics"); }

private:
    void startUploadQueue();
    void loadDistinctID();

    const Env &m_env;
    Clock &m_clock;
    QString m_distinctIDPath;
    QString m_distinctID;
    AnalyticsConfiguration m_configuration;
    bool m_setUp = false;
    bool m_off = false;
    bool m_online = true;
    QJsonArray m_held;
    QJsonArray m_queued;
    std::unique_ptr<ClockTimer> m_flushTimer;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace lirwen
