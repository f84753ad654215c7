#include "platform/Pasteboard.h"

namespace lirwen {

std::optional<QString> Pasteboard::string() const
{
    if (itemTypes().isEmpty())
        return std::nullopt;
    const auto bytes = data(0, PasteboardType::string);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

} // namespace lirwen
