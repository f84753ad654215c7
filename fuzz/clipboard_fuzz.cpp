// Feeds arbitrary bytes to the readers of other applications' clipboard data: the web
// custom-data container and the two rich-text documents, and writes back what they accept.
#include "insertion/LexicalClipboard.h"
#include "insertion/SlackTexty.h"
#include "insertion/WebCustomData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto map = lirwen::parseWebCustomData(bytes)) {
        QList<QPair<QString, QString>> pairs;
        for (auto it = map->begin(); it != map->end(); ++it)
            pairs.append({ it.key(), it.value() });
        lirwen::makeWebCustomData(pairs);
    }
    const QString text = QString::fromUtf8(bytes);
    if (const auto doc = lirwen::LexicalClipboard::parse(text))
        lirwen::LexicalClipboard::serialize(doc->text, doc->namespaceName, doc->tokens, doc->paragraphTemplate);
    if (const auto doc = lirwen::SlackTexty::parse(text))
        lirwen::SlackTexty::serialize(doc->markdown, doc->tokens);
    lirwen::SlackTexty::serialize(text, {});
    return 0;
}
