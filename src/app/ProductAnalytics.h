#pragma once

#include "app/AnalyticsClient.h"

#include <QString>
#include <QUuid>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace lirwen {

class CurrentUserEmailProviding;
class SerialQueue;
class UserDefaults;

// The operations through which the program sends usage-analytics events. Every client call
// happens on the serial queue "lirwen.ProductAnalytics", in the order of the calls, so no
// caller waits for the client.
class ProductAnalytics {
public:
    ProductAnalytics() = delete;

    static inline const QString openedOriginalDictationIDsKey = QStringLiteral("analytics.openedOriginalDictationIDs");

    // The application name of an installed application's bundle identifier, or none.
    using AppDisplayNameLookup = std::function<std::optional<QString>(const std::optional<QString> &bundleIdentifier)>;

    // Created on first use; lives for the process.
    static SerialQueue &analyticsQueue();

    // Sets up the client with the build's project key and host (empty: analytics off) and
    // flushes at quit. Once, at launch, on the main thread.
    static void setUpClient();
    static AnalyticsConfiguration configuration(const QString &projectKey, const QString &host);
    static void setUpClient(const AnalyticsConfiguration &configuration);

    // Any thread; returns at once.
    static void capture(const QString &event, const std::optional<QVariantMap> &properties = std::nullopt,
        const std::optional<QVariantMap> &userProperties = std::nullopt);
    // Main thread: adds the signed-in user's e-mail (trimmed) as "email" and as the user
    // properties "email" and "$email".
    static void captureWithUserEmail(const QString &event, QVariantMap properties);
    // Main thread: "dictation_original_opened" once per dictation, across launches.
    static void trackDictationOriginalOpened(const QUuid &dictationID, const std::optional<QString> &sourceAppBundleId,
        const AppDisplayNameLookup &appDisplayName);

    // Sends what the client holds and waits for the upload, at most `timeoutMs`.
    static void flush(int timeoutMs);

    // Collaborators, wired by the application state (the caller keeps ownership and resets
    // them to null before destroying them). Without user defaults nothing is remembered.
    static void setUserDefaults(UserDefaults *defaults);
    static void setCurrentUserEmailSource(const CurrentUserEmailProviding *source);
    // The client all calls go to; null restores the process's own. The client is used on the
    // queue only: replace it only while the queue is idle.
    static void setClient(AnalyticsClient *client);
    static AnalyticsClient &client();
};

} // namespace lirwen
