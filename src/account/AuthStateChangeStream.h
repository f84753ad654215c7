#pragma once

#include "account/AuthStateChange.h"
#include "platform/OneShotSignal.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQueue>

namespace lirwen {

// The announcements of a HostedAuthClient, read one at a time in the order they were made.
// Nothing is dropped: announcements made while the reader is busy wait in the queue.
class AuthStateChangeStream final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The next announcement; none once the client is gone and the queue is empty.
    QCoro::Task<std::optional<AuthStateChange>> next();
    int pendingCount() const { return int(m_pending.size()); }

    void push(AuthStateChange change);
    void close();

signals:
    void changed();

private:
    void wake();

    QQueue<AuthStateChange> m_pending;
    QPointer<OneShotSignal> m_waiting; // the reader's wait, when it waits
    bool m_closed = false;
};

} // namespace lirwen
