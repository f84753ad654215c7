#pragma once

#include "platform/ComponentError.h"

#include <QString>
#include <functional>
#include <memory>

namespace lirwen {

// Thrown by operations that stop because their token was cancelled. Callers treat it as the
// user's (or the program's) own decision, never as a failure to show.
// As a platform error it is the URL-loading cancellation.
class CancellationError : public ComponentError {
public:
    CancellationError()
        : ComponentError(PlatformError::urlErrorDomain, PlatformError::Cancelled, QStringLiteral("cancelled"))
    {
    }
};

// A shared cancellation flag: copies share one state. Cancelling runs the registered
// callbacks once, on the cancelling thread; a callback registered afterwards runs at once.
class CancellationToken {
public:
    using CallbackId = quint64;

    CancellationToken();

    void cancel() const;
    bool isCancelled() const;
    void throwIfCancelled() const;

    CallbackId onCancel(std::function<void()> callback) const;
    void removeCallback(CallbackId id) const;

    friend bool operator==(const CancellationToken &a, const CancellationToken &b) { return a.m_state == b.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace lirwen
