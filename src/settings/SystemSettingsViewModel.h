#pragma once

#include "app/Permission.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace lirwen {

class AppInfo;
class LoginItem;
class PermissionChecker;
class ShowInDockManager;
class ShowInMenuBarManager;
class SoftwareUpdateChecking;
class UrlOpener;

// The System settings page: opening at login, the tray icon and the taskbar entry, updates and
// the version, the two permissions, whether the website detection section shows, and the
// legal links.
class SystemSettingsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(bool openAtLogin READ openAtLogin WRITE setOpenAtLogin NOTIFY openAtLoginChanged)
    Q_PROPERTY(bool showInMenuBar READ showInMenuBar WRITE setShowInMenuBar NOTIFY showInMenuBarChanged)
    Q_PROPERTY(bool showInDock READ showInDock WRITE setShowInDock NOTIFY showInDockChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool microphoneGranted READ microphoneGranted NOTIFY permissionsChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY permissionsChanged)
    Q_PROPERTY(
        bool showWebsiteDetectionSettings READ showWebsiteDetectionSettings NOTIFY showWebsiteDetectionSettingsChanged)
    // [{title, url}] of the legal documents with a web address.
    Q_PROPERTY(QVariantList legalLinks READ legalLinks CONSTANT)
    Q_PROPERTY(QString updateCheckNotice READ updateCheckNotice NOTIFY updateCheckNoticeChanged)

public:
    using BrowserCheck = std::function<QCoro::Task<bool>()>;

    struct Services {
        LoginItem &loginItem;
        ShowInMenuBarManager &menuBar;
        ShowInDockManager &dock;
        SoftwareUpdateChecking &updater;
        PermissionChecker &permissions;
        const AppInfo &appInfo;
        UrlOpener &urlOpener;
        // Whether an installed browser has been authorised.
        BrowserCheck hasAuthorizedInstalledBrowser;
    };

    explicit SystemSettingsViewModel(Services services, QObject *parent = nullptr);

    bool openAtLogin() const { return m_openAtLogin; }
    void setOpenAtLogin(bool on);
    bool showInMenuBar() const;
    void setShowInMenuBar(bool show);
    bool showInDock() const;
    // A change by the user applies the taskbar policy once; showing the page never does.
    void setShowInDock(bool show);
    QString versionText() const;
    bool microphoneGranted() const;
    bool accessibilityGranted() const;
    bool showWebsiteDetectionSettings() const { return m_showWebsiteDetection; }
    QVariantList legalLinks() const;
    // Said beside "Check for updates" once it was pressed in a build without an update feed;
    // empty otherwise.
    QString updateCheckNotice() const { return m_updateCheckNotice; }
    static inline const QString noUpdateFeedNotice = QStringLiteral("This build has no update feed.");

    // The page came on screen: the login state and the browser check are read again.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared() { m_shown = false; }
    // The application became active while the page is shown.
    void applicationActivated();
    template <typename Source> void checkWhenActivated(Source *source)
    {
        connect(source, &Source::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationActivated();
        });
    }

    // Without a feed it opens no window: the notice says why nothing is checked.
    Q_INVOKABLE void checkForUpdates();
    // "microphone" or "accessibility".
    Q_INVOKABLE void openSystemSettings(const QString &permission);
    // Whether the desktop has a settings page for it that the program can open.
    Q_INVOKABLE bool canOpenSystemSettings(const QString &permission) const;
    Q_INVOKABLE void requestPermission(const QString &permission);
    Q_INVOKABLE void openLink(const QString &url);

signals:
    void openAtLoginChanged();
    void showInMenuBarChanged();
    void showInDockChanged();
    void permissionsChanged();
    void showWebsiteDetectionSettingsChanged();
    void updateCheckNoticeChanged();

private:
    static QCoro::Task<void> checkBrowsers(QPointer<SystemSettingsViewModel> self, BrowserCheck check);

    Services m_services;
    bool m_openAtLogin = false;
    bool m_showWebsiteDetection = false;
    bool m_shown = false;
    QString m_updateCheckNotice;
};

} // namespace lirwen
