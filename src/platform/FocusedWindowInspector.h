#pragma once

#include <QRect>

namespace lirwen {

// Whether the focused window of another application fills the given screen; false without
// the accessibility permission or on any failed read.
class FocusedWindowInspector {
public:
    virtual ~FocusedWindowInspector() = default;
    virtual bool isFocusedWindowFullScreen(const QRect &screenFrame) const = 0;
};

} // namespace lirwen
