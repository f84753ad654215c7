#pragma once

#include "dictation/BrowserURLService.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace lirwen {

// What the section needs of the browser address service, as callables so the shell hands in
// the one service and tests their own answers.
struct BrowserPermissions {
    using Status = BrowserURLService::AutomationPermissionStatus;
    std::function<QList<BrowserURLService::BrowserApp>()> installedBrowsers;
    std::function<QCoro::Task<Status>(QString bundleId, bool forceRefresh)> status;
    std::function<QCoro::Task<bool>(QString bundleId)> request;
    std::function<void()> openSettings;
    bool canOpenSettings = false; // the desktop has a page openSettings opens

    static BrowserPermissions of(BrowserURLService &service);
};

// One browser of the website detection section: its permission as last read and the one step
// that fits it.
class WebsiteDetectionRowModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the section")
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString bundleId READ bundleId CONSTANT)
    // "authorized", "notDetermined", "denied" or "unknown".
    Q_PROPERTY(QString status READ statusWord NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // "Enable", "Enable in desktop settings" or "See in desktop settings".
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    // Whether the settings control is shown: only where it can open something.
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT)
    // What to do about a refused browser where no settings page can be opened; empty otherwise.
    Q_PROPERTY(QString refusedHint READ refusedHint NOTIFY changed)

public:
    WebsiteDetectionRowModel(
        BrowserURLService::BrowserApp browser, const BrowserPermissions &permissions, QObject *parent = nullptr);

    QString appName() const { return m_browser.appName; }
    QString bundleId() const { return m_browser.bundleId; }
    BrowserPermissions::Status status() const { return m_status; }
    QString statusWord() const;
    bool isLoading() const { return m_isLoading; }
    QString actionText() const;
    bool canOpenSettings() const { return m_permissions.canOpenSettings; }
    QString refusedHint() const;

    // Reads the status again, past the service's cache.
    Q_INVOKABLE void refresh();
    // The row's button: a request for a browser never asked, else the desktop's settings.
    Q_INVOKABLE void performAction();

signals:
    void changed();

private:
    static QCoro::Task<void> readStatus(
        QPointer<WebsiteDetectionRowModel> self, BrowserPermissions permissions, QString bundleId);
    static QCoro::Task<void> enable(
        QPointer<WebsiteDetectionRowModel> self, BrowserPermissions permissions, QString bundleId);

    BrowserURLService::BrowserApp m_browser;
    const BrowserPermissions &m_permissions;
    BrowserPermissions::Status m_status = BrowserPermissions::Status::unknown;
    bool m_isLoading = false;
};

// The website detection section: the supported browsers installed, read each time it is
// shown, with a row each; every row reads its status again when the application is activated.
class WebsiteDetectionSectionModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(QList<QObject *> rows READ rows NOTIFY rowsChanged)

public:
    explicit WebsiteDetectionSectionModel(BrowserPermissions permissions, QObject *parent = nullptr);

    QList<QObject *> rows() const;
    const QList<WebsiteDetectionRowModel *> &rowModels() const { return m_rows; }

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    void applicationActivated();
    template <typename Source> void refreshWhenActivated(Source *source)
    {
        connect(source, &Source::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationActivated();
        });
    }

signals:
    void rowsChanged();

private:
    BrowserPermissions m_permissions;
    QList<WebsiteDetectionRowModel *> m_rows;
};

} // namespace lirwen
