// Feeds arbitrary text to the assistant's Markdown rendering, whole and appended in two
// pieces. The HTML holds no image and no link but to http, https and mailto addresses.
#include "assistant/MarkdownHtml.h"

#include <QRegularExpression>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const QString &html)
{
    if (html.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        std::abort();
    // Only a tag's attribute: text, where "<" is always escaped, may say "href=" too.
    static const QRegularExpression href(
        QStringLiteral("<a\\b[^>]*\\bhref\\s*=\\s*[\"']([^\"']*)"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = href.globalMatch(html); it.hasNext();) {
        const QString url = it.next().captured(1).trimmed();
        if (!url.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
            && !url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)
            && !url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    check(lirwen::markdownToHtml(text));
    const qsizetype cut = text.size() / 2;
    const lirwen::MarkdownPieces pieces
        = lirwen::appendMarkdown(lirwen::markdownToHtmlPieces(text.left(cut)), text.mid(cut));
    for (const QString &block : lirwen::markdownToHtmlBlocks(text))
        check(block);
    Q_UNUSED(pieces);
    return 0;
}
