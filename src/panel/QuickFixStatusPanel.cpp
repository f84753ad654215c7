#include "panel/QuickFixStatusPanel.h"

#include "platform/Clock.h"

#include <QPointer>

namespace lirwen {

QuickFixStatusPanel::QuickFixStatusPanel(Platform platform, QObject *parent)
    : QObject(parent)
    , m_platform(std::move(platform))
    , m_model(m_platform.clock)
{
    QPointer<QuickFixStatusPanel> self(this);
    m_platform.escapeMonitor.setOnEscape([self] {
        if (self)
            self->handleEscape();
    });
}

QuickFixStatusPanel::~QuickFixStatusPanel()
{
    m_platform.escapeMonitor.setOnEscape({});
}

bool QuickFixStatusPanel::isHidePending() const
{
    return m_pending != Pending::None && m_timer && m_timer->isActive();
}

void QuickFixStatusPanel::cancelPending()
{
    m_pending = Pending::None;
    if (m_timer)
        m_timer->stop();
}

void QuickFixStatusPanel::schedule(Pending step, std::chrono::milliseconds after)
{
    cancelPending();
    if (!m_timer) {
        m_timer = m_platform.clock.makeTimer(this);
        connect(m_timer.get(), &ClockTimer::timeout, this, [this] {
            const Pending step = std::exchange(m_pending, Pending::None);
            if (step == Pending::Hide)
                hide();
            else if (step == Pending::FinishDismissal)
                finishDismissal();
        });
    }
    m_pending = step;
    m_timer->start(after, false);
}

void QuickFixStatusPanel::show(bool isBusy, const std::function<void(QuickFixStatusModel &)> &configure)
{
    cancelPending(); // also aborts a dismissal in progress
    if (m_model.isDismissing()) {
        m_model.setAnimatesChange(false);
        m_model.setDismissing(false);
    }
    if (!m_window && m_platform.makeWindow)
        m_window = m_platform.makeWindow(*this);
    const bool visible = m_window && m_window->isShown();
    // A pill already on screen morphs into the new one; a busy pill or a first show does not.
    m_model.setAnimatesChange(visible && !isBusy);
    m_model.setBusy(isBusy);
    configure(m_model);
    if (m_window) {
        const int height = m_model.hasChanges() ? changesHeight : pillHeight;
        m_window->resize(QSize(width, height));
        if (const auto origin = panelOrigin(m_platform.screens, m_platform.inspector, width, height))
            m_window->moveTo(*origin);
        m_window->showAndRaise();
    }
    m_isShowingChanges = m_model.hasChanges();
    updateEscapeMonitor();
}

void QuickFixStatusPanel::showMessage(const QString &message, bool isBusy)
{
    show(isBusy, [&message](QuickFixStatusModel &model) { model.showMessage(message); });
}

void QuickFixStatusPanel::showSuccess(std::function<void()> onTap)
{
    show(false, [&onTap](QuickFixStatusModel &model) { model.showSuccess(std::move(onTap)); });
}

void QuickFixStatusPanel::showChanges(const QuickFixDiff &diff)
{
    show(false, [&diff](QuickFixStatusModel &model) { model.showChanges(diff); });
}

void QuickFixStatusPanel::hide()
{
    cancelPending();
    m_isShowingChanges = false;
    updateEscapeMonitor();
    if (m_window && m_window->isShown() && !m_model.isDismissing()) {
        m_model.setAnimatesChange(true);
        m_model.setDismissing(true);
        schedule(Pending::FinishDismissal, dismissal);
        return;
    }
    if (m_window)
        m_window->hide();
}

void QuickFixStatusPanel::hide(std::chrono::milliseconds after)
{
    schedule(Pending::Hide, after);
}

void QuickFixStatusPanel::finishDismissal()
{
    m_pending = Pending::None;
    if (m_window)
        m_window->hide();
    m_model.setAnimatesChange(false);
    m_model.setDismissing(false);
}

void QuickFixStatusPanel::pillHoverChanged(bool hovering)
{
    // Only the tappable success pill reacts.
    if (!m_model.hasTapAction() || m_model.hasChanges() || m_model.isDismissing())
        return;
    if (hovering)
        cancelPending();
    else
        hide(hoverLeaveDelay);
}

void QuickFixStatusPanel::setCancellable(bool cancellable)
{
    m_isCancellable = cancellable;
    updateEscapeMonitor();
}

void QuickFixStatusPanel::updateEscapeMonitor()
{
    if (m_isCancellable || m_isShowingChanges)
        m_platform.escapeMonitor.start();
    else
        m_platform.escapeMonitor.stop();
}

void QuickFixStatusPanel::handleEscape()
{
    if (m_isCancellable) {
        if (m_onCancel)
            m_onCancel();
        return;
    }
    hide();
}

} // namespace lirwen
