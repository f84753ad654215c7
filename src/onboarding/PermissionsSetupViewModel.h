#pragma once

#include "onboarding/PermissionStepRowModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The permissions step and its privacy page ("permissions", "permissionsPrivacy"): the
// microphone row, then the Accessibility row, and "Continue" once both are granted. The step
// is the flow's; this model only ever moves it back, when a grant is lost on the privacy page.
class PermissionsSetupViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding flow with the permission checker")
    Q_PROPERTY(QString onboardingStep READ onboardingStep WRITE setOnboardingStep NOTIFY onboardingStepChanged)
    Q_PROPERTY(lirwen::PermissionStepRowModel *microphoneRow READ microphoneRow CONSTANT)
    Q_PROPERTY(lirwen::PermissionStepRowModel *accessibilityRow READ accessibilityRow CONSTANT)
    Q_PROPERTY(bool allGranted READ allGranted NOTIFY allGrantedChanged)
public:
    static inline const QString permissionsStep = QStringLiteral("permissions");
    static inline const QString privacyStep = QStringLiteral("permissionsPrivacy");

    PermissionsSetupViewModel(PermissionChecker &checker, MicrophoneAccess &microphone, Clock &clock,
        QString onboardingStep = permissionsStep, QObject *parent = nullptr);

    QString onboardingStep() const { return m_step; }
    void setOnboardingStep(const QString &step);
    PermissionStepRowModel *microphoneRow() const { return m_microphoneRow; }
    PermissionStepRowModel *accessibilityRow() const { return m_accessibilityRow; }
    bool allGranted() const { return m_allGranted; }

    // Both "Continue" buttons.
    Q_INVOKABLE void continueTapped() { emit nextStepRequested(); }

    // Tells the rows each time the application becomes active (a QGuiApplication, or a
    // test's object with the same signal).
    template <typename Source> void watchActivation(Source *source)
    {
        connect(source, &Source::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationActivated();
        });
    }
    void applicationActivated();

signals:
    void onboardingStepChanged();
    void allGrantedChanged();
    void nextStepRequested();

private:
    void grantsChanged();

    PermissionChecker &m_checker;
    QString m_step;
    PermissionStepRowModel *m_microphoneRow;
    PermissionStepRowModel *m_accessibilityRow;
    bool m_allGranted = false;
};

} // namespace lirwen
