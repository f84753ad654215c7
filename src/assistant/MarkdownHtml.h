#pragma once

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

// Whether a link of an answer may be opened (http, https and mailto).
bool isOpenableLink(const QString &url);

} // namespace lirwen
