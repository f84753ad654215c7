#pragma once

#include "kit/SidebarItem.h"
#include "ui/SettingsSection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace lirwen {

class AppVersionGate;
class AuthenticationManager;
class Clock;
class FeaturePromotionStore;
class FeedbackSheetModel;
class NotificationCenter;
class SettingsPageViewModel;
class SidebarMenuViewModel;
class SoftwareUpdateChecking;

// The main window's content: the page chosen in the sidebar, the settings card over the
// dimmed window and the section it opens at, the account sheet, and the answers to the
// notifications that steer the window. Lives while the dashboard is on screen. GUI thread.
class DashboardViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ui/SettingsPageViewModel.h")
    Q_MOC_INCLUDE("ui/SidebarMenuViewModel.h")
    Q_MOC_INCLUDE("app/SoftwareUpdateChecking.h")
    QML_UNCREATABLE("Made by the application and passed in")
    Q_PROPERTY(QString selection READ selectionName NOTIFY selectionChanged)
    Q_PROPERTY(bool showSettingsOverlay READ showSettingsOverlay NOTIFY showSettingsOverlayChanged)
    Q_PROPERTY(QString settingsIdentity READ settingsIdentity NOTIFY settingsPageChanged)
    Q_PROPERTY(lirwen::SettingsPageViewModel *settingsPage READ settingsPage NOTIFY settingsPageChanged)
    Q_PROPERTY(bool showAccountSheet READ showAccountSheet NOTIFY showAccountSheetChanged)
    Q_PROPERTY(bool isUpdateRequired READ isUpdateRequired NOTIFY isUpdateRequiredChanged)
    Q_PROPERTY(lirwen::SoftwareUpdateChecking *updater READ updater CONSTANT)
    Q_PROPERTY(lirwen::SidebarMenuViewModel *sidebar READ sidebar CONSTANT)
    Q_PROPERTY(QObject *homePage READ homePage CONSTANT)
    Q_PROPERTY(QObject *historyList READ historyList CONSTANT)
    Q_PROPERTY(QObject *historyStats READ historyStats CONSTANT)
    Q_PROPERTY(QObject *historyCalendar READ historyCalendar CONSTANT)
    Q_PROPERTY(QObject *dictionaryPage READ dictionaryPage CONSTANT)
    Q_PROPERTY(QObject *dictionaryFileChooser READ dictionaryFileChooser CONSTANT)
    Q_PROPERTY(QObject *knowledgePage READ knowledgePage CONSTANT)
    Q_PROPERTY(QObject *generalSettings READ generalSettings CONSTANT)
    Q_PROPERTY(QObject *settingsPages READ settingsPages CONSTANT)

public:
    // The view models of the pages of other subsystems, made by the composition root; a page
    // without its model shows a stand-in.
    struct Pages {
        QObject *home = nullptr; // HomePageModel
        QObject *historyList = nullptr; // HistoryListModel
        QObject *historyStats = nullptr; // HistoryStatsModel, optional
        QObject *historyCalendar = nullptr; // ActivityCalendarModel, optional
        QObject *dictionary = nullptr; // DictionaryPageViewModel, given the store's acknowledger
        QObject *dictionaryFileChooser = nullptr; // DialogFileChooser
        QObject *knowledge = nullptr; // KnowledgePageViewModel
        QObject *generalSettings = nullptr; // ShortcutsSettingsSectionModel of the General settings page
        QObject *settingsPages = nullptr; // SettingsPages of the Dictation, Quick Fix, Connectors and System pages
    };

    struct Services {
        AuthenticationManager &auth;
        NotificationCenter &center;
        FeaturePromotionStore &promotions;
        Clock &clock;
        AppVersionGate *versionGate = nullptr; // none: an update is never required
        SoftwareUpdateChecking *updater = nullptr; // none: no update capsule, the banner's button does nothing
        Pages pages;
    };

    static inline const QString defaultSettingsIdentity = QStringLiteral("settings-default");

    explicit DashboardViewModel(Services services, QObject *parent = nullptr);
    ~DashboardViewModel() override;

    // What the main window's feedback sheet sends: "feedback_submitted" with the message.
    static void submitFeedback(const QString &message);

    SidebarItem selection() const { return m_selection; }
    QString selectionName() const { return SidebarItems::rawValue(m_selection); }
    bool showSettingsOverlay() const { return m_showSettingsOverlay; }
    const std::optional<SettingsSection> &settingsInitialSection() const { return m_settingsInitialSection; }
    // "settings-default" without an initial section, else the section's raw value.
    QString settingsIdentity() const;
    SettingsPageViewModel *settingsPage() const { return m_settingsPage.get(); }
    bool showAccountSheet() const { return m_showAccountSheet; }
    bool isUpdateRequired() const;
    SoftwareUpdateChecking *updater() const { return m_services.updater; }
    SidebarMenuViewModel *sidebar() const { return m_sidebar.get(); }
    FeedbackSheetModel *feedbackSheet() const { return m_feedbackSheet.get(); }
    QObject *homePage() const { return m_services.pages.home; }
    QObject *historyList() const { return m_services.pages.historyList; }
    QObject *historyStats() const { return m_services.pages.historyStats; }
    QObject *historyCalendar() const { return m_services.pages.historyCalendar; }
    QObject *dictionaryPage() const { return m_services.pages.dictionary; }
    QObject *dictionaryFileChooser() const { return m_services.pages.dictionaryFileChooser; }
    QObject *knowledgePage() const { return m_services.pages.knowledge; }
    QObject *generalSettings() const { return m_services.pages.generalSettings; }
    QObject *settingsPages() const { return m_services.pages.settingsPages; }

    // Opens the card at the section (none: General, under the identity "settings-default"). A
    // new identity, or a card that was closed, gets a fresh settings page.
    void presentSettings(std::optional<SettingsSection> section);
    // An empty or unknown raw value opens under "settings-default".
    Q_INVOKABLE void presentSettings(const QString &section);
    // A tap on the backdrop or Escape.
    Q_INVOKABLE void closeSettings();
    Q_INVOKABLE void select(const QString &item);
    Q_INVOKABLE void dismissAccountSheet();
    // The banner's button.
    Q_INVOKABLE void checkForUpdates();
    // What the dictionary page's stand-in calls when shown, as the real page does.
    Q_INVOKABLE void acknowledgeDictionaryPromotion();

    void handleOpenSettingsAtSection(const QVariantMap &userInfo);
    void handleSelectSidebarItem(const QVariantMap &userInfo);
    void handleOpenAccountSheet();

signals:
    void selectionChanged();
    void showSettingsOverlayChanged();
    void settingsPageChanged();
    void showAccountSheetChanged();
    void isUpdateRequiredChanged();

private:
    void posted(const QString &name, const QVariantMap &userInfo);
    void setShowSettingsOverlay(bool shown);
    void setShowAccountSheet(bool shown);

    Services m_services;
    std::unique_ptr<FeedbackSheetModel> m_feedbackSheet;
    std::unique_ptr<SidebarMenuViewModel> m_sidebar;
    std::unique_ptr<SettingsPageViewModel> m_settingsPage;
    SidebarItem m_selection = SidebarItem::Home;
    bool m_showSettingsOverlay = false;
    std::optional<SettingsSection> m_settingsInitialSection;
    bool m_showAccountSheet = false;
};

} // namespace lirwen
