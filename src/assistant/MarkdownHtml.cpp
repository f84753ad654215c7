#include "assistant/MarkdownHtml.h"

#include <QUrl>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#include <cstring>
#include <memory>
#include <vector>

namespace lirwen {

namespace {

struct ParserDeleter {
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
struct IterDeleter {
    void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
};

QString escaped(const char *text)
{
    return QString::fromUtf8(text ? text : "").toHtmlEscaped();
}

bool isType(cmark_node *node, const char *name)
{
    return std::strcmp(cmark_node_get_type_string(node), name) == 0;
}

// A paragraph directly inside an item of a tight list is drawn without its own block.
bool isTightParagraph(cmark_node *node)
{
    cmark_node *item = cmark_node_parent(node);
    if (!item || cmark_node_get_type(item) != CMARK_NODE_ITEM)
        return false;
    cmark_node *list = cmark_node_parent(item);
    return list && cmark_node_get_list_tight(list);
}

class HtmlWriter {
public:
    void node(cmark_event_type event, cmark_node *node)
    {
        const bool entering = event == CMARK_EVENT_ENTER;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_DOCUMENT:
            return;
        case CMARK_NODE_BLOCK_QUOTE:
            m_html += entering ? QStringLiteral("<blockquote>") : QStringLiteral("</blockquote>");
            return;
        case CMARK_NODE_LIST: {
            const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
            if (!entering)
                m_html += ordered ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
            else if (!ordered)
                m_html += QStringLiteral("<ul>");
            else
                m_html += QStringLiteral("<ol start=\"%1\">").arg(cmark_node_get_list_start(node));
            return;
        }
        case CMARK_NODE_ITEM:
            m_html += entering ? QStringLiteral("<li>") : QStringLiteral("</li>");
            return;
        case CMARK_NODE_CODE_BLOCK:
            m_html += QStringLiteral("<pre><code>") + escaped(cmark_node_get_literal(node))
                + QStringLiteral("</code></pre>");
            return;
        case CMARK_NODE_HTML_BLOCK:
            // Shown as the text it is.
            m_html += QStringLiteral("<p>") + escaped(cmark_node_get_literal(node)).trimmed() + QStringLiteral("</p>");
            return;
        case CMARK_NODE_PARAGRAPH:
            if (!isTightParagraph(node))
                m_html += entering ? QStringLiteral("<p>") : QStringLiteral("</p>");
            return;
        case CMARK_NODE_HEADING:
            m_html += QString::fromLatin1(entering ? "<h%1>" : "</h%1>").arg(cmark_node_get_heading_level(node));
            return;
        case CMARK_NODE_THEMATIC_BREAK:
            m_html += QStringLiteral("<hr/>");
            return;
        case CMARK_NODE_TEXT:
        case CMARK_NODE_HTML_INLINE:
            m_html += escaped(cmark_node_get_literal(node));
            return;
        case CMARK_NODE_SOFTBREAK:
            m_html += QLatin1Char(' ');
            return;
        case CMARK_NODE_LINEBREAK:
            m_html += QStringLiteral("<br/>");
            return;
        case CMARK_NODE_CODE:
            m_html += QStringLiteral("<code>") + escaped(cmark_node_get_literal(node)) + QStringLiteral("</code>");
            return;
        case CMARK_NODE_EMPH:
            m_html += entering ? QStringLiteral("<i>") : QStringLiteral("</i>");
            return;
        case CMARK_NODE_STRONG:
            m_html += entering ? QStringLiteral("<b>") : QStringLiteral("</b>");
            return;
        case CMARK_NODE_LINK:
            link(entering, node);
            return;
        case CMARK_NODE_IMAGE:
            // The alt text (the image's children) is written as text; the image never loads.
            return;
        default:
            extensionNode(entering, node);
            return;
        }
    }

