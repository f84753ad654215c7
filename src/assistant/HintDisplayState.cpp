#include "assistant/HintDisplayState.h"

namespace lirwen {

void HintDisplayState::setEdgePosition(HintEdgePosition edge)
{
    if (edge == m_edge)
        return;
    m_edge = edge;
    emit edgePositionChanged();
}

void HintDisplayState::setEdgeCornerRadius(double radius)
{
    if (radius == m_edgeCornerRadius)
        return;
    m_edgeCornerRadius = radius;
    emit edgeCornerRadiusChanged();
}

void HintDisplayState::setTranslucent(bool translucent)
{
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    emit translucentChanged();
}

} // namespace lirwen
