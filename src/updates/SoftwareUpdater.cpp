#include "updates/SoftwareUpdater.h"

#include "app/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/UrlOpener.h"
#include "updates/UpdateError.h"
#include "updates/UpdateSignature.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace lirwen {

SoftwareUpdater::SoftwareUpdater(Services services, QObject *parent)
    : SoftwareUpdateChecking(parent)
    , m_services(std::move(services))
    , m_client(m_services.network, m_services.clock)
    , m_windowModel(m_services.info.stringValue(AppInfo::Key::Version).value_or(QStringLiteral("Unknown")))
    , m_bundleVersion(m_services.info.stringValue(AppInfo::Key::Build).value_or(QString()))
{
    // Environment variables of the build settings' names point a development or end-to-end
    // run at another feed, as for the hosted authentication.
    const Env &env = m_services.info.env();
    const QString feed = env.nonEmptyValue(QStringLiteral("PELKO_UPDATE_FEED_URL"))
                             .value_or(m_services.info.stringValue(AppInfo::Key::UpdateFeedURL).value_or(QString()))
                             .trimmed();
    if (!feed.isEmpty())
        m_feedURL = QUrl(feed);
    m_publicKey = UpdateSignature::publicKeyFromBase64(
        env.nonEmptyValue(QStringLiteral("PELKO_UPDATE_PUBLIC_KEY"))
            .value_or(m_services.info.stringValue(AppInfo::Key::UpdatePublicKey).value_or(QString())));
    // A missing or senseless interval must not turn the schedule into a busy loop.
    if (const auto seconds = m_services.info.intValue(AppInfo::Key::UpdateCheckInterval); seconds && *seconds > 0)
        m_checkInterval = std::chrono::seconds(*seconds);

    connect(&m_services.center, &NotificationCenter::posted, this, [this](const QString &name) {
        if (name == Notifications::triggerUpdateCheck)
            checkForUpdates();
    });
    connect(&m_windowModel, &SoftwareUpdateWindowModel::showDownloadRequested, this,
        [this] { m_services.urlOpener.openUrl(QUrl::fromLocalFile(m_services.updatesFolder)); });
    // A build without a feed has nothing to check: no background check and no error for it.
    if (m_feedURL)
        runSchedule();
}

SoftwareUpdater::~SoftwareUpdater()
{
    m_cancellation.cancel();
}

void SoftwareUpdater::checkForUpdates()
{
    if (m_services.showMainWindow)
        m_services.showMainWindow();
    QTimer::singleShot(0, this, [this] { startCheck(true); });
}

QCoro::Task<void> SoftwareUpdater::runSchedule()
{
    QPointer<SoftwareUpdater> self(this);
    const CancellationToken cancellation = m_cancellation;
    Clock *clock = &m_services.clock;
    try {
        std::chrono::seconds wait = firstCheckDelay;
        for (;;) {
            // The continuous clock: time asleep counts toward the interval.
            const bool slept = co_await clock->sleep(wait, cancellation);
            if (!slept || !self)
                co_return;
            self->startCheck(false);
            wait = self->m_checkInterval;
        }
    } catch (const std::exception &e) {
        Log::error("init()", QStringLiteral("Update check schedule ended"), LogCategory::system,
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
    }
}

void SoftwareUpdater::startCheck(bool userInitiated)
{
    if (userInitiated) {
        m_userWaiting = true;
        m_windowModel.showChecking();
        m_services.showWindow();
    }
    if (m_checking)
        return; // the running check answers the window too
    runCheck();
}

QCoro::Task<void> SoftwareUpdater::runCheck()
{
    QPointer<SoftwareUpdater> self(this);
    m_checking = true;
    try {
        if (!m_feedURL)
            throw UpdateError::notConfigured();
        if (!m_publicKey)
            throw UpdateError::noVerificationKey();
        const UpdateFeedClient client = m_client;
        const CancellationToken cancellation = m_cancellation;
        const QList<UpdateFeedItem> items = co_await client.fetchFeed(*m_feedURL, cancellation);
        if (!self)
            co_return;
        const std::optional<UpdateFeedItem> update = UpdateFeed::newestUpdate(items, m_bundleVersion);
        if (!update) {
            Log::info("updaterDidNotFindUpdate(_:)", QStringLiteral("No update available"), LogCategory::system,
                { { QStringLiteral("version"), m_bundleVersion } });
            setUpdateAvailable(false);
            if (m_userWaiting)
                m_windowModel.showUpToDate();
        } else {
            try {
                const QString folder = m_services.updatesFolder;
                const QByteArray key = *m_publicKey;
                const QString path = co_await client.download(*update, folder, key, cancellation);
                if (!self)
                    co_return;
                Log::notice("updater(_:didFindValidUpdate:)", QStringLiteral("Update available"), LogCategory::system,
                    { { QStringLiteral("version"), update->shortVersion },
                        { QStringLiteral("file"), QFileInfo(path).fileName() } });
                setUpdateAvailable(true);
                m_windowModel.showAvailable(update->shortVersion, update->notes, path);
            } catch (const UpdateError &) {
                // Whatever came down is not a valid update: nothing is offered.
                if (self)
                    self->setUpdateAvailable(false);
                throw;
            }
        }
    } catch (const CancellationError &) {
        co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        reportFailure(QString::fromUtf8(e.what()));
    }
    m_checking = false;
    m_userWaiting = false;
    emit checkFinished();
}

void SoftwareUpdater::reportFailure(const QString &message)
{
    Log::error("updater(_:didAbortWithError:)", QStringLiteral("Update check failed"), LogCategory::system,
        { { QStringLiteral("error"), message.left(200) } });
    if (m_userWaiting)
        m_windowModel.showError(message);
}

void SoftwareUpdater::setUpdateAvailable(bool available)
{
    if (m_updateAvailable == available)
        return;
    m_updateAvailable = available;
    emit isUpdateAvailableChanged();
}

} // namespace lirwen
