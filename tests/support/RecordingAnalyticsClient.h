#pragma once

#include "app/AnalyticsClient.h"
#include "app/ProductAnalytics.h"
#include "platform/SerialQueue.h"

#include <QList>
#include <QMutex>

namespace lirwen::test {

// Takes the place of the analytics client for its lifetime and keeps every event that
// ProductAnalytics sends, in order.
class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    struct Event {
        QString name;
        std::optional<QVariantMap> properties;
        std::optional<QVariantMap> userProperties;
    };

    RecordingAnalyticsClient()
    {
        ProductAnalytics::analyticsQueue().waitForIdle();
        ProductAnalytics::setClient(this);
    }
    ~RecordingAnalyticsClient() override
    {
        ProductAnalytics::analyticsQueue().waitForIdle();
        ProductAnalytics::setClient(nullptr);
    }

    void setup(const AnalyticsConfiguration &configuration) override
    {
        QMutexLocker lock(&m_mutex);
        m_configuration = configuration;
    }
    void capture(const QString &event, const std::optional<QVariantMap> &properties,
        const std::optional<QVariantMap> &userProperties) override
    {
        QMutexLocker lock(&m_mutex);
        m_events.append({ event, properties, userProperties });
    }
    void flush(std::function<void()> done) override
    {
        if (done)
            done();
    }

    // Everything captured so far, after the analytics queue has run what was posted.
    QList<Event> events() const
    {
        ProductAnalytics::analyticsQueue().waitForIdle();
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    std::optional<AnalyticsConfiguration> configuration() const
    {
        ProductAnalytics::analyticsQueue().waitForIdle();
        QMutexLocker lock(&m_mutex);
        return m_configuration;
    }

private:
    mutable QMutex m_mutex;
    QList<Event> m_events;
    std::optional<AnalyticsConfiguration> m_configuration;
};

} // namespace lirwen::test
