#include "shell/TrayMenu.h"

#include "kit/LirwenIcon.h"
#include "kit/Symbols.h"
#include "platform/Log.h"
#include "shell/TrayMenuModel.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace lirwen {

QIcon TrayMenu::trayIcon()
{
    QIcon icon;
    for (int size : { 24, 48 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal edge = size / 12.0;
        const QPainterPath path = LirwenIcon::path(QRectF(edge, edge, size - 2 * edge, size - 2 * edge));
        painter.setPen(QPen(Qt::white, edge * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.fillPath(path, Qt::black);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon TrayMenu::symbolIcon(const QString &name)
{
    Symbols symbols;
    const QString glyph = symbols.glyph(name);
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(Symbols::family());
    font.setPixelSize(32);
    painter.setFont(font);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

TrayMenu::TrayMenu(TrayMenuModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_menu(std::make_unique<QMenu>())
    , m_icon(std::make_unique<QSystemTrayIcon>(trayIcon()))
{
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_icon->setToolTip(QStringLiteral("Pelko"));
    m_icon->setContextMenu(m_menu.get());
    connect(&model, &TrayMenuModel::changed, this, &TrayMenu::rebuild);
    rebuild();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        Log::notice("init()", QStringLiteral("No system tray host; the tray icon appears when one starts"),
            LogCategory::system);
}

TrayMenu::~TrayMenu()
{
    m_icon->hide();
}

void TrayMenu::setVisible(bool visible)
{
    m_icon->setVisible(visible);
}

bool TrayMenu::isVisible() const
{
    return m_icon->isVisible();
}

void TrayMenu::rebuild()
{
    m_menu->clear();
    for (const TrayMenuModel::Entry &entry : m_model.entries()) {
        if (!entry.present)
            continue;
        if (!entry.action) {
            m_menu->addSeparator();
            continue;
        }
        if (*entry.action == TrayMenuModel::Action::Microphone) {
            QMenu *microphones = m_menu->addMenu(entry.title);
            auto *group = new QActionGroup(microphones);
            for (const TrayMenuModel::MicrophoneRow &row : m_model.microphoneRows()) {
                QAction *action = microphones->addAction(symbolIcon(row.iconName), row.title);
                action->setCheckable(true);
                action->setChecked(row.checked);
                action->setIconVisibleInMenu(true);
                group->addAction(action);
                const QString tag = row.tag;
                connect(
                    action, &QAction::triggered, this, [this, tag] { m_model.chooseMicrophone(tag); },
                    Qt::QueuedConnection);
            }
            continue;
        }
        QAction *action = m_menu->addAction(entry.title);
        action->setEnabled(entry.enabled);
        const TrayMenuModel::Action which = *entry.action;
        // Queued: the menu is rebuilt by what an action changes, never under its own signal.
        connect(
            action, &QAction::triggered, this, [this, which] { m_model.trigger(which); }, Qt::QueuedConnection);
    }
}

} // namespace lirwen
