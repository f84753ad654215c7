#include "assistant/ConversationPanelManager.h"

#include "assistant/ConversationPanelViewModel.h"
#include "assistant/FloatingPanelWindow.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "shortcuts/EscapeKeyMonitor.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <cmath>

namespace lirwen {

namespace {

const QUrl viewUrl(QStringLiteral("qrc:/Lirwen/Assistant/ConversationPanelView.qml"));
constexpr double minimumVisibleWidth = 100;
constexpr double minimumVisibleHeight = 50;

} // namespace

ConversationPanelManager::ConversationPanelManager(ConversationPanelViewModel &viewModel, UserDefaults &defaults,
    const ScreenGeometry &screens, ShortcutEventMonitor &shortcutMonitor, QQmlEngine &engine, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_defaults(defaults)
    , m_screens(screens)
    , m_shortcutMonitor(shortcutMonitor)
    , m_engine(engine)
{
}

ConversationPanelManager::~ConversationPanelManager()
{
    m_escapeKeyMonitor.reset();
    // The window's own destruction still sends it events, when it is no longer a QQuickWindow.
    if (m_panel)
        m_panel->removeEventFilter(this);
    delete m_panel;
}

bool ConversationPanelManager::isEscapeMonitorStarted() const
{
    return m_escapeKeyMonitor && m_escapeKeyMonitor->isStarted();
}

void ConversationPanelManager::show()
{
    if (!m_panel) {
        makePanel();
        if (!m_panel)
            return;
        positionPanel();
    }
    if (!m_isPanelVisible)
        m_focusBeforeShow = FloatingWindow::currentFocus();
    // The field the user works in keeps the keyboard: a later spoken request then captures its
    // selection, and a dictation still lands there. A click on the panel gives it the focus.
    m_panel->show();
    m_panel->raise();
    if (!m_isPanelVisible) {
        m_isPanelVisible = true;
        emit isPanelVisibleChanged();
    }
    if (!m_escapeKeyMonitor) {
        QPointer<ConversationPanelManager> self = this;
        m_escapeKeyMonitor = std::make_unique<EscapeKeyMonitor>(m_shortcutMonitor, [self] {
            if (self)
                self->hide();
        });
    }
    m_escapeKeyMonitor->start();
}

void ConversationPanelManager::hide()
{
    if (m_escapeKeyMonitor)
        m_escapeKeyMonitor->stop();
    m_drag.reset();
    // The focus goes back only from the panel itself: not when the user went elsewhere meanwhile.
    const bool hadFocus = m_panel && m_panel->isVisible() && m_panel->isActive();
    if (m_panel)
        m_panel->hide();
    if (hadFocus)
        FloatingWindow::restoreFocus(m_focusBeforeShow);
    if (m_isPanelVisible) {
        m_isPanelVisible = false;
        emit isPanelVisibleChanged();
    }
}

void ConversationPanelManager::showForConversationShortcut()
{
    if (m_isPanelVisible)
        m_viewModel.startNewConversation();
    else
        m_viewModel.showMostRecentConversation();
    show();
}

void ConversationPanelManager::resetForSignOut()
{
    hide();
    m_viewModel.resetForSignOut();
}

Conversation *ConversationPanelManager::conversation() const
{
    return m_viewModel.conversation();
}

void ConversationPanelManager::setConversation(Conversation *conversation)
{
    m_viewModel.setConversation(conversation);
}

bool ConversationPanelManager::isLoading() const
{
    return m_viewModel.isLoading();
}

void ConversationPanelManager::stopGenerating()
{
    m_viewModel.stopGenerating();
}

QCoro::Task<void> ConversationPanelManager::generateResponse()
{
    return m_viewModel.generateResponse();
}

QCoro::Task<void> ConversationPanelManager::waitForResponseEnd()
{
    return m_viewModel.waitForResponseEnd();
}

void ConversationPanelManager::makePanel()
{
    const FloatingPanelWindow made = makeFloatingPanelWindow(
        m_engine, viewUrl, { { QStringLiteral("viewModel"), QVariant::fromValue(&m_viewModel) } });
    if (!made.window)
        return;
    QQuickWindow *window = made.window;
    QQuickItem *view = made.view;
    window->setTitle(QStringLiteral("Pelko Conversation"));
    // Mapped with a user time of 0, so that the window manager does not focus it on show.
    window->setProperty("_q_showWithoutActivating", true);
    m_panel = window;
    m_view = view;
    m_isTranslucent = made.translucent;
    connect(view, SIGNAL(closeRequested()), this, SLOT(hide()));
    const auto fit = [window, view] { view->setSize(QSizeF(window->width(), window->height())); };
    connect(window, &QWindow::widthChanged, view, fit);
    connect(window, &QWindow::heightChanged, view, fit);
    window->setMinimumSize(QSize(int(view->implicitWidth()), int(view->implicitHeight())));
    window->resize(int(defaultWidth), int(std::max(view->implicitHeight(), 50.0)));
    fit();
    window->installEventFilter(this);
    FloatingWindow::keepAboveEverywhereBeforeMapping(*window);
    for (const auto signal :
        { &QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged })
        connect(window, signal, this, [this] {
            if (m_saveQueued)
                return;
            m_saveQueued = true;
            QMetaObject::invokeMethod(this, &ConversationPanelManager::saveFrame, Qt::QueuedConnection);
        });
    connect(window, &QWindow::widthChanged, this, &ConversationPanelManager::updateMask);
    connect(window, &QWindow::heightChanged, this, &ConversationPanelManager::updateMask);
    updateMask();
}

std::optional<QRectF> ConversationPanelManager::savedFrame() const
{
    if (!m_defaults.contains(originXKey))
        return std::nullopt;
    // An absent number reads as 0.
    const double x = m_defaults.doubleValue(originXKey).value_or(0);
    const double y = m_defaults.doubleValue(originYKey).value_or(0);
    const double w = m_defaults.doubleValue(widthKey).value_or(0);
    const double h = m_defaults.doubleValue(heightKey).value_or(0);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return std::nullopt;
    if (w < defaultWidth || h < minimumHeight)
        return std::nullopt;
    const std::optional<ScreenGeometry::Screen> primary = m_screens.primaryScreen();
    if (!primary)
        return std::nullopt;
    const QRectF frame = ScreenGeometry::fromBottomUp(QRectF(x, y, w, h), primary->frame);
    const std::optional<ScreenGeometry::Screen> screen = m_screens.screenContaining(frame);
    if (!screen)
        return std::nullopt;
    const QRectF visible = frame.intersected(QRectF(screen->availableFrame));
    if (visible.width() < minimumVisibleWidth || visible.height() < minimumVisibleHeight)
        return std::nullopt;
    return frame;
}

void ConversationPanelManager::positionPanel()
{
    if (const std::optional<QRectF> saved = savedFrame()) {
        m_panel->setGeometry(saved->toRect());
        return;
    }
    const std::optional<ScreenGeometry::Screen> primary = m_screens.primaryScreen();
    if (!primary) {
        saveFrame();
        return;
    }
    const QRect visible = primary->availableFrame;
    const int width = m_panel->width();
    const int height = m_panel->height();
    m_panel->setPosition(
        QPoint(visible.center().x() + 1 - width / 2, visible.bottom() + 1 - int(bottomInset) - height));
    saveFrame();
}

void ConversationPanelManager::saveFrame()
{
    m_saveQueued = false;
    if (!m_panel)
        return;
    const std::optional<ScreenGeometry::Screen> primary = m_screens.primaryScreen();
    const QRectF frame = primary ? ScreenGeometry::toBottomUp(QRectF(m_panel->geometry()), primary->frame)
                                 : QRectF(m_panel->geometry());
    m_defaults.set(originXKey, frame.x());
    m_defaults.set(originYKey, frame.y());
    m_defaults.set(widthKey, frame.width());
    m_defaults.set(heightKey, frame.height());
}

void ConversationPanelManager::updateMask()
{
    if (!m_panel)
        return;
    if (m_isTranslucent) {
        m_panel->setMask(QRegion());
        return;
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, m_panel->width(), m_panel->height()), cornerRadius, cornerRadius);
    m_panel->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void ConversationPanelManager::beginMove(QPointF globalPosition)
{
    if (m_panel->startSystemMove())
        return;
    m_drag = ManualDrag { {}, globalPosition, m_panel->geometry() };
}

void ConversationPanelManager::beginResize(Qt::Edges edges, QPointF globalPosition)
{
    if (m_panel->startSystemResize(edges))
        return;
    m_drag = ManualDrag { edges, globalPosition, m_panel->geometry() };
}

bool ConversationPanelManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_panel)
        return false;
    constexpr double edgeBand = 6;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Shown without the focus, the panel takes it when the user clicks it, also where no
        // window manager focuses a window on a click.
        if (!m_panel->isActive())
            FloatingWindow::activate(*m_panel);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPointF p = mouse->position();
        Qt::Edges edges;
        if (p.x() < edgeBand)
            edges |= Qt::LeftEdge;
        if (p.x() > m_panel->width() - edgeBand)
            edges |= Qt::RightEdge;
        if (p.y() < edgeBand)
            edges |= Qt::TopEdge;
        if (p.y() > m_panel->height() - edgeBand)
            edges |= Qt::BottomEdge;
        if (edges) {
            beginResize(edges, mouse->globalPosition());
            return true;
        }
        // The background moves the panel: a press on the list away from every message.
        auto *list = m_view ? m_view->findChild<QQuickItem *>(QStringLiteral("messageList")) : nullptr;
        if (!list || !list->contains(list->mapFromScene(p)))
            return false;
        auto *content = qobject_cast<QQuickItem *>(list->property("contentItem").value<QObject *>());
        QQuickItem *column
            = content ? content->childAt(content->mapFromScene(p).x(), content->mapFromScene(p).y()) : nullptr;
        if (column && column->childAt(column->mapFromScene(p).x(), column->mapFromScene(p).y()))
            return false;
        beginMove(mouse->globalPosition());
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_drag)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF delta = mouse->globalPosition() - m_drag->startPointer;
        QRect frame = m_drag->startFrame;
        const QSize minimum = m_panel->minimumSize();
        if (!m_drag->edges) {
            frame.translate(delta.toPoint());
        } else {
            if (m_drag->edges & Qt::LeftEdge)
                frame.setLeft(std::min(frame.left() + int(delta.x()), frame.right() - minimum.width() + 1));
            if (m_drag->edges & Qt::RightEdge)
                frame.setRight(std::max(frame.right() + int(delta.x()), frame.left() + minimum.width() - 1));
            if (m_drag->edges & Qt::TopEdge)
                frame.setTop(std::min(frame.top() + int(delta.y()), frame.bottom() - minimum.height() + 1));
            if (m_drag->edges & Qt::BottomEdge)
                frame.setBottom(std::max(frame.bottom() + int(delta.y()), frame.top() + minimum.height() - 1));
        }
        m_panel->setGeometry(frame);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_drag)
            return false;
        m_drag.reset();
        return true;
    default:
        return false;
    }
}

} // namespace lirwen
