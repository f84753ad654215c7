#pragma once

#include "platform/RawValue.h"

namespace lirwen {

// The screen edge the todo status hint is docked to; its stored word is the raw value.
enum class HintEdgePosition { Left, Right, Top, Bottom };

// Left and right strips stand upright; top and bottom ones lie flat.
constexpr bool isVerticalEdge(HintEdgePosition edge)
{
    return edge == HintEdgePosition::Left || edge == HintEdgePosition::Right;
}

template <> struct RawValues<HintEdgePosition> {
    static std::span<const RawValueEntry<HintEdgePosition>> table();
};

} // namespace lirwen
