#include "assistant/SidebarPanelManager.h"

#include "assistant/FloatingPanelWindow.h"
#include "assistant/SidebarPanelViewModel.h"
#include "platform/FloatingWindow.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>

namespace lirwen {

namespace {

const QUrl viewUrl(QStringLiteral("qrc:/Lirwen/Assistant/SidebarPanelView.qml"));
constexpr double outerCornerRadius = 12;

// The strip's outline with a radius per corner, in the window's own coordinates.
QPainterPath stripOutline(QSizeF size, double tl, double tr, double br, double bl)
{
    const double w = size.width();
    const double h = size.height();
    QPainterPath path;
    path.moveTo(tl, 0);
    path.lineTo(w - tr, 0);
    path.arcTo(QRectF(w - 2 * tr, 0, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(w, h - br);
    path.arcTo(QRectF(w - 2 * br, h - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(bl, h);
    path.arcTo(QRectF(0, h - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(0, tl);
    path.arcTo(QRectF(0, 0, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

SidebarPanelManager::SidebarPanelManager(SidebarPanelViewModel &viewModel, UserDefaults &defaults,
    const ScreenGeometry &screens, QQmlEngine &engine, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_defaults(defaults)
    , m_screens(screens)
    , m_engine(engine)
{
    connect(&m_displayState, &HintDisplayState::edgeCornerRadiusChanged, this, &SidebarPanelManager::updateMask);
    connect(&m_displayState, &HintDisplayState::edgePositionChanged, this, &SidebarPanelManager::updateMask);
}

SidebarPanelManager::~SidebarPanelManager()
{
    hide();
}

void SidebarPanelManager::show()
{
    hide();
    const QVariantMap properties { { QStringLiteral("viewModel"), QVariant::fromValue(&m_viewModel) },
        { QStringLiteral("displayState"), QVariant::fromValue(&m_displayState) } };
    const FloatingPanelWindow made
        = makeFloatingPanelWindow(m_engine, viewUrl, properties, Qt::WindowDoesNotAcceptFocus);
    if (!made.window)
        return;
    QQuickWindow *window = made.window;
    QQuickItem *view = made.view;
    window->setTitle(QStringLiteral("Pelko Todo Status"));
    m_displayState.setTranslucent(made.translucent);
    m_panel = window;
    m_view = view;

    // The strip is measured for the edge it will show at, so a saved top or bottom placement
    // comes back as a flat strip.
    const std::optional<HintDocking::SavedPlacement> saved = loadSavedPosition();
    if (saved)
        m_displayState.setEdgePosition(saved->edge);
    resizeToContent();
    if (const auto primary = m_screens.primaryScreen()) {
        const QRectF visible = ScreenGeometry::toBottomUp(primary->availableFrame, primary->frame);
        const HintDocking::Placement placement = HintDocking::showPlacement(saved, window->size(), visible);
        m_displayState.setEdgePosition(placement.edge);
        resizeToContent();
        moveTo(placement.origin, primary->frame);
    }
    window->installEventFilter(this);
    FloatingWindow::keepAboveEverywhereBeforeMapping(*window);
    updateMask();
    window->show();
}

void SidebarPanelManager::hide()
{
    m_isDragging = false;
    m_isDetachedFromEdge = false;
    m_dragStartMouseLocation.reset();
    m_dragStartPanelOrigin.reset();
    if (!m_panel)
        return;
    QQuickWindow *window = m_panel;
    m_panel = nullptr;
    m_view = nullptr;
    window->removeEventFilter(this);
    window->hide();
    delete window;
}

std::optional<HintDocking::SavedPlacement> SidebarPanelManager::loadSavedPosition() const
{
    return HintDocking::savedPlacement(
        m_defaults.stringValue(edgeKey), m_defaults.doubleValue(xKey), m_defaults.doubleValue(yKey));
}

void SidebarPanelManager::savePosition()
{
    if (!m_panel)
        return;
    const auto primary = m_screens.primaryScreen();
    const QRectF frame = ScreenGeometry::toBottomUp(m_panel->geometry(), primary ? primary->frame : QRect());
    m_defaults.set(edgeKey, rawValue(m_displayState.edgePosition()));
    m_defaults.set(xKey, frame.x());
    m_defaults.set(yKey, frame.y());
}

std::optional<SidebarPanelManager::Frames> SidebarPanelManager::frames() const
{
    const auto primary = m_screens.primaryScreen();
    auto screen = m_screens.screenContaining(m_panel->geometry());
    if (!screen)
        screen = primary;
    if (!screen)
        return std::nullopt;
    const QRect base = primary ? primary->frame : screen->frame;
    return Frames { ScreenGeometry::toBottomUp(m_panel->geometry(), base),
        ScreenGeometry::toBottomUp(screen->availableFrame, base), base };
}

void SidebarPanelManager::moveTo(QPointF bottomUpOrigin, const QRect &primary)
{
    const QRectF frame = ScreenGeometry::fromBottomUp(QRectF(bottomUpOrigin, m_panel->size()), primary);
    m_panel->setPosition(qRound(frame.x()), qRound(frame.y()));
}

QSize SidebarPanelManager::contentSize() const
{
    return { int(std::max(minimumSide, m_view->implicitWidth())),
        int(std::max(minimumSide, m_view->implicitHeight())) };
}

void SidebarPanelManager::resizeToContent()
{
    const QSize size = contentSize();
    m_view->setSize(size);
    m_panel->resize(size);
    updateMask();
}

void SidebarPanelManager::updateMask()
{
    if (!m_panel || !m_view)
        return;
    if (m_displayState.isTranslucent()) {
        m_panel->setMask(QRegion());
        return;
    }
    const double r = m_displayState.edgeCornerRadius();
    const auto corner = [r](bool docked) { return docked ? r : outerCornerRadius; };
    const QPainterPath outline
        = stripOutline(m_panel->size(), corner(m_displayState.topLeftDocked()), corner(m_displayState.topRightDocked()),
            corner(m_displayState.bottomRightDocked()), corner(m_displayState.bottomLeftDocked()));
    m_panel->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void SidebarPanelManager::pointerPressed(QPointF globalPosition)
{
    if (!m_panel || !QRectF(m_panel->geometry()).contains(globalPosition))
        return;
    const auto primary = m_screens.primaryScreen();
    const QRect base = primary ? primary->frame : QRect();
    m_isDragging = true;
    m_isDetachedFromEdge = false;
    m_dragStartMouseLocation = ScreenGeometry::toBottomUp(globalPosition, base);
    m_dragStartPanelOrigin = ScreenGeometry::toBottomUp(m_panel->geometry(), base).topLeft();
}

void SidebarPanelManager::pointerDragged(QPointF globalPosition)
{
    if (!m_panel || !m_isDragging || !m_dragStartMouseLocation || !m_dragStartPanelOrigin)
        return;
    const std::optional<Frames> f = frames();
    if (!f)
        return;
    const QPointF delta = ScreenGeometry::toBottomUp(globalPosition, f->primary) - *m_dragStartMouseLocation;
    const HintDocking::DragStep step = HintDocking::dragStep(m_displayState.edgePosition(), m_isDetachedFromEdge, delta,
        *m_dragStartPanelOrigin, m_panel->size(), f->visible);
    m_isDetachedFromEdge = step.detached;
    m_displayState.setEdgeCornerRadius(step.cornerRadius);
    moveTo(step.origin, f->primary);
}

void SidebarPanelManager::pointerReleased()
{
    if (!m_isDragging)
        return;
    m_isDragging = false;
    m_dragStartMouseLocation.reset();
    m_dragStartPanelOrigin.reset();
    m_isDetachedFromEdge = false;
    snapToNearestEdge();
    m_displayState.setEdgeCornerRadius(0);
    savePosition();
}

void SidebarPanelManager::snapToNearestEdge()
{
    if (!m_panel)
        return;
    const std::optional<Frames> f = frames();
    if (!f)
        return;
    const bool wasVertical = m_displayState.isVertical();
    const HintEdgePosition edge = HintDocking::nearestEdge(f->panel, f->visible);
    m_displayState.setEdgePosition(edge);
    if (isVerticalEdge(edge) == wasVertical) {
        moveTo(HintDocking::snapOrigin(edge, f->panel, m_panel->size(), f->visible), f->primary);
        return;
    }
    // Turned and placed in one change of the window's geometry: resized first, the strip would
    // show turned at the place it was dropped until the move came.
    const QSize size = contentSize();
    const QPointF origin = HintDocking::snapOrigin(edge, f->panel, size, f->visible);
    m_view->setSize(size);
    const QRectF frame = ScreenGeometry::fromBottomUp(QRectF(origin, size), f->primary);
    m_panel->setGeometry(QRect(QPoint(qRound(frame.x()), qRound(frame.y())), size));
    updateMask();
}

bool SidebarPanelManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_panel)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            pointerPressed(mouse->globalPosition());
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::LeftButton)
            pointerDragged(mouse->globalPosition());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            pointerReleased();
        break;
    }
    default:
        break;
    }
    // The events go on to the view: the strip only watches them.
    return false;
}

} // namespace lirwen
