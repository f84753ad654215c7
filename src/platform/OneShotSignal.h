#pragma once

#include <QObject>

namespace lirwen {

// A signal that fires at most once, for a task to await with qCoro(). QCoro resumes an awaiting
// task through one queued call per emission, so a signal emitted twice before the task ran
// would resume it twice; each wait therefore gets a OneShotSignal of its own.
class OneShotSignal final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void fire(bool value = true)
    {
        if (m_fired)
            return;
        m_fired = true;
        emit fired(value);
    }
    bool hasFired() const { return m_fired; }

signals:
    void fired(bool value);

private:
    bool m_fired = false;
};

} // namespace lirwen
