#include "app/PermissionChecker.h"

#include "platform/Env.h"
#include "platform/MicrophoneAccess.h"
#include "platform/SettingsOpener.h"

#include <QCoreApplication>
#include <QPointer>

namespace lirwen {

namespace {
PermissionChecker *g_shared = nullptr;
} // namespace

PermissionChecker::PermissionChecker(MicrophoneAccess &microphone, AccessibilityTrust &accessibility,
    SettingsOpener &settings, const Env &env, QObject *parent)
    : QObject(parent)
    , m_microphone(microphone)
    , m_accessibility(accessibility)
    , m_settings(settings)
    , m_env(env)
{
    refresh();
    // The microphone's source reports from its own thread: the refresh runs here, later.
    QPointer<PermissionChecker> self(this);
    m_microphone.setStatusChangedHandler([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->refresh();
            },
            Qt::QueuedConnection);
    });
    m_accessibility.setTrustChangedHandler([self] {
        if (self)
            self->refresh();
    });
}

PermissionChecker::~PermissionChecker()
{
    m_microphone.setStatusChangedHandler({});
    m_accessibility.setTrustChangedHandler({});
    if (g_shared == this)
        g_shared = nullptr;
}

PermissionChecker *PermissionChecker::shared()
{
    return g_shared;
}

void PermissionChecker::setShared(PermissionChecker *checker)
{
    g_shared = checker;
}

void PermissionChecker::refresh()
{
    if (m_env.value(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS")) == QStringLiteral("1"))
        return;
    const bool microphone = m_microphone.authorizationStatus() == AudioAuthorizationStatus::Authorized;
    m_accessibilityChecks = m_accessibility.check();
    const bool accessibility = m_accessibilityChecks.trusted();
    if (microphone != m_microphoneGranted) {
        m_microphoneGranted = microphone;
        emit microphoneGrantedChanged();
    }
    if (accessibility != m_accessibilityGranted) {
        m_accessibilityGranted = accessibility;
        emit accessibilityGrantedChanged();
    }
}

QCoro::Task<void> PermissionChecker::request(Permission permission)
{
    if (permission == Permission::Accessibility) {
        if (!m_accessibility.check().trusted())
            m_accessibility.requestTrust();
        co_return;
    }
    switch (m_microphone.authorizationStatus()) {
    case AudioAuthorizationStatus::NotDetermined:
        // The answer is read by the next refresh.
        co_await m_microphone.requestAccess();
        break;
    case AudioAuthorizationStatus::Authorized:
        break;
    case AudioAuthorizationStatus::Denied:
    case AudioAuthorizationStatus::Restricted:
        openSystemSettings(Permission::Microphone);
        break;
    }
}

namespace {
SettingsPage pageOf(Permission permission)
{
    return permission == Permission::Microphone ? SettingsPage::Sound : SettingsPage::Accessibility;
}
} // namespace

bool PermissionChecker::openSystemSettings(Permission permission)
{
    return m_settings.open(pageOf(permission));
}

bool PermissionChecker::canOpenSystemSettings(Permission permission) const
{
    return m_settings.canOpen(pageOf(permission));
}

} // namespace lirwen
