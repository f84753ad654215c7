#pragma once

#include "app/SoftwareUpdateChecking.h"
#include "platform/CancellationToken.h"
#include "updates/SoftwareUpdateWindowModel.h"
#include "updates/UpdateFeedClient.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <chrono>
#include <functional>
#include <optional>

namespace lirwen {

class AppInfo;
class Clock;
class NotificationCenter;
class UrlOpener;

// The program's updater: checks the feed of "SUFeedURL" 5 s after it is made and then every
// "SUScheduledCheckInterval" on the continuous clock, downloads a newer release into the
// updates folder and offers it only once it verifies against "SUPublicEDKey". It never runs
// or installs what it downloaded: "Show Download" opens the folder. Without a feed address
// it stays off and quiet (no scheduled check); without a key nothing is offered. Main thread
// only.
class SoftwareUpdater final : public SoftwareUpdateChecking {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds firstCheckDelay { 5 };
    static constexpr std::chrono::seconds defaultCheckInterval { 86'400 };

    // The caller keeps the references alive longer.
    struct Services {
        const AppInfo &info;
        Clock &clock;
        NotificationCenter &center;
        QNetworkAccessManager *network = nullptr;
        UrlOpener &urlOpener;
        QString updatesFolder; // "<caches>/Updates"
        std::function<void()> showMainWindow;
        // Presents (or raises) the update window over windowModel().
        std::function<void()> showWindow;
    };

    explicit SoftwareUpdater(Services services, QObject *parent = nullptr);
    ~SoftwareUpdater() override;

    bool isUpdateAvailable() const override { return m_updateAvailable; }
    // A feed address is set: checks can run.
    bool isConfigured() const { return m_feedURL.has_value(); }
    bool canCheckForUpdates() const override { return isConfigured(); }
    // Brings the main window to the front, then, after this turn of the event loop, shows the
    // update window and checks.
    void checkForUpdates() override;

    SoftwareUpdateWindowModel &windowModel() { return m_windowModel; }
    bool isChecking() const { return m_checking; }
    std::chrono::seconds checkInterval() const { return m_checkInterval; }

signals:
    void checkFinished();

private:
    QCoro::Task<void> runSchedule();
    void startCheck(bool userInitiated);
    QCoro::Task<void> runCheck();
    void setUpdateAvailable(bool available);
    void reportFailure(const QString &message);

    Services m_services;
    UpdateFeedClient m_client;
    SoftwareUpdateWindowModel m_windowModel;
    std::optional<QUrl> m_feedURL;
    std::optional<QByteArray> m_publicKey;
    QString m_bundleVersion;
    std::chrono::seconds m_checkInterval = defaultCheckInterval;
    bool m_updateAvailable = false;
    bool m_checking = false;
    bool m_userWaiting = false; // the window waits for the running check's result
    CancellationToken m_cancellation;
};

} // namespace lirwen
