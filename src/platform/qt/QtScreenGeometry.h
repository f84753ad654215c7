#pragma once

#include "platform/ScreenGeometry.h"

namespace lirwen {

// The screens Qt reports.
class QtScreenGeometry final : public ScreenGeometry {
public:
    std::optional<Screen> primaryScreen() const override;
    std::optional<Screen> screenContaining(const QRectF &rect) const override;
};

} // namespace lirwen
