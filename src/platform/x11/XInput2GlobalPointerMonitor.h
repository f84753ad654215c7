#pragma once

#include "platform/GlobalPointerMonitor.h"

#include <QByteArray>
#include <memory>

class QSocketNotifier;
struct _XDisplay;

namespace lirwen {

// Button presses anywhere on the display through XInput 2 raw events on the root window, over a
// connection of its own read on the GUI thread. Raw events come for every client's windows, ours
// included, so this one monitor stands for both of the desktop's. The position is the pointer's
// when the press is read. Does nothing without XInput 2.
class XInput2GlobalPointerMonitor final : public GlobalPointerMonitor {
    Q_OBJECT
public:
    // An empty name means $DISPLAY.
    explicit XInput2GlobalPointerMonitor(QByteArray displayName = {}, QObject *parent = nullptr);
    ~XInput2GlobalPointerMonitor() override;

    void start() override;
    void stop() override;
    bool isStarted() const override { return m_display != nullptr; }

private:
    void readEvents();

    QByteArray m_displayName;
    _XDisplay *m_display = nullptr;
    int m_xiOpcode = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace lirwen
