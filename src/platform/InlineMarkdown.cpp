#include "platform/InlineMarkdown.h"

#include <QRegularExpression>
#include <vector>

namespace lirwen {

namespace {

enum class NodeKind { Text, Code, Emphasis, Strong, Strike, Link };

struct Node {
    NodeKind kind = NodeKind::Text;
    QString text; // Text and Code
    QString url; // Link
    std::vector<Node> children; // Emphasis, Strong, Strike, Link
};

// One element of the working list: a finished node, a run of delimiter characters, or "[".
struct Item {
    enum Type { Finished, Delimiter, Bracket } type = Finished;
    Node node;
    QChar delimiter;
    int count = 0;
    bool canOpen = false;
    bool canClose = false;
    bool active = true; // for brackets: links cannot nest
};

bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 128 && QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").contains(c);
}

bool isPunctuation(QChar c)
{
    return c.isPunct() || c.isSymbol() || isAsciiPunctuation(c);
}

Node textNode(const QString &text)
{
    Node n;
    n.text = text;
    return n;
}

QString decodeEntity(const QString &s, qsizetype &i)
{
    // s[i] == '&'; on success advances i past ';' and returns the character(s).
    static const QRegularExpression entity(
        QStringLiteral("^&(?:#([0-9]{1,7})|#[xX]([0-9a-fA-F]{1,6})|([A-Za-z][A-Za-z0-9]{1,31}));"));
    const auto m = entity.match(QStringView(s).mid(i));
    if (!m.hasMatch())
        return {};
    char32_t cp = 0;
    if (m.hasCaptured(1))
        cp = char32_t(m.captured(1).toUInt());
    else if (m.hasCaptured(2))
        cp = char32_t(m.captured(2).toUInt(nullptr, 16));
    else {
        static const QHash<QString, QString> named = {
            { QStringLiteral("amp"), QStringLiteral("&") },
            { QStringLiteral("lt"), QStringLiteral("<") },
            { QStringLiteral("gt"), QStringLiteral(">") },
            { QStringLiteral("quot"), QStringLiteral("\"") },
            { QStringLiteral("apos"), QStringLiteral("'") },
            { QStringLiteral("nbsp"), QString(QChar(0xA0)) },
            { QStringLiteral("copy"), QString(QChar(0xA9)) },
            { QStringLiteral("reg"), QString(QChar(0xAE)) },
        };
        const auto it = named.constFind(m.captured(3));
        if (it == named.constEnd())
            return {};
        i += m.capturedLength();
        return *it;
    }
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    i += m.capturedLength();
    return QString::fromUcs4(&cp, 1);
}

// Resolves backslash escapes and character references of a link destination.
QString unescape(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size() && isAsciiPunctuation(s[i + 1])) {
            out += s[++i];
        } else if (s[i] == u'&') {
            qsizetype j = i;
            const QString decoded = decodeEntity(s, j);
            if (decoded.isEmpty()) {
                out += s[i];
            } else {
                out += decoded;
                i = j - 1;
            }
        } else {
            out += s[i];
        }
    }
    return out;
}

// After "](" at position p: destination, optional title and ")". Returns the position after
// ")" and the destination, or -1.
qsizetype parseInlineLinkTail(const QString &s, qsizetype p, QString &destination)
{
    auto skipSpace = [&](qsizetype q) {
        while (q < s.size() && (s[q] == u' ' || s[q] == u'\t' || s[q] == u'\n'))
            ++q;
        return q;
    };
    p = skipSpace(p);
    QString dest;
    if (p < s.size() && s[p] == u'<') {
        qsizetype q = p + 1;
        while (q < s.size() && s[q] != u'>') {
            if (s[q] == u'\n' || s[q] == u'<')
                return -1;
            if (s[q] == u'\\' && q + 1 < s.size())
                ++q;
            ++q;
        }
        if (q >= s.size())
            return -1;
        dest = s.mid(p + 1, q - p - 1);
        p = q + 1;
    } else {
        qsizetype q = p;
        int depth = 0;
        while (q < s.size()) {
            const QChar c = s[q];
            if (c == u'\\' && q + 1 < s.size() && isAsciiPunctuation(s[q + 1])) {
                q += 2;
                continue;
            }
            if (c.isSpace() || c.unicode() < 0x20)
                break;
            if (c == u'(')
                ++depth;
            if (c == u')') {
                if (depth == 0)
                    break;
                --depth;
            }
            ++q;
        }
        if (depth != 0)
            return -1;
        dest = s.mid(p, q - p);
        p = q;
    }
    const qsizetype afterDest = p;
    p = skipSpace(p);
    if (p < s.size() && p > afterDest && (s[p] == u'"' || s[p] == u'\'' || s[p] == u'(')) {
        const QChar close = s[p] == u'(' ? QChar(u')') : s[p];
        qsizetype q = p + 1;
        while (q < s.size() && s[q] != close) {
            if (s[q] == u'\\' && q + 1 < s.size())
                ++q;
            ++q;
        }
        if (q >= s.size())
            return -1;
        p = skipSpace(q + 1);
    }
    if (p >= s.size() || s[p] != u')')
        return -1;
    destination = unescape(dest);
    return p + 1;
}

