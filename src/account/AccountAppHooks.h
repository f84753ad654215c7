#pragma once

#include <QCoroTask>
#include <QUuid>

namespace lirwen {

// What the account operations need of the application above this library; the application
// state implements it. GUI thread.
class AccountAppHooks {
public:
    virtual ~AccountAppHooks() = default;
    // The recording session idle and the conversation, todo and hint panels hidden.
    virtual void resetForSignOut() = 0;
    // The signed-in user's stored history emptied, and the history's lists with it.
    virtual QCoro::Task<void> eraseLocalHistory() = 0;
    // The guest's stored dictations moved into the account's history.
    virtual QCoro::Task<void> adoptGuestHistory(QUuid guest, QUuid account) = 0;
    // The application activated with all of its windows.
    virtual void bringApplicationToFront() = 0;
};

} // namespace lirwen
