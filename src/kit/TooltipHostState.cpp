#include "kit/TooltipHostState.h"

#include "kit/HoverTooltip.h"

#include <QHash>
#include <QQuickWindow>

namespace lirwen {

namespace {

// The hosts of each window in the order they came; the newest draws. A sheet's host over a
// page's goes with the sheet and gives the page's its place back.
QHash<QQuickWindow *, QList<QPointer<TooltipHostState>>> &hostsByWindow()
{
    static QHash<QQuickWindow *, QList<QPointer<TooltipHostState>>> hosts;
    return hosts;
}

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
    const auto found = hostsByWindow().constFind(window);
    if (!window || found == hostsByWindow().constEnd())
        return nullptr;
    for (auto host = found->crbegin(); host != found->crend(); ++host)
        if (*host)
            return *host;
    return nullptr;
}

void TooltipHostState::registerWith(QQuickWindow *window)
{
    auto &hosts = hostsByWindow();
    if (m_window) {
        auto found = hosts.find(m_window);
        if (found != hosts.end()) {
            found->removeIf([this](const QPointer<TooltipHostState> &host) { return !host || host == this; });
            if (found->isEmpty())
                hosts.erase(found);
        }
    }
    m_window = window;
    if (window)
        hosts[window].append(this);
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
