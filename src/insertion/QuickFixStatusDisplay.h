#pragma once

#include "insertion/QuickFixDiff.h"

#include <QString>
#include <chrono>
#include <functional>

namespace lirwen {

// The quick-fix status panel as the service drives it (the panel itself lives above this
// library). Every show cancels a pending delayed hide and replaces what was shown. GUI thread.
class QuickFixStatusDisplay {
public:
    virtual ~QuickFixStatusDisplay() = default;
    // Escape while cancellable calls the cancel handler.
    virtual void setCancelHandler(std::function<void()> onCancel) = 0;
    virtual void setCancellable(bool cancellable) = 0;
    virtual void showMessage(const QString &message, bool isBusy) = 0;
    // "Quick fixed"; an empty onTap leaves the notice without a tap action.
    virtual void showSuccess(std::function<void()> onTap) = 0;
    virtual void showChanges(const QuickFixDiff &diff) = 0;
    virtual void hide(std::chrono::milliseconds after) = 0;
    virtual void hide() = 0;
};

} // namespace lirwen
