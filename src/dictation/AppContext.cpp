#include "dictation/AppContext.h"

#include "platform/UnicodeText.h"

namespace lirwen {

std::optional<QString> AppContext::trimmedSelectedText() const
{
    if (!selectedText)
        return std::nullopt;
    QString trimmed = UnicodeText::trimmed(*selectedText);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace lirwen
