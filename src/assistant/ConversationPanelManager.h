#pragma once

#include "assistant/ConversationPanelControl.h"
#include "platform/FloatingWindow.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <memory>
#include <optional>

class QQmlEngine;

namespace lirwen {

class ConversationPanelViewModel;
class EscapeKeyMonitor;
class ScreenGeometry;
class ShortcutEventMonitor;
class UserDefaults;

// The floating conversation panel's window: made on first show, above other windows on every
// desktop, without a taskbar entry. It shows without taking the keyboard focus from the user's
// application; a click gives it the focus, and hiding gives it back. Its frame is remembered
// in bottom-up coordinates of the primary screen; Escape closes it while it is shown. With its
// view model it is the panel the tool manager drives.
class ConversationPanelManager : public QObject, public ConversationPanelControl {
    Q_OBJECT
    Q_PROPERTY(bool isPanelVisible READ isPanelVisible NOTIFY isPanelVisibleChanged)
public:
    static inline const QString originXKey = QStringLiteral("pelkoConversationPanelOriginX");
    static inline const QString originYKey = QStringLiteral("pelkoConversationPanelOriginY");
    static inline const QString widthKey = QStringLiteral("pelkoConversationPanelWidth");
    static inline const QString heightKey = QStringLiteral("pelkoConversationPanelHeight");
    static constexpr double defaultWidth = 420;
    static constexpr double minimumHeight = 520;
    static constexpr double bottomInset = 90;
    static constexpr double cornerRadius = 30;

    ConversationPanelManager(ConversationPanelViewModel &viewModel, UserDefaults &defaults,
        const ScreenGeometry &screens, ShortcutEventMonitor &shortcutMonitor, QQmlEngine &engine,
        QObject *parent = nullptr);
    ~ConversationPanelManager() override;

    ConversationPanelViewModel &viewModel() const { return m_viewModel; }
    QQuickWindow *panel() const { return m_panel; }
    bool isEscapeMonitorStarted() const;

    // Creates the panel on first use (placing it once), brings it to the front, leaving the
    // focus where it is, and starts the Escape monitor.
    void show() override;
    // The conversation shortcut: a visible panel starts a new conversation, a hidden one shows
    // the most recent; then it shows.
    void showForConversationShortcut();
    // Sign-out: hides the panel and forgets every conversation.
    void resetForSignOut();

    bool isPanelVisible() const override { return m_isPanelVisible; }
    Conversation *conversation() const override;
    void setConversation(Conversation *conversation) override;
    bool isLoading() const override;
    void stopGenerating() override;
    QCoro::Task<void> generateResponse() override;
    QCoro::Task<void> waitForResponseEnd() override;

    // A saved frame, when it is usable: four finite numbers, at least 420 × 520, and at least
    // 100 × 50 of it on a connected screen's available area.
    std::optional<QRectF> savedFrame() const;

public slots:
    // Stops the Escape monitor, hides the panel and returns the focus.
    void hide();

signals:
    void isPanelVisibleChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makePanel();
    void positionPanel();
    void saveFrame();
    void updateMask();
    void beginMove(QPointF globalPosition);
    void beginResize(Qt::Edges edges, QPointF globalPosition);

    ConversationPanelViewModel &m_viewModel;
    UserDefaults &m_defaults;
    const ScreenGeometry &m_screens;
    ShortcutEventMonitor &m_shortcutMonitor;
    QQmlEngine &m_engine;
    QPointer<QQuickWindow> m_panel;
    QPointer<QQuickItem> m_view;
    // Whether a compositing manager drew the panel's transparent pixels when it was made.
    bool m_isTranslucent = false;
    std::unique_ptr<EscapeKeyMonitor> m_escapeKeyMonitor;
    bool m_isPanelVisible = false;
    bool m_saveQueued = false;
    FloatingWindow::Focus m_focusBeforeShow;
    // A move or resize by hand, where no window manager does it.
    struct ManualDrag {
        Qt::Edges edges; // empty: a move
        QPointF startPointer;
        QRect startFrame;
    };
    std::optional<ManualDrag> m_drag;
};

} // namespace lirwen
