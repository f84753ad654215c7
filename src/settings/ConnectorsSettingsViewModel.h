#pragma once

#include "backend/ConnectorPayloads.h"
#include "backend/ConversationAPIClient.h"
#include "platform/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lirwen {

class UrlOpener;

// What the Connectors page shows of a provider.
struct ConnectorProviderInfo {
    QString displayName;
    QString groupTitle;
    QString systemImage;
    QString settingsDescription;

    static ConnectorProviderInfo of(ConnectorProvider provider);
};

// The Connectors page: the backend's link statuses, a reload and the start of a link in the
// browser. The first load ends with the page; a refresh or a link runs to its end, and a link
// that finishes after the page went still opens the browser.
class ConnectorsSettingsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    // [{title, providers: [{provider, name, symbol, description, connected}]}]
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString connectingProvider READ connectingProviderWord NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY changed)

public:
    ConnectorsSettingsViewModel(ConversationAPIClient client, UrlOpener &opener, QObject *parent = nullptr);
    ~ConnectorsSettingsViewModel() override;

    struct ProviderGroup {
        QString title;
        QList<ConnectorProvider> providers;
    };
    static QList<ProviderGroup> providerGroups();

    QVariantList groups() const;
    bool isLoading() const { return m_isLoading; }
    std::optional<ConnectorProvider> connectingProvider() const { return m_connectingProvider; }
    QString connectingProviderWord() const;
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    QString successMessage() const { return m_successMessage.value_or(QString()); }
    // The first entry for the provider decides; none means not connected.
    bool isConnected(ConnectorProvider provider) const;

    // The page came on screen: the load that ends with it.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    Q_INVOKABLE void refresh();
    // By the provider's wire word; unknown words do nothing.
    Q_INVOKABLE void connectProvider(const QString &provider);
    void connectProvider(ConnectorProvider provider);

signals:
    void changed();

private:
    static QCoro::Task<void> loadStatuses(
        QPointer<ConnectorsSettingsViewModel> self, ConversationAPIClient client, CancellationToken token);
    static QCoro::Task<void> link(QPointer<ConnectorsSettingsViewModel> self, ConversationAPIClient client,
        UrlOpener &opener, ConnectorProvider provider);
    void setLoadFailed(const QString &message);

    ConversationAPIClient m_client;
    UrlOpener &m_opener;
    QList<ConnectorStatus> m_statuses;
    bool m_isLoading = false;
    std::optional<ConnectorProvider> m_connectingProvider;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_successMessage;
    std::optional<CancellationToken> m_firstLoad;
};

} // namespace lirwen
