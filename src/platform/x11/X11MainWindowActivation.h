#pragma once

#include "platform/MainWindowActivation.h"

#include <QAbstractNativeEventFilter>
#include <QtGlobal>

class QWindow;

namespace lirwen {

// Brings the application's main window forward. Qt's own activation request carries no user
// time, so focus-stealing prevention refuses it; this one sends _NET_ACTIVE_WINDOW as a pager
// would (source indication 2) with the time of the last input event this application saw.
class X11MainWindowActivation final : public MainWindowActivation, public QAbstractNativeEventFilter {
public:
    X11MainWindowActivation();
    ~X11MainWindowActivation() override;

    // The window whose objectName is "main", else the focus window, else the first visible
    // top-level window that is not a dialog; with none, nothing happens.
    void showMainWindow() override;
    static QWindow *mainWindow();
    quint32 lastEventTime() const { return m_lastEventTime; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    quint32 m_lastEventTime = 0; // CurrentTime until an event came
};

// The desktop's file dialogs already follow its appearance; kept for the importers that call it.
inline void applyEffectiveAppearance(QWindow *) { }

} // namespace lirwen
