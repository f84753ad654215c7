#pragma once

#include <QObject>

namespace lirwen {

class UserDefaults;

// Whether the tray icon (the menu-bar item of the Parts) is shown, kept under
// "settings.showInMenuBar". Read from the defaults once, at creation. The tray follows this
// value and never writes it: a tray host that goes away hides the icon, not the setting.
// Main thread only.
class ShowInMenuBarManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showInMenuBar READ showInMenuBar WRITE setShowInMenuBar NOTIFY showInMenuBarChanged)

public:
    static inline const QString key = QStringLiteral("settings.showInMenuBar");

    explicit ShowInMenuBarManager(UserDefaults &defaults, QObject *parent = nullptr);

    bool showInMenuBar() const { return m_showInMenuBar; }
    // Writes the key on every assignment, also of the value it already has.
    void setShowInMenuBar(bool show);

signals:
    void showInMenuBarChanged();

private:
    UserDefaults &m_defaults;
    bool m_showInMenuBar = true;
};

} // namespace lirwen
