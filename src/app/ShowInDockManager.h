#pragma once

#include <QObject>

namespace lirwen {

class ActivationPolicy;
class UserDefaults;

// Whether the application has a taskbar and pager entry (the Dock icon of the Parts), kept
// under "settings.showInDock", and the activation policy that follows it. Read from the
// defaults once, at creation; the in-memory value is the truth after that. Main thread only.
class ShowInDockManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showInDock READ showInDock WRITE setShowInDock NOTIFY showInDockChanged)

public:
    static inline const QString key = QStringLiteral("settings.showInDock");

    ShowInDockManager(UserDefaults &defaults, ActivationPolicy &policy, QObject *parent = nullptr);

    bool showInDock() const { return m_showInDock; }
    // Writes the key on every assignment, also of the value it already has.
    void setShowInDock(bool show);

    // Makes the activation policy match showInDock. When the application was active, its key
    // window is brought to the front again at once and after the current turn of the event
    // loop. A refused change leaves everything as it is; the next call tries again.
    Q_INVOKABLE void applyActivationPolicy();

signals:
    void showInDockChanged();

private:
    UserDefaults &m_defaults;
    ActivationPolicy &m_policy;
    bool m_showInDock = true;
};

} // namespace lirwen
