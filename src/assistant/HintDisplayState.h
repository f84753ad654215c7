#pragma once

#include "assistant/HintEdgePosition.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The docked edge and the docked side's corner radius of the todo status hint: written by its
// manager, read by its view.
class HintDisplayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by SidebarPanelManager and passed in as a required property")
    Q_PROPERTY(bool vertical READ isVertical NOTIFY edgePositionChanged)
    Q_PROPERTY(QString edge READ edgeName NOTIFY edgePositionChanged)
    Q_PROPERTY(double edgeCornerRadius READ edgeCornerRadius NOTIFY edgeCornerRadiusChanged)
    // Which corners lie on the docked side and take edgeCornerRadius; the others are 12.
    Q_PROPERTY(bool topLeftDocked READ topLeftDocked NOTIFY edgePositionChanged)
    Q_PROPERTY(bool topRightDocked READ topRightDocked NOTIFY edgePositionChanged)
    Q_PROPERTY(bool bottomRightDocked READ bottomRightDocked NOTIFY edgePositionChanged)
    Q_PROPERTY(bool bottomLeftDocked READ bottomLeftDocked NOTIFY edgePositionChanged)
    // False without a compositing manager: the strip is drawn opaque and the window masked.
    Q_PROPERTY(bool translucent READ isTranslucent NOTIFY translucentChanged)
public:
    using QObject::QObject;

    HintEdgePosition edgePosition() const { return m_edge; }
    void setEdgePosition(HintEdgePosition edge);
    double edgeCornerRadius() const { return m_edgeCornerRadius; }
    void setEdgeCornerRadius(double radius);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    bool isVertical() const { return isVerticalEdge(m_edge); }
    QString edgeName() const { return rawValue(m_edge); }
    bool topLeftDocked() const { return m_edge == HintEdgePosition::Left || m_edge == HintEdgePosition::Top; }
    bool topRightDocked() const { return m_edge == HintEdgePosition::Right || m_edge == HintEdgePosition::Top; }
    bool bottomRightDocked() const { return m_edge == HintEdgePosition::Right || m_edge == HintEdgePosition::Bottom; }
    bool bottomLeftDocked() const { return m_edge == HintEdgePosition::Left || m_edge == HintEdgePosition::Bottom; }

signals:
    void edgePositionChanged();
    void edgeCornerRadiusChanged();
    void translucentChanged();

private:
    HintEdgePosition m_edge = HintEdgePosition::Right;
    double m_edgeCornerRadius = 0;
    bool m_translucent = true;
};

} // namespace lirwen
