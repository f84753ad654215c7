#pragma once

#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

namespace lirwen {

// The set-up of the analytics client: project key and host, and the options the program
// sets; the defaults are the client's own. Our client has no feature flags, remote
// configuration or screen views: those three are carried for the set-up's sake.
struct AnalyticsConfiguration {
    QString projectKey;
    QString host; // "https://analytics.example.com"; the batch endpoint is "<host>/batch/"
    bool preloadFeatureFlags = true;
    bool remoteConfig = true;
    bool captureScreenViews = true;
    std::chrono::seconds flushInterval { 30 };
};

// The usage-analytics client as ProductAnalytics calls it: set up once, capture events with
// optional properties and user properties, and send what it holds. Called on the analytics
// queue only.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void setup(const AnalyticsConfiguration &configuration) = 0;
    virtual void capture(const QString &event, const std::optional<QVariantMap> &properties,
        const std::optional<QVariantMap> &userProperties)
        = 0;
    // Sends what is queued; `done` runs once the upload has ended (or at once with nothing to send).
    virtual void flush(std::function<void()> done) = 0;
};

} // namespace lirwen
