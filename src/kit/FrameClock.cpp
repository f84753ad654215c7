#include "kit/FrameClock.h"

#include "platform/Clock.h"
#include "platform/ReferenceDate.h"

#include <QQmlEngine>

namespace lirwen {

namespace {

constexpr const char *clockProperty = "lirwenFrameClock";

} // namespace

FrameClock::FrameClock(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

FrameClock *FrameClock::create(QQmlEngine *engine, QJSEngine *)
{
    auto *clock = static_cast<Clock *>(engine->property(clockProperty).value<void *>());
    return new FrameClock(clock ? *clock : static_cast<Clock &>(SystemClock::shared()));
}

void FrameClock::setClock(QQmlEngine &engine, Clock &clock)
{
    engine.setProperty(clockProperty, QVariant::fromValue(static_cast<void *>(&clock)));
}

double FrameClock::seconds() const
{
    return ReferenceDate::secondsSince(m_clock.now());
}

} // namespace lirwen
