#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace lirwen {

// The clipboard form of Lexical-based web editors ("application/x-lexical-editor"), read so
// that mention nodes survive a rewrite: each mention stands in the text as "@" + its text.
namespace LexicalClipboard {

struct Document {
    QString text;
    QString namespaceName; // the document's "namespace", written back unchanged
    QMap<QString, QJsonObject> tokens; // token → the mention node as read; never empty
    std::optional<QJsonObject> paragraphTemplate; // the first paragraph without "children"
};

// None for malformed JSON, unknown inline nodes, empty mentions, or no mention at all.
std::optional<Document> parse(const QString &json);
// None when a token is missing from the text (a mention was lost in the rewrite).
std::optional<QString> serialize(const QString &text, const QString &namespaceName,
    const QMap<QString, QJsonObject> &tokens, const std::optional<QJsonObject> &paragraphTemplate);

QJsonObject textNode(const QString &text);
QJsonArray inlineNodes(const QString &line, const QStringList &sortedTokens, const QMap<QString, QJsonObject> &tokens);

} // namespace LexicalClipboard

// Sorted by character count, longest first; equal lengths keep their order.
QStringList tokensLongestFirst(const QStringList &tokens);

} // namespace lirwen
