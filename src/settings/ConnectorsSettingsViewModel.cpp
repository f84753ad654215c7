#include "settings/ConnectorsSettingsViewModel.h"

#include "platform/ComponentError.h"
#include "platform/PlatformError.h"
#include "platform/UrlOpener.h"

#include <QVariantMap>

namespace lirwen {

namespace {

QString describe(const std::exception &error)
{
    return ComponentError::platformErrorOf(error).localizedDescription;
}

} // namespace

ConnectorProviderInfo ConnectorProviderInfo::of(ConnectorProvider provider)
{
    switch (provider) {
    case ConnectorProvider::Gmail:
        return { QStringLiteral("Gmail"), QStringLiteral("Email"), QStringLiteral("envelope.fill"),
            QStringLiteral("Draft and send email through the user's connected Gmail account.") };
    case ConnectorProvider::Outlook:
        return { QStringLiteral("Outlook"), QStringLiteral("Email"), QStringLiteral("calendar.badge.clock"),
            QStringLiteral("Draft and send email through the user's connected Outlook account.") };
    case ConnectorProvider::GoogleCalendar:
        return { QStringLiteral("Google Calendar"), QStringLiteral("Calendar"), QStringLiteral("calendar"),
            QStringLiteral("Read and manage calendar events once calendar tools are enabled.") };
    }
    return {};
}

ConnectorsSettingsViewModel::ConnectorsSettingsViewModel(
    ConversationAPIClient client, UrlOpener &opener, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_opener(opener)
{
}

ConnectorsSettingsViewModel::~ConnectorsSettingsViewModel()
{
    disappeared();
}

QList<ConnectorsSettingsViewModel::ProviderGroup> ConnectorsSettingsViewModel::providerGroups()
{
    QList<ProviderGroup> groups;
    for (const QString &title : { QStringLiteral("Email"), QStringLiteral("Calendar") }) {
        ProviderGroup group { title, {} };
        for (const ConnectorProvider provider : allConnectorProviders()) {
            if (ConnectorProviderInfo::of(provider).groupTitle == title)
                group.providers.append(provider);
        }
        if (!group.providers.isEmpty())
            groups.append(group);
    }
    return groups;
}

QVariantList ConnectorsSettingsViewModel::groups() const
{
    QVariantList groups;
    for (const ProviderGroup &group : providerGroups()) {
        QVariantList providers;
        for (const ConnectorProvider provider : group.providers) {
            const ConnectorProviderInfo info = ConnectorProviderInfo::of(provider);
            providers << QVariantMap { { QStringLiteral("provider"), rawValue(provider) },
                { QStringLiteral("name"), info.displayName }, { QStringLiteral("symbol"), info.systemImage },
                { QStringLiteral("description"), info.settingsDescription },
                { QStringLiteral("connected"), isConnected(provider) } };
        }
        groups << QVariantMap { { QStringLiteral("title"), group.title }, { QStringLiteral("providers"), providers } };
    }
    return groups;
}

QString ConnectorsSettingsViewModel::connectingProviderWord() const
{
    return m_connectingProvider ? rawValue(*m_connectingProvider) : QString();
}

bool ConnectorsSettingsViewModel::isConnected(ConnectorProvider provider) const
{
    for (const ConnectorStatus &status : m_statuses) {
        if (status.provider == provider)
            return status.isConnected;
    }
    return false;
}

void ConnectorsSettingsViewModel::appeared()
{
    disappeared();
    m_firstLoad = CancellationToken();
    loadStatuses(QPointer(this), m_client, *m_firstLoad);
}

void ConnectorsSettingsViewModel::disappeared()
{
    if (m_firstLoad)
        m_firstLoad->cancel();
    m_firstLoad.reset();
}

void ConnectorsSettingsViewModel::refresh()
{
    loadStatuses(QPointer(this), m_client, CancellationToken());
}

void ConnectorsSettingsViewModel::connectProvider(const QString &provider)
{
    if (const std::optional<ConnectorProvider> known = fromRawValue<ConnectorProvider>(provider))
        connectProvider(*known);
}

void ConnectorsSettingsViewModel::connectProvider(ConnectorProvider provider)
{
    link(QPointer(this), m_client, m_opener, provider);
}

QCoro::Task<void> ConnectorsSettingsViewModel::loadStatuses(
    QPointer<ConnectorsSettingsViewModel> self, ConversationAPIClient client, CancellationToken token)
{
    self->m_isLoading = true;
    self->m_errorMessage.reset();
    emit self->changed();
    try {
        QList<ConnectorStatus> statuses = co_await client.fetchConnectorStatuses(token);
        if (!self)
            co_return;
        self->m_statuses = std::move(statuses);
        self->m_isLoading = false;
        emit self->changed();
    } catch (const CancellationError &) {
        if (self) {
            self->m_isLoading = false;
            emit self->changed();
        }
    } catch (const std::exception &error) {
        if (self)
            self->setLoadFailed(describe(error));
    }
}

void ConnectorsSettingsViewModel::setLoadFailed(const QString &message)
{
    m_errorMessage = message;
    m_isLoading = false;
    emit changed();
}

QCoro::Task<void> ConnectorsSettingsViewModel::link(QPointer<ConnectorsSettingsViewModel> self,
    ConversationAPIClient client, UrlOpener &opener, ConnectorProvider provider)
{
    self->m_connectingProvider = provider;
    self->m_errorMessage.reset();
    self->m_successMessage.reset();
    emit self->changed();
    std::optional<QString> failure;
    try {
        const ConnectorLinkResult result = co_await client.createConnectorLink(provider);
        const QString scheme = result.redirectURL.scheme().toLower();
        // Only a web address goes to the browser: any other scheme would start some other program.
        if (!result.redirectURL.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
            failure = QStringLiteral("Invalid response from server");
        } else {
            opener.openUrl(result.redirectURL);
            if (self) {
                self->m_successMessage = QStringLiteral("Opened %1 authorization in your browser. Refresh after "
                                                        "approving access.")
                                             .arg(ConnectorProviderInfo::of(provider).displayName);
            }
        }
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (!self)
        co_return;
    if (failure)
        self->m_errorMessage = failure;
    self->m_connectingProvider.reset();
    emit self->changed();
}

} // namespace lirwen
