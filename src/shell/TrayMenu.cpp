#include "shell/TrayMenu.h"

#include "kit/LirwenIcon.h"
#include "kit/Symbols.h"
#include "platform/Log.h"
#include "shell/TrayMenuModel.h"

#include <QActionGroup>
#include <QHash>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <functional>

namespace lirwen {

namespace {

// An icon drawn at the size it is asked for, when it is asked for: the tray and the menu ask
// for one or two sizes, and the menu's only once it opens. Pixmaps drawn are kept per size.
class PaintedIconEngine final : public QIconEngine {
public:
    using Painter = std::function<void(QPainter &, const QRect &)>;

    PaintedIconEngine(Painter paint, QList<QSize> sizes)
        : m_paint(std::move(paint))
        , m_sizes(std::move(sizes))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        m_paint(*painter, rect);
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty())
            return {};
        const QString key = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        if (const auto drawn = m_drawn.constFind(key); drawn != m_drawn.cend())
            return *drawn;
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        painter.end();
        m_drawn.insert(key, pixmap);
        return pixmap;
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }
    QIconEngine *clone() const override { return new PaintedIconEngine(m_paint, m_sizes); }
    QString key() const override { return QStringLiteral("PaintedIconEngine"); }

private:
    Painter m_paint;
    QList<QSize> m_sizes;
    QHash<QString, QPixmap> m_drawn;
};

} // namespace

QIcon TrayMenu::trayIcon()
{
    return QIcon(new PaintedIconEngine(
        [](QPainter &painter, const QRect &rect) {
            const qreal size = qMin(rect.width(), rect.height());
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal edge = size / 12.0;
            const QRectF square(
                rect.x() + (rect.width() - size) / 2, rect.y() + (rect.height() - size) / 2, size, size);
            const QPainterPath path = LirwenIcon::path(square.adjusted(edge, edge, -edge, -edge));
            painter.setPen(QPen(Qt::white, edge * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            painter.fillPath(path, Qt::black);
        },
        { QSize(24, 24), QSize(48, 48) }));
}

QIcon TrayMenu::symbolIcon(const QString &name)
{
    const QString glyph = Symbols().glyph(name);
    return QIcon(new PaintedIconEngine(
        [glyph](QPainter &painter, const QRect &rect) {
            QFont font(Symbols::family());
            // The glyph fills four fifths of the square, as the symbols of the views do.
            font.setPixelSize(qMax(1, qMin(rect.width(), rect.height()) * 4 / 5));
            painter.setFont(font);
            painter.setPen(QColor(0x33, 0x33, 0x33));
            painter.drawText(rect, Qt::AlignCenter, glyph);
        },
        { QSize(16, 16), QSize(20, 20), QSize(40, 40) }));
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
