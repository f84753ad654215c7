#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace lirwen {

// Names of the in-app notifications.
namespace Notifications {
inline const QString openMainWindow = QStringLiteral("openMainWindow");
inline const QString openSettings = QStringLiteral("openSettings");
inline const QString openSettingsAtSection = QStringLiteral("openSettingsAtSection");
inline const QString selectSidebarItem = QStringLiteral("selectSidebarItem");
inline const QString openAccountSheet = QStringLiteral("openAccountSheet");
inline const QString shortcutDidChange = QStringLiteral("shortcutDidChange");
inline const QString keyboardLayoutDidChange = QStringLiteral("keyboardLayoutDidChange");
inline const QString audioCaptureNoInputDetected = QStringLiteral("audioCaptureNoInputDetected");
inline const QString triggerUpdateCheck = QStringLiteral("triggerUpdateCheck");
} // namespace Notifications

// Named in-app notifications with a dictionary of details. Observers connect to posted() and
// look at the name; delivery is synchronous on the posting thread.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void post(const QString &name, const QVariantMap &userInfo = {});

signals:
    void posted(const QString &name, const QVariantMap &userInfo);
};

} // namespace lirwen
