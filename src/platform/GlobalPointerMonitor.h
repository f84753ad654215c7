#pragma once

#include <QObject>
#include <QPoint>

namespace lirwen {

// Button presses anywhere on the desktop (our windows included) while started.
class GlobalPointerMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;
signals:
    // X button number (1 left, 2 middle, 3 right, 4-7 wheel) at the pointer's global position.
    void buttonPressed(QPoint globalPosition, int button);
};

} // namespace lirwen
