#pragma once

#include "platform/RawValue.h"

namespace lirwen {

// Where a todo stands; stored as its bare word.
enum class TodoStatus { NotStarted, InProgress, Completed };

template <> struct RawValues<TodoStatus> {
    static std::span<const RawValueEntry<TodoStatus>> table();
};

} // namespace lirwen
