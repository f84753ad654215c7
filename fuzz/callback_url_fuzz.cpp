// Feeds arbitrary text to the reading of a callback address: the URL and the raw items of its
// query and fragment. An item's name and value come back from the text they were read from.
#include "platform/RawQueryItems.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QUrl url(text);
    const lirwen::RawQueryItems all = lirwen::RawQueryItems::ofQueryAndFragment(url);
    const lirwen::RawQueryItems query = lirwen::RawQueryItems::ofQuery(url);
    if (query.items().size() > all.items().size())
        std::abort();
    for (const auto &item : query.items())
        if (!all.first(item.name))
            std::abort();
    lirwen::RawQueryItems::parse(text).first(QStringLiteral("code"));
    return 0;
}
