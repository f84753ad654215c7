#include "app/NormalizedHost.h"

namespace lirwen {

std::optional<QString> normalizedHost(const std::optional<QString> &host)
{
    if (!host)
        return std::nullopt;
    QString text = host->trimmed().toLower();
    // "www." is a bare label, not a host; dropping its final "." first would leave "www".
    if (text.isEmpty() || text == QLatin1String("www."))
        return std::nullopt;
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // "." alone would otherwise become an empty host and match as one.
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1String("www."))) {
        text.remove(0, 4);
        if (text.isEmpty())
            return std::nullopt;
    }
    return text;
}

} // namespace lirwen
