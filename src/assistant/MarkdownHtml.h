#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lirwen {

// GitHub-flavoured Markdown (tables, strikethrough, autolinks) as the HTML subset Qt's rich
// text shows. Assistant answers may quote mail, so the subset is safe: images become their alt
// text and are never loaded, raw HTML shows as text, and only http, https and mailto links
// stay links.
QString markdownToHtml(const QString &markdown);
// The same, one HTML text per top-level block (paragraph, list, table, code block...), so a
// streamed answer re-lays out only the blocks that changed.
QStringList markdownToHtmlBlocks(const QString &markdown);

// The pieces with where each begins in the Markdown (a UTF-16 offset), so that text appended
// later can be rendered from the last piece's start on.
struct MarkdownPieces {
    QStringList html;
    QList<qsizetype> sourceStarts;
};
MarkdownPieces markdownToHtmlPieces(const QString &markdown);
// The pieces of `before + appended` from those of `before`: the last piece is rendered again
// with what follows it, the others are kept. Exact but for Markdown that reaches back across a
// piece (a reference link defined earlier, a list continued after a blank line).
MarkdownPieces appendMarkdown(const MarkdownPieces &before, const QString &text);

// Whether a link of an answer may be opened (http, https and mailto).
bool isOpenableLink(const QString &url);

} // namespace lirwen
