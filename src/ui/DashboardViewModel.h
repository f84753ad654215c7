#pragma once

#include "kit/SidebarItem.h"
#include "settings/SettingsSection.h"
#include "ui/DashboardPages.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace lirwen {

class ActivityCalendarModel;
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
    Q_MOC_INCLUDE("settings/SettingsPageViewModel.h")
    Q_MOC_INCLUDE("ui/SidebarMenuViewModel.h")
    Q_MOC_INCLUDE("app/SoftwareUpdateChecking.h")
    Q_MOC_INCLUDE("dictionary/DialogFileChooser.h")
    Q_MOC_INCLUDE("dictionary/DictionaryPageViewModel.h")
    Q_MOC_INCLUDE("dictionary/KnowledgePageViewModel.h")
    Q_MOC_INCLUDE("ui/ActivityCalendarModel.h")
    Q_MOC_INCLUDE("ui/HistoryListModel.h")
    Q_MOC_INCLUDE("ui/HistoryStatsModel.h")
    Q_MOC_INCLUDE("ui/HomePageModel.h")
    Q_MOC_INCLUDE("settings/SettingsPages.h")
    Q_MOC_INCLUDE("settings/ShortcutsSettingsSectionModel.h")
    QML_UNCREATABLE("Made by the application and passed in")
    Q_PROPERTY(QString selection READ selectionName NOTIFY selectionChanged)
    Q_PROPERTY(bool showSettingsOverlay READ showSettingsOverlay NOTIFY showSettingsOverlayChanged)
    Q_PROPERTY(QString settingsIdentity READ settingsIdentity NOTIFY settingsPageChanged)
    Q_PROPERTY(lirwen::SettingsPageViewModel *settingsPage READ settingsPage NOTIFY settingsPageChanged)
    Q_PROPERTY(bool showAccountSheet READ showAccountSheet NOTIFY showAccountSheetChanged)
    Q_PROPERTY(bool isUpdateRequired READ isUpdateRequired NOTIFY isUpdateRequiredChanged)
    Q_PROPERTY(lirwen::SoftwareUpdateChecking *updater READ updater CONSTANT)
    Q_PROPERTY(lirwen::SidebarMenuViewModel *sidebar READ sidebar CONSTANT)
    // Each page's model is made when its view first reads it.
    Q_PROPERTY(lirwen::HomePageModel *homePage READ homePage CONSTANT)
    Q_PROPERTY(lirwen::HistoryListModel *historyList READ historyList CONSTANT)
    Q_PROPERTY(lirwen::HistoryStatsModel *historyStats READ historyStats CONSTANT)
    Q_PROPERTY(lirwen::ActivityCalendarModel *historyCalendar READ historyCalendar CONSTANT)
    Q_PROPERTY(lirwen::DictionaryPageViewModel *dictionaryPage READ dictionaryPage CONSTANT)
    Q_PROPERTY(lirwen::DialogFileChooser *dictionaryFileChooser READ dictionaryFileChooser CONSTANT)
    Q_PROPERTY(lirwen::KnowledgePageViewModel *knowledgePage READ knowledgePage CONSTANT)
    Q_PROPERTY(lirwen::ShortcutsSettingsSectionModel *generalSettings READ generalSettings CONSTANT)
    Q_PROPERTY(lirwen::SettingsPages *settingsPages READ settingsPages CONSTANT)

public:
    // The caller keeps these alive longer.
    struct Services {
        AuthenticationManager &auth;
        NotificationCenter &center;
        FeaturePromotionStore &promotions;
        Clock &clock;
        AppVersionGate &versionGate;
        SoftwareUpdateChecking &updater;
        DashboardPages &pages;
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
    SoftwareUpdateChecking *updater() const { return &m_services.updater; }
    SidebarMenuViewModel *sidebar() const { return m_sidebar.get(); }
    FeedbackSheetModel *feedbackSheet() const { return m_feedbackSheet.get(); }
    HomePageModel *homePage() const { return &m_services.pages.home.get(); }
    HistoryListModel *historyList() const { return &m_services.pages.historyList.get(); }
    HistoryStatsModel *historyStats() const { return &m_services.pages.historyStats.get(); }
    ActivityCalendarModel *historyCalendar() const { return &m_services.pages.historyCalendar.get(); }
    DictionaryPageViewModel *dictionaryPage() const { return &m_services.pages.dictionary.get(); }
    DialogFileChooser *dictionaryFileChooser() const { return &m_services.pages.dictionaryFileChooser.get(); }
    KnowledgePageViewModel *knowledgePage() const { return &m_services.pages.knowledge.get(); }
    ShortcutsSettingsSectionModel *generalSettings() const { return &m_services.pages.generalSettings.get(); }
    SettingsPages *settingsPages() const { return &m_services.pages.settingsPages.get(); }

    // Opens the card at the section (General without one, under the identity "settings-default"). A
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
