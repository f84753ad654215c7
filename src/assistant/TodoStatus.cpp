#include "assistant/TodoStatus.h"

namespace lirwen {

std::span<const RawValueEntry<TodoStatus>> RawValues<TodoStatus>::table()
{
    static constexpr RawValueEntry<TodoStatus> entries[] = {
        { TodoStatus::NotStarted, "notStarted" },
        { TodoStatus::InProgress, "inProgress" },
        { TodoStatus::Completed, "completed" },
    };
    return entries;
}

} // namespace lirwen
