#include "kit/HoverTooltip.h"

#include "kit/TooltipHostState.h"
#include "platform/Log.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

namespace lirwen {

HoverTooltip::HoverTooltip(QObject *attachee)
    : QObject(attachee)
    , m_item(qobject_cast<QQuickItem *>(attachee))
{
}

HoverTooltip *HoverTooltip::qmlAttachedProperties(QObject *object)
{
    return new HoverTooltip(object);
}

void HoverTooltip::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
    ensureTracker();
    publish();
}

void HoverTooltip::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
    publish();
}

void HoverTooltip::publish()
{
    if (!m_item)
        return;
    auto *host = TooltipHostState::forWindow(m_item->window());
    if (!host)
        return;
    if (m_shown && !m_text.isEmpty())
        host->publish(this);
    else
        host->withdraw(this);
}

void HoverTooltip::ensureTracker()
{
    if (m_tracker || !m_item)
        return;
    QQmlEngine *engine = qmlEngine(m_item);
    if (!engine)
        return;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Lirwen/Kit/HoverTooltipTracker.qml")));
    QObject *object = component.createWithInitialProperties(
        { { QStringLiteral("tooltip"), QVariant::fromValue(this) } }, qmlContext(m_item));
    m_tracker = qobject_cast<QQuickItem *>(object);
    if (!m_tracker) {
        delete object;
        Log::error("ensureTracker()", QStringLiteral("Tooltip tracker failed to load"), LogCategory::ui,
            { { QStringLiteral("error"), component.errorString() } });
        return;
    }
    m_tracker->setParent(this);
    m_tracker->setParentItem(m_item);
}

} // namespace lirwen
