#pragma once

#include "settings/SettingsSection.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace lirwen {

class AccountSettingsViewModel;
class AuthenticationManager;
class NotificationCenter;

// The settings card's navigation: the listed sections (Quick Fix and Connectors only for
// users with their flags), the selection, and the page model of the selected section, made
// when it is selected and dropped when another is. GUI thread.
class SettingsPageViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("settings/AccountSettingsViewModel.h")
    QML_UNCREATABLE("Made by the dashboard for each settings card")
    Q_PROPERTY(QString selectedSection READ selectedSectionName NOTIFY selectedSectionChanged)
    Q_PROPERTY(QStringList firstGroup READ firstGroupNames NOTIFY sectionsChanged)
    Q_PROPERTY(QStringList accountGroup READ accountGroupNames CONSTANT)
    Q_PROPERTY(lirwen::AccountSettingsViewModel *accountPage READ accountPage NOTIFY selectedSectionChanged)

public:
    SettingsPageViewModel(AuthenticationManager &auth, NotificationCenter &center, SettingsSection initialSection,
        QObject *parent = nullptr);
    ~SettingsPageViewModel() override;

    bool isSectionAvailable(SettingsSection section) const;
    QList<SettingsSection> availableFirstGroup() const;
    SettingsSection selectedSection() const { return m_selected; }
    QString selectedSectionName() const { return rawValue(m_selected); }
    QStringList firstGroupNames() const;
    QStringList accountGroupNames() const;
    AccountSettingsViewModel *accountPage() const { return m_accountPage.get(); }

    // A raw value that names no section is ignored.
    Q_INVOKABLE void select(const QString &section);
    void select(SettingsSection section);
    // Moves the selection to General when its section is not listed. Run when the page shows
    // and whenever one of the two flags changes.
    Q_INVOKABLE void validateSelectedSection();
    Q_INVOKABLE static QString systemImage(const QString &section);

signals:
    void selectedSectionChanged();
    void sectionsChanged();

private:
    void userChanged();

    AuthenticationManager &m_auth;
    NotificationCenter &m_center;
    SettingsSection m_selected;
    bool m_quickFix = false;
    bool m_assistantMode = false;
    std::unique_ptr<AccountSettingsViewModel> m_accountPage;
};

} // namespace lirwen
