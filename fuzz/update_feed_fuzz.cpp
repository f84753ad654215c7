// Feeds arbitrary bytes to the update feed's reader and to the public key's base64 reader.
// Every item it accepts has a version that parses, a 64-byte signature, an absolute address
// and a length; the newest of them is one of them.
#include "app/VersionNumber.h"
#include "updates/UpdateError.h"
#include "updates/UpdateFeed.h"
#include "updates/UpdateSignature.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<lirwen::UpdateFeedItem> items;
    try {
        items = lirwen::UpdateFeed::parse(bytes);
    } catch (const lirwen::UpdateError &) {
        // not a feed: said, and nothing more
    }
    for (const lirwen::UpdateFeedItem &item : items) {
        const QList<qint64> version = lirwen::versionComponents(item.version);
        if (item.version.isEmpty() || version.isEmpty() || version.size() > 8 || item.signature.size() != 64
            || !item.url.isValid() || item.url.isRelative() || item.length <= 0)
            std::abort();
    }
    if (const auto newest = lirwen::UpdateFeed::newestUpdate(items, QStringLiteral("1.0")))
        if (!items.contains(*newest))
            std::abort();
    if (const auto key = lirwen::UpdateSignature::publicKeyFromBase64(QString::fromLatin1(bytes)))
        if (key->size() != 32)
            std::abort();
    return 0;
}
