#include "insertion/LexicalClipboard.h"

#include "platform/UnicodeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace lirwen {

QStringList tokensLongestFirst(const QStringList &tokens)
{
    QList<QPair<qsizetype, QString>> sized;
    for (const QString &t : tokens)
        sized.append({ UnicodeText::graphemeCount(t), t });
    std::stable_sort(sized.begin(), sized.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList out;
    for (const auto &s : sized)
        out << s.second;
    return out;
}

namespace LexicalClipboard {

QJsonObject textNode(const QString &text)
{
    return QJsonObject { { QStringLiteral("detail"), 0 }, { QStringLiteral("format"), 0 },
        { QStringLiteral("mode"), QStringLiteral("normal") }, { QStringLiteral("style"), QString() },
        { QStringLiteral("text"), text }, { QStringLiteral("type"), QStringLiteral("text") },
        { QStringLiteral("version"), 1 } };
}

std::optional<Document> parse(const QString &json)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    const QJsonValue ns = root.value(QStringLiteral("namespace"));
    const QJsonValue nodes = root.value(QStringLiteral("nodes"));
    if (!ns.isString() || !nodes.isArray())
        return std::nullopt;

    // Group the top-level nodes into lines: a paragraph is a line of its children; runs of
    // other nodes between paragraphs form a line each.
    QList<QJsonArray> groups;
    std::optional<QJsonObject> paragraphTemplate;
    bool previousWasLoose = false;
    for (const QJsonValue &value : nodes.toArray()) {
        if (!value.isObject())
            return std::nullopt;
        QJsonObject node = value.toObject();
        if (node.value(QStringLiteral("type")) == QStringLiteral("paragraph")) {
            const QJsonValue children = node.value(QStringLiteral("children"));
            if (!children.isArray())
                return std::nullopt;
            for (const QJsonValue &child : children.toArray())
                if (!child.isObject())
                    return std::nullopt;
            if (!paragraphTemplate) {
                node.remove(QStringLiteral("children"));
                paragraphTemplate = node;
            }
            groups << children.toArray();
            previousWasLoose = false;
        } else {
            if (previousWasLoose)
                groups.last().append(node);
            else
                groups << QJsonArray { node };
            previousWasLoose = true;
        }
    }

    QMap<QString, QJsonObject> tokens;
    QStringList lines;
    for (const QJsonArray &group : std::as_const(groups)) {
        QString line;
        for (const QJsonValue &value : group) {
            const QJsonObject node = value.toObject();
            const QJsonValue type = node.value(QStringLiteral("type"));
            if (!type.isString())
                return std::nullopt;
            const QString kind = type.toString();
            const QJsonValue text = node.value(QStringLiteral("text"));
            if (kind == u"text") {
                if (!text.isString())
                    return std::nullopt;
                line += text.toString();
            } else if (kind == u"linebreak") {
                line += QLatin1Char('\n');
            } else if (kind == u"mention") {
                if (!text.isString() || text.toString().isEmpty())
                    return std::nullopt;
                const QString token = QLatin1Char('@') + text.toString();
                tokens.insert(token, node);
                line += token;
            } else {
                return std::nullopt;
            }
        }
        lines << line;
    }
    if (tokens.isEmpty())
        return std::nullopt;
    return Document { lines.join(QLatin1Char('\n')), ns.toString(), tokens, paragraphTemplate };
}

QJsonArray inlineNodes(const QString &line, const QStringList &sortedTokens, const QMap<QString, QJsonObject> &tokens)
{
    QStringList known;
    for (const QString &t : sortedTokens)
        if (tokens.contains(t))
            known << t;
    QJsonArray out;
    for (const auto &piece : UnicodeText::splitAtTokens(line, known))
        out.append(piece.isToken ? tokens.value(piece.text) : textNode(piece.text));
    return out;
}

std::optional<QString> serialize(const QString &text, const QString &namespaceName,
    const QMap<QString, QJsonObject> &tokens, const std::optional<QJsonObject> &paragraphTemplate)
{
    const QStringList sorted = tokensLongestFirst(tokens.keys());
    for (const QString &token : sorted)
        if (!UnicodeText::canonicallyContains(text, token))
            return std::nullopt;

    QJsonArray nodes;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonArray inlines = inlineNodes(lines[i], sorted, tokens);
        if (paragraphTemplate) {
            QJsonObject paragraph = *paragraphTemplate;
            paragraph.insert(QStringLiteral("children"), inlines);
            nodes.append(paragraph);
        } else {
            if (i > 0)
                nodes.append(QJsonObject {
                    { QStringLiteral("type"), QStringLiteral("linebreak") }, { QStringLiteral("version"), 1 } });
            for (const QJsonValue &node : inlines)
                nodes.append(node);
        }
    }
    const QJsonObject root { { QStringLiteral("namespace"), namespaceName }, { QStringLiteral("nodes"), nodes } };
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace LexicalClipboard
} // namespace lirwen
