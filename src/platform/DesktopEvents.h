#pragma once

#include <QObject>

namespace lirwen {

// The desktop's changes that move the floating panels: a switch of virtual desktop, a change
// of the screens or their work areas.
class DesktopEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void spaceChanged();
    void screensChanged();
};

} // namespace lirwen