// Wraps items (from, to) exclusive into one node, after resolving their own emphasis.
void processEmphasis(std::vector<Item> &items, size_t bottom);

Node collapse(std::vector<Item> &items, size_t from, size_t to, NodeKind kind, const QString &url = {})
{
    Node n;
    n.kind = kind;
    n.url = url;
    for (size_t i = from; i < to; ++i) {
        Item &it = items[i];
        if (it.type == Item::Finished)
            n.children.push_back(std::move(it.node));
        else if (it.type == Item::Delimiter)
            n.children.push_back(textNode(QString(it.count, it.delimiter)));
        else
            n.children.push_back(textNode(QStringLiteral("[")));
    }
    items.erase(items.begin() + qsizetype(from), items.begin() + qsizetype(to));
    return n;
}

void processEmphasis(std::vector<Item> &items, size_t bottom)
{
    size_t closer = bottom;
    while (closer < items.size()) {
        Item &c = items[closer];
        if (c.type != Item::Delimiter || !c.canClose) {
            ++closer;
            continue;
        }
        // Look back for a matching opener.
        std::optional<size_t> opener;
        for (size_t j = closer; j-- > bottom;) {
            const Item &o = items[j];
            if (o.type != Item::Delimiter || o.delimiter != c.delimiter || !o.canOpen)
                continue;
            if (c.delimiter == u'~') {
                if (o.count != c.count)
                    continue;
            } else if ((o.canClose || c.canOpen) && (o.count + c.count) % 3 == 0
                && !(o.count % 3 == 0 && c.count % 3 == 0)) {
                continue;
            }
            opener = j;
            break;
        }
        if (!opener) {
            if (!c.canOpen) {
                c.type = Item::Finished;
                c.node = textNode(QString(c.count, c.delimiter));
            }
            ++closer;
            continue;
        }
        Item &o = items[*opener];
        const int use = c.delimiter == u'~' ? c.count : (c.count >= 2 && o.count >= 2 ? 2 : 1);
        const NodeKind kind
            = c.delimiter == u'~' ? NodeKind::Strike : (use == 2 ? NodeKind::Strong : NodeKind::Emphasis);
        o.count -= use;
        c.count -= use;
        Item wrapped;
        wrapped.node = collapse(items, *opener + 1, closer, kind);
        // The wrapped node now sits between opener and closer.
        items.insert(items.begin() + qsizetype(*opener + 1), std::move(wrapped));
        size_t openerIndex = *opener;
        closer = openerIndex + 2;
        if (items[openerIndex].count == 0) {
            items.erase(items.begin() + qsizetype(openerIndex));
            --closer;
        }
        if (items[closer].count == 0) {
            items.erase(items.begin() + qsizetype(closer));
        }
    }
    // Whatever did not match is text.
    for (size_t i = bottom; i < items.size(); ++i) {
        if (items[i].type == Item::Delimiter) {
            items[i].type = Item::Finished;
            items[i].node = textNode(QString(items[i].count, items[i].delimiter));
        }
    }
}

void flatten(const Node &node, InlineMarkdownRun style, QList<InlineMarkdownRun> &out)
{
    switch (node.kind) {
    case NodeKind::Text:
    case NodeKind::Code: {
        if (node.text.isEmpty())
            return;
        style.text = node.text;
        style.code = style.code || node.kind == NodeKind::Code;
        if (!out.isEmpty() && out.last().sameStyle(style))
            out.last().text += style.text;
        else
            out << style;
        return;
    }
    case NodeKind::Emphasis:
        style.emphasis = true;
        break;
    case NodeKind::Strong:
        style.strong = true;
        break;
    case NodeKind::Strike:
        style.strikethrough = true;
        break;
    case NodeKind::Link:
        style.link = node.url;
        break;
    }
    for (const Node &child : node.children)
        flatten(child, style, out);
}

} // namespace

