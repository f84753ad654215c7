#include "kit/TooltipHostState.h"

#include "kit/HoverTooltip.h"

#include <QQuickWindow>

namespace lirwen {

namespace {

constexpr const char *hostProperty = "lirwenTooltipHost";

} // namespace

TooltipHostState::TooltipHostState(QQuickItem *parent)
    : QQuickItem(parent)
{
}

TooltipHostState::~TooltipHostState()
{
    registerWith(nullptr);
}

TooltipHostState *TooltipHostState::forWindow(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    return qobject_cast<TooltipHostState *>(window->property(hostProperty).value<QObject *>());
}

void TooltipHostState::registerWith(QQuickWindow *window)
{
    if (m_window && forWindow(m_window) == this)
        m_window->setProperty(hostProperty, QVariant());
    m_window = window;
    if (window)
        window->setProperty(hostProperty, QVariant::fromValue<QObject *>(this));
}

void TooltipHostState::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange)
        registerWith(data.window);
    QQuickItem::itemChange(change, data);
}

HoverTooltip *TooltipHostState::current() const
{
    for (auto it = m_published.crbegin(); it != m_published.crend(); ++it) {
        if (*it && (*it)->item())
            return *it;
    }
    return nullptr;
}

bool TooltipHostState::active() const
{
    return current() != nullptr;
}

QString TooltipHostState::text() const
{
    const HoverTooltip *tooltip = current();
    return tooltip ? tooltip->text() : QString();
}

QRectF TooltipHostState::anchorRect() const
{
    const HoverTooltip *tooltip = current();
    if (!tooltip)
        return {};
    const QQuickItem *item = tooltip->item();
    return mapRectFromItem(item, QRectF(0, 0, item->width(), item->height()));
}

void TooltipHostState::setMeasuredHeight(qreal height)
{
    if (m_measuredHeight == height)
        return;
    m_measuredHeight = height;
    emit measuredHeightChanged();
}

void TooltipHostState::publish(HoverTooltip *tooltip)
{
    m_published.removeAll(tooltip);
    m_published.removeAll(nullptr);
    m_published.append(tooltip);
    connect(tooltip, &QObject::destroyed, this, &TooltipHostState::dropDestroyed, Qt::UniqueConnection);
    emit publishedChanged();
}

void TooltipHostState::dropDestroyed()
{
    m_published.removeAll(nullptr);
    emit publishedChanged();
}

void TooltipHostState::withdraw(HoverTooltip *tooltip)
{
    const qsizetype before = m_published.size();
    m_published.removeAll(tooltip);
    m_published.removeAll(nullptr);
    if (m_published.size() != before)
        emit publishedChanged();
}

} // namespace lirwen