    QString html() const { return m_html; }

private:
    void link(bool entering, cmark_node *node)
    {
        if (entering) {
            const QString url = QString::fromUtf8(cmark_node_get_url(node));
            const bool openable = isOpenableLink(url);
            m_openLinks.push_back(openable);
            if (openable)
                m_html += QStringLiteral("<a href=\"%1\" style=\"color:#ffffff\">").arg(url.toHtmlEscaped());
            return;
        }
        if (m_openLinks.empty())
            return;
        if (m_openLinks.back())
            m_html += QStringLiteral("</a>");
        m_openLinks.pop_back();
    }

    void extensionNode(bool entering, cmark_node *node)
    {
        if (isType(node, "table")) {
            m_html += entering ? QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"5\">")
                               : QStringLiteral("</table>");
        } else if (isType(node, "table_header") || isType(node, "table_row")) {
            m_inHeaderRow = entering && cmark_gfm_extensions_get_table_row_is_header(node);
            m_html += entering ? QStringLiteral("<tr>") : QStringLiteral("</tr>");
        } else if (isType(node, "table_cell")) {
            m_html += m_inHeaderRow ? (entering ? QStringLiteral("<th>") : QStringLiteral("</th>"))
                                    : (entering ? QStringLiteral("<td>") : QStringLiteral("</td>"));
        } else if (isType(node, "strikethrough")) {
            m_html += entering ? QStringLiteral("<s>") : QStringLiteral("</s>");
        } else if (cmark_node_get_literal(node) && entering) {
            m_html += escaped(cmark_node_get_literal(node));
        }
    }

    QString m_html;
    std::vector<bool> m_openLinks;
    bool m_inHeaderRow = false;
};

} // namespace

bool isOpenableLink(const QString &url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

MarkdownPieces markdownToHtmlPieces(const QString &markdown)
{
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char *name : { "table", "strikethrough", "autolink" }) {
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), size_t(utf8.size()));
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    if (!document)
        return { { markdown.toHtmlEscaped() }, { 0 } };
    // Where each line begins, for the pieces' starts.
    QList<qsizetype> lineStarts { 0 };
    for (qsizetype i = 0; i < markdown.size(); ++i) {
        if (markdown[i] == QLatin1Char('\n'))
            lineStarts << i + 1;
    }
    // Top-level blocks are gathered into pieces of a couple of thousand characters, so a long
    // answer stays a few hundred texts; a piece's end depends only on what comes before it, so
    // every piece but the last keeps its text while an answer streams.
    constexpr qsizetype pieceLength = 1500;
    MarkdownPieces pieces;
    QString piece;
    for (cmark_node *block = cmark_node_first_child(document.get()); block; block = cmark_node_next(block)) {
        if (piece.isEmpty()) {
            const int line = std::max(1, cmark_node_get_start_line(block));
            pieces.sourceStarts << lineStarts.value(line - 1, markdown.size());
        }
        HtmlWriter writer;
        std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(block));
        for (cmark_event_type event = cmark_iter_next(iter.get()); event != CMARK_EVENT_DONE;
             event = cmark_iter_next(iter.get()))
            writer.node(event, cmark_iter_get_node(iter.get()));
        piece += writer.html();
        if (piece.size() >= pieceLength)
            pieces.html << std::exchange(piece, QString());
    }
    if (!piece.isEmpty())
        pieces.html << piece;
    return pieces;
}

MarkdownPieces appendMarkdown(const MarkdownPieces &before, const QString &text)
{
    if (before.html.size() < 2)
        return markdownToHtmlPieces(text);
    const qsizetype from = before.sourceStarts.constLast();
    MarkdownPieces tail = markdownToHtmlPieces(text.mid(from));
    MarkdownPieces pieces { before.html.mid(0, before.html.size() - 1),
        before.sourceStarts.mid(0, before.sourceStarts.size() - 1) };
    pieces.html += tail.html;
    for (const qsizetype start : std::as_const(tail.sourceStarts))
        pieces.sourceStarts << from + start;
    return pieces;
}

QStringList markdownToHtmlBlocks(const QString &markdown)
{
    return markdownToHtmlPieces(markdown).html;
}

QString markdownToHtml(const QString &markdown)
{
    return markdownToHtmlBlocks(markdown).join(QString());
}

} // namespace lirwen
