#pragma once

#include "insertion/QuickFixCapture.h"

#include <QCoroTask>
#include <optional>

namespace lirwen {

// The two ends of a quick fix in the other application: capturing the selection (or the whole
// field) and putting the rewrite back in the same form. GUI thread.
class QuickFixTextAccess {
public:
    virtual ~QuickFixTextAccess() = default;
    // None when nothing is selected and nothing selectable.
    virtual QCoro::Task<std::optional<QuickFixCapture>> captureQuickFixTarget() = 0;
    // True when the target read the pasted text.
    virtual QCoro::Task<bool> replaceQuickFixText(QString text, QuickFixCapture capture) = 0;
};

} // namespace lirwen
