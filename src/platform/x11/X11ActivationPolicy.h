#pragma once

#include "platform/ActivationPolicy.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace lirwen {

// The policy as _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER on the main window:
// written into the property while the window is unmapped (the window manager reads it at
// mapping, and forgets it when the window is withdrawn, so again before every show), asked of
// the window manager by an EWMH client message while it is mapped. Off X11 every change is
// refused.
class X11ActivationPolicy final : public QObject, public ActivationPolicy {
    Q_OBJECT
public:
    explicit X11ActivationPolicy(QWindow *mainWindow = nullptr, QObject *parent = nullptr);

    // The window the policy applies to; the current policy is applied to it at once.
    void setMainWindow(QWindow *window);

    Policy activationPolicy() const override { return m_policy; }
    bool setActivationPolicy(Policy policy) override;
    bool isActive() const override;
    QWindow *keyWindow() const override;
    void activate(QWindow *window) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void writeUnmappedState();
    void requestMappedState();

    QPointer<QWindow> m_window;
    Policy m_policy = Policy::Regular;
};

} // namespace lirwen
