#pragma once

#include "platform/DesktopEvents.h"

#include <QAbstractNativeEventFilter>

class QScreen;

namespace lirwen {

// The desktop's changes on X11: _NET_CURRENT_DESKTOP changing on the root window is the switch
// of desktop; Qt's screens coming, going or changing their geometry or work area is the change
// of screens. Off X11 only the screens' changes arrive.
class X11DesktopEvents final : public DesktopEvents, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11DesktopEvents(QObject *parent = nullptr);
    ~X11DesktopEvents() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void watchScreen(QScreen *screen);

    quint32 m_currentDesktopAtom = 0;
};

} // namespace lirwen
