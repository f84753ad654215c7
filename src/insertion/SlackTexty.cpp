#include "insertion/SlackTexty.h"

#include "insertion/LexicalClipboard.h"
#include "platform/InlineMarkdown.h"
#include "platform/UnicodeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace lirwen::SlackTexty {

namespace {

struct InlineStyle {
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool code = false;
    std::optional<QString> link;
    friend bool operator==(const InlineStyle &, const InlineStyle &) = default;
};

enum class Block { Paragraph, Bullet, Ordered, Quote, Code };

struct Segment {
    QString text;
    InlineStyle style;
};

struct Line {
    QList<Segment> segments;
    Block block = Block::Paragraph;
};

struct Attributes {
    InlineStyle style;
    Block block = Block::Paragraph;
};

std::optional<Attributes> parseAttributes(const QJsonObject &attributes)
{
    Attributes out;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        if ((key == u"bold" || key == u"italic" || key == u"strike" || key == u"code") && v.isBool()) {
            bool &flag = key == u"bold" ? out.style.bold
                : key == u"italic"      ? out.style.italic
                : key == u"strike"      ? out.style.strike
                                        : out.style.code;
            flag = v.toBool();
        } else if (key == u"link" && v.isString()) {
            out.style.link = v.toString();
        } else if (key == u"list" && v.isString() && (v.toString() == u"bullet" || v.toString() == u"ordered")) {
            out.block = v.toString() == u"bullet" ? Block::Bullet : Block::Ordered;
        } else if ((key == u"blockquote" || key == u"code-block") && v.isBool() && v.toBool()) {
            out.block = key == u"blockquote" ? Block::Quote : Block::Code;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<QString> embedText(const QJsonObject &embed)
{
    if (embed.size() != 1 || !embed.begin().value().isObject())
        return std::nullopt;
    const QJsonValue text = embed.begin().value().toObject().value(QStringLiteral("text"));
    if (!text.isString() || text.toString().isEmpty() || text.toString().contains(QLatin1Char('\n')))
        return std::nullopt;
    return text.toString();
}

// Code spans are fenced with more backticks than any run inside them, padded with a space
// when the content starts or ends with a backtick, so a backtick inside survives the trip.
QString codeSpan(const QString &core)
{
    int longest = 0;
    int run = 0;
    for (QChar c : core) {
        run = c == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const QString fence(longest + 1, QLatin1Char('`'));
    const bool pad = core.startsWith(QLatin1Char('`')) || core.endsWith(QLatin1Char('`'));
    return fence + (pad ? QStringLiteral(" ") : QString()) + core + (pad ? QStringLiteral(" ") : QString()) + fence;
}

QString segmentMarkdown(const Segment &segment)
{
    const QString &text = segment.text;
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    if (start == text.size())
        return text;
    qsizetype end = text.size();
    while (end > start && text[end - 1].isSpace())
        --end;
    const QString core = text.mid(start, end - start);
    QString result = segment.style.code ? codeSpan(core) : escapeMarkdown(core);
    if (segment.style.link) {
        QString url = *segment.style.link;
        if (url.contains(QLatin1Char(' ')) || url.contains(QLatin1Char('(')) || url.contains(QLatin1Char(')')))
            url = QLatin1Char('<') + url + QLatin1Char('>');
        result = QLatin1Char('[') + result + QStringLiteral("](") + url + QLatin1Char(')');
    }
    if (segment.style.strike)
        result = QStringLiteral("~~") + result + QStringLiteral("~~");
    if (segment.style.italic)
        result = QLatin1Char('*') + result + QLatin1Char('*');
    if (segment.style.bold)
        result = QStringLiteral("**") + result + QStringLiteral("**");
    return text.left(start) + result + text.mid(end);
}

QString inlineMarkdown(const Line &line)
{
    QString out;
    for (const Segment &s : line.segments)
        out += segmentMarkdown(s);
    return out;
}

QString markdownFor(const QList<Line> &lines)
{
    const QString fence = QStringLiteral("```");
    QStringList out;
    int counter = 0;
    bool previousCode = false;
    for (const Line &line : lines) {
        if (line.block == Block::Code) {
            if (!previousCode)
                out << fence;
            QString raw;
            for (const Segment &s : line.segments)
                raw += s.text;
            out << raw;
            counter = 0;
            previousCode = true;
            continue;
        }
        if (previousCode)
            out << fence;
        previousCode = false;
        switch (line.block) {
        case Block::Paragraph:
            out << escapeLineStart(inlineMarkdown(line));
            counter = 0;
            break;
        case Block::Bullet:
            out << QStringLiteral("- ") + inlineMarkdown(line);
            counter = 0;
            break;
        case Block::Ordered:
            ++counter;
            out << QString::number(counter) + QStringLiteral(". ") + inlineMarkdown(line);
            break;
        case Block::Quote:
            out << QStringLiteral("> ") + inlineMarkdown(line);
            counter = 0;
            break;
        case Block::Code:
            break;
        }
    }
    if (previousCode)
        out << fence;
    return out.join(QLatin1Char('\n'));
}

std::pair<Block, QString> parseBlock(const QString &line)
{
    static const auto options = QRegularExpression::UseUnicodePropertiesOption;
    static const QRegularExpression bullet(
        QRegularExpression::anchoredPattern(QStringLiteral("[-*+\u2022]\\s+(.*)")), options);
    static const QRegularExpression ordered(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d+[.)]\\s+(.*)")), options);
    static const QRegularExpression quote(QRegularExpression::anchoredPattern(QStringLiteral(">\\s?(.*)")), options);
    if (auto m = bullet.match(line); m.hasMatch())
        return { Block::Bullet, m.captured(1) };
    if (auto m = ordered.match(line); m.hasMatch())
        return { Block::Ordered, m.captured(1) };
    if (auto m = quote.match(line); m.hasMatch())
        return { Block::Quote, m.captured(1) };
    return { Block::Paragraph, line };
}

QList<Segment> parseInline(const QString &content)
{
    const auto runs = InlineMarkdown::parse(content);
    if (!runs)
        return { Segment { content, {} } };
    QList<Segment> out;
    for (const InlineMarkdownRun &run : *runs)
        out << Segment { run.text, InlineStyle { run.strong, run.emphasis, run.strikethrough, run.code, run.link } };
    return out;
}

QJsonObject inlineAttributes(const InlineStyle &style)
{
    QJsonObject a;
    if (style.bold)
        a.insert(QStringLiteral("bold"), true);
    if (style.italic)
        a.insert(QStringLiteral("italic"), true);
    if (style.strike)
        a.insert(QStringLiteral("strike"), true);
    if (style.code)
        a.insert(QStringLiteral("code"), true);
    if (style.link)
        a.insert(QStringLiteral("link"), *style.link);
    return a;
}

QJsonObject blockAttributes(Block block)
{
    switch (block) {
    case Block::Bullet:
        return { { QStringLiteral("list"), QStringLiteral("bullet") } };
    case Block::Ordered:
        return { { QStringLiteral("list"), QStringLiteral("ordered") } };
    case Block::Quote:
        return { { QStringLiteral("blockquote"), true } };
    case Block::Code:
        return { { QStringLiteral("code-block"), true } };
    case Block::Paragraph:
        break;
    }
    return {};
}

QJsonObject insertOp(const QString &text, const InlineStyle &style)
{
    QJsonObject op { { QStringLiteral("insert"), text } };
    const QJsonObject attributes = inlineAttributes(style);
    if (!attributes.isEmpty())
        op.insert(QStringLiteral("attributes"), attributes);
    return op;
}

void insertOps(
    const Segment &segment, const QStringList &sortedTokens, const QMap<QString, QJsonObject> &tokens, QJsonArray &ops)
{
    if (tokens.isEmpty()) {
        ops.append(insertOp(segment.text, segment.style));
        return;
    }
    // A token's operation goes back exactly as stored, not in the segment's style.
    for (const auto &piece : UnicodeText::splitAtTokens(segment.text, sortedTokens))
        ops.append(piece.isToken ? tokens.value(piece.text) : insertOp(piece.text, segment.style));
}

} // namespace

QString escapeMarkdown(const QString &text)
{
    static const QString special = QStringLiteral("\\`*_[]~<");
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (special.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString escapeLineStart(const QString &line)
{
    if (line.isEmpty())
        return line;
    if (line[0] == u'-' || line[0] == u'+' || line[0] == u'>')
        return QLatin1Char('\\') + line;
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isNumber())
        ++digits;
    if (digits > 0 && digits < line.size() && (line[digits] == u'.' || line[digits] == u')'))
        return line.left(digits) + QLatin1Char('\\') + line.mid(digits);
    return line;
}

std::optional<Document> parse(const QString &json)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue opsValue = doc.object().value(QStringLiteral("ops"));
    if (!opsValue.isArray())
        return std::nullopt;

    QMap<QString, QJsonObject> tokens;
    QList<Line> lines;
    Line current;
    bool formatted = false;
    for (const QJsonValue &value : opsValue.toArray()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject op = value.toObject();
        const QJsonValue insert = op.value(QStringLiteral("insert"));
        if (insert.isString()) {
            const QString text = insert.toString();
            const QJsonValue attrValue = op.value(QStringLiteral("attributes"));
            const auto attributes = parseAttributes(attrValue.isObject() ? attrValue.toObject() : QJsonObject());
            if (attributes) {
                // "bold": false is understood but is no formatting.
                const InlineStyle &st = attributes->style;
                formatted = formatted || st.bold || st.italic || st.strike || st.code || st.link
                    || attributes->block != Block::Paragraph;
                const QStringList parts = text.split(QLatin1Char('\n'));
                for (qsizetype p = 0; p < parts.size(); ++p) {
                    if (p > 0) {
                        current.block = attributes->block;
                        lines << current;
                        current = Line {};
                    }
                    if (!parts[p].isEmpty())
                        current.segments << Segment { parts[p], attributes->style };
                }
            } else {
                if (text.isEmpty() || text.contains(QLatin1Char('\n')))
                    return std::nullopt;
                tokens.insert(text, op);
                current.segments << Segment { text, {} };
                formatted = true;
            }
        } else {
            const auto shown = embedText(insert.toObject());
            if (!insert.isObject() || !shown)
                return std::nullopt;
            tokens.insert(*shown, op);
            current.segments << Segment { *shown, {} };
            formatted = true;
        }
    }
    current.block = Block::Paragraph;
    lines << current;
    if (!formatted)
        return std::nullopt;
    return Document { markdownFor(lines), tokens };
}

std::optional<std::pair<QString, QString>> serialize(const QString &markdown, const QMap<QString, QJsonObject> &tokens)
{
    const QStringList sorted = tokensLongestFirst(tokens.keys());

    const QStringList lines = markdown.split(QLatin1Char('\n'));
    bool codeMode = false;
    int counter = 0;
    QJsonArray ops;
    QStringList plain;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines[index];
        qsizetype a = 0;
        qsizetype b = line.size();
        while (a < b && line[a].isSpace() && line[a] != u'\n' && line[a] != u'\r')
            ++a;
        while (b > a && line[b - 1].isSpace() && line[b - 1] != u'\n' && line[b - 1] != u'\r')
            --b;
        if (QStringView(line).mid(a, b - a).startsWith(u"```")) {
            codeMode = !codeMode;
            continue;
        }
        Block block;
        QString plainLine;
        if (codeMode) {
            block = Block::Code;
            counter = 0;
            if (!line.isEmpty())
                ops.append(QJsonObject { { QStringLiteral("insert"), line } });
            plainLine = line;
        } else {
            const auto [parsedBlock, content] = parseBlock(line);
            block = parsedBlock;
            counter = block == Block::Ordered ? counter + 1 : 0;
            for (const Segment &segment : parseInline(content)) {
                if (segment.text.isEmpty())
                    continue;
                insertOps(segment, sorted, tokens, ops);
                plainLine += segment.text;
            }
            switch (block) {
            case Block::Bullet:
                plainLine.prepend(QStringLiteral("\u2022 "));
                break;
            case Block::Ordered:
                plainLine.prepend(QString::number(counter) + QStringLiteral(". "));
                break;
            case Block::Quote:
                plainLine.prepend(QStringLiteral("> "));
                break;
            default:
                break;
            }
        }
        if (!(index == lines.size() - 1 && block == Block::Paragraph)) {
            QJsonObject newline { { QStringLiteral("insert"), QStringLiteral("\n") } };
            const QJsonObject attributes = blockAttributes(block);
            if (!attributes.isEmpty())
                newline.insert(QStringLiteral("attributes"), attributes);
            ops.append(newline);
        }
        plain << plainLine;
    }
    const QByteArray bytes
        = QJsonDocument(QJsonObject { { QStringLiteral("ops"), ops } }).toJson(QJsonDocument::Compact);
    return std::pair { QString::fromUtf8(bytes), plain.join(QLatin1Char('\n')) };
}

} // namespace lirwen::SlackTexty
