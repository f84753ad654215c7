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
    return new FrameClock(engineClock(*engine));
}

Clock &FrameClock::engineClock(QQmlEngine &engine)
{
    // The clock is required: an engine that prepareViewEngine() did not set up is a fault.
    auto *clock = static_cast<Clock *>(engine.property(clockProperty).value<void *>());
    if (!clock)
        qFatal("FrameClock: the QML engine has no Clock; set one with FrameClock::setClock()");
    return *clock;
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
