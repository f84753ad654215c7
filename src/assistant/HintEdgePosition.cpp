#include "assistant/HintEdgePosition.h"

namespace lirwen {

std::span<const RawValueEntry<HintEdgePosition>> RawValues<HintEdgePosition>::table()
{
    static constexpr RawValueEntry<HintEdgePosition> entries[] = {
        { HintEdgePosition::Left, "left" },
        { HintEdgePosition::Right, "right" },
        { HintEdgePosition::Top, "top" },
        { HintEdgePosition::Bottom, "bottom" },
    };
    return entries;
}

} // namespace lirwen
