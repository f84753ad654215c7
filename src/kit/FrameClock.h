#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace lirwen {

class Clock;

// The time that drawing reads on each frame: the wall clock of the engine's Clock, so a
// harness moves it with its animations.
class FrameClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit FrameClock(Clock &clock, QObject *parent = nullptr);
    static FrameClock *create(QQmlEngine *engine, QJSEngine *);
    // The clock the engine's FrameClock reads; set before the first view loads.
    static void setClock(QQmlEngine &engine, Clock &clock);
    // The clock set on the engine; an engine without one is a fault.
    static Clock &engineClock(QQmlEngine &engine);

    // Seconds since 2001-01-01 00:00 UTC, with millisecond resolution.
    Q_INVOKABLE double seconds() const;

private:
    Clock &m_clock;
};

} // namespace lirwen