std::optional<QList<InlineMarkdownRun>> InlineMarkdown::parse(const QString &s)
{
    std::vector<Item> items;
    QString text;
    auto flushText = [&] {
        if (!text.isEmpty()) {
            Item it;
            it.node = textNode(text);
            items.push_back(std::move(it));
            text.clear();
        }
    };
    static const QRegularExpression autolink(QStringLiteral("^<([A-Za-z][A-Za-z0-9+.\\-]{1,31}:[^\\s<>]*)>"));
    static const QRegularExpression emailAutolink(
        QStringLiteral("^<([A-Za-z0-9.!#$%&'*+/"
                       "=?^_`{|}~\\-]+@[A-Za-z0-9](?:[A-Za-z0-9\\-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9\\-"
                       "]{0,61}[A-Za-z0-9])?)*)>"));

    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\\' && i + 1 < n && isAsciiPunctuation(s[i + 1])) {
            text += s[i + 1];
            i += 2;
        } else if (c == u'&') {
            qsizetype j = i;
            const QString decoded = decodeEntity(s, j);
            if (decoded.isEmpty()) {
                text += c;
                ++i;
            } else {
                text += decoded;
                i = j;
            }
        } else if (c == u'`') {
            qsizetype run = i;
            while (run < n && s[run] == u'`')
                ++run;
            const qsizetype length = run - i;
            // Find a closing run of exactly the same length.
            qsizetype q = run;
            qsizetype closeAt = -1;
            while (q < n) {
                if (s[q] != u'`') {
                    ++q;
                    continue;
                }
                qsizetype e = q;
                while (e < n && s[e] == u'`')
                    ++e;
                if (e - q == length) {
                    closeAt = q;
                    break;
                }
                q = e;
            }
            if (closeAt < 0) {
                text += s.mid(i, length);
                i = run;
                continue;
            }
            QString content = s.mid(run, closeAt - run);
            content.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (content.size() >= 2 && content.front() == u' ' && content.back() == u' '
                && !content.trimmed().isEmpty())
                content = content.mid(1, content.size() - 2);
            flushText();
            Item it;
            it.node.kind = NodeKind::Code;
            it.node.text = content;
            items.push_back(std::move(it));
            i = closeAt + length;
        } else if (c == u'<') {
            const auto view = QStringView(s).mid(i);
            auto m = autolink.match(view);
            bool email = false;
            if (!m.hasMatch()) {
                m = emailAutolink.match(view);
                email = m.hasMatch();
            }
            if (!m.hasMatch()) {
                text += c;
                ++i;
                continue;
            }
            flushText();
            Item it;
            it.node.kind = NodeKind::Link;
            it.node.url = (email ? QStringLiteral("mailto:") : QString()) + m.captured(1);
            it.node.children.push_back(textNode(m.captured(1)));
            items.push_back(std::move(it));
            i += m.capturedLength();
        } else if (c == u'*' || c == u'_' || c == u'~') {
            qsizetype run = i;
            while (run < n && s[run] == c)
                ++run;
            const int count = int(run - i);
            const QChar before = i > 0 ? s[i - 1] : QChar(u' ');
            const QChar after = run < n ? s[run] : QChar(u' ');
            const bool leftFlanking
                = !after.isSpace() && (!isPunctuation(after) || before.isSpace() || isPunctuation(before));
            const bool rightFlanking
                = !before.isSpace() && (!isPunctuation(before) || after.isSpace() || isPunctuation(after));
            flushText();
            Item it;
            it.type = Item::Delimiter;
            it.delimiter = c;
            it.count = count;
            if (c == u'_') {
                it.canOpen = leftFlanking && (!rightFlanking || isPunctuation(before));
                it.canClose = rightFlanking && (!leftFlanking || isPunctuation(after));
            } else {
                it.canOpen = leftFlanking;
                it.canClose = rightFlanking;
            }
            if (c == u'~' && count > 2) {
                it.type = Item::Finished;
                it.node = textNode(QString(count, c));
            }
            items.push_back(std::move(it));
            i = run;
        } else if (c == u'[') {
            flushText();
            Item it;
            it.type = Item::Bracket;
            items.push_back(std::move(it));
            ++i;
        } else if (c == u']') {
            flushText();
            std::optional<size_t> bracket;
            for (size_t j = items.size(); j-- > 0;)
                if (items[j].type == Item::Bracket) {
                    bracket = j;
                    break;
                }
            QString destination;
            qsizetype end = -1;
            if (bracket && items[*bracket].active && i + 1 < n && s[i + 1] == u'(')
                end = parseInlineLinkTail(s, i + 2, destination);
            if (!bracket || end < 0) {
                if (bracket) {
                    items[*bracket].type = Item::Finished;
                    items[*bracket].node = textNode(QStringLiteral("["));
                }
                text += c;
                ++i;
                continue;
            }
            processEmphasis(items, *bracket + 1);
            Item link;
            link.node = collapse(items, *bracket + 1, items.size(), NodeKind::Link, destination);
            items.erase(items.begin() + qsizetype(*bracket));
            items.push_back(std::move(link));
            for (Item &earlier : items)
                if (earlier.type == Item::Bracket)
                    earlier.active = false;
            i = end;
        } else {
            text += c;
            ++i;
        }
    }
    flushText();
    for (Item &it : items)
        if (it.type == Item::Bracket) {
            it.type = Item::Finished;
            it.node = textNode(QStringLiteral("["));
        }
    processEmphasis(items, 0);

    QList<InlineMarkdownRun> runs;
    for (const Item &it : items)
        flatten(it.node, InlineMarkdownRun {}, runs);
    return runs;
}

} // namespace lirwen
