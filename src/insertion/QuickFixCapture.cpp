#include "insertion/QuickFixCapture.h"

#include <array>

namespace lirwen {

std::span<const RawValueEntry<QuickFixTextFormat::Kind>> RawValues<QuickFixTextFormat::Kind>::table()
{
    using Kind = QuickFixTextFormat::Kind;
    static constexpr std::array<RawValueEntry<Kind>, 3> entries { {
        { Kind::SlackMarkdown, "slack_markdown" },
        { Kind::Lexical, "lexical" },
        { Kind::Plain, "plain" },
    } };
    return entries;
}

} // namespace lirwen
