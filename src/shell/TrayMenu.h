#pragma once

#include <QIcon>
#include <QObject>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace lirwen {

class TrayMenuModel;

// The tray icon and its menu, rebuilt from the model at each change. Without a tray host the
// icon waits for one to appear; the program goes on without it.
class TrayMenu final : public QObject {
    Q_OBJECT
public:
    explicit TrayMenu(TrayMenuModel &model, QObject *parent = nullptr);
    ~TrayMenu() override;

    void setVisible(bool visible);
    bool isVisible() const;
    QMenu &menu() { return *m_menu; }

    // The program's mark (offered at 24 and 48 px), black with a white edge, legible on any
    // panel. Both icons are drawn at the size asked for, when first asked for.
    static QIcon trayIcon();
    // A symbol of the kit's font as a menu icon.
    static QIcon symbolIcon(const QString &name);

private:
    void rebuild();

    TrayMenuModel &m_model;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace lirwen
