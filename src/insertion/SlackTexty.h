#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

namespace lirwen {

// Slack's rich clipboard text ("slack/texty", a delta of insert operations), turned into
// Markdown for a rewrite and back. What Markdown cannot say (embeds, unknown attributes) stands
// in the Markdown as a token: its text, mapped to the operation it came from.
namespace SlackTexty {

struct Document {
    QString markdown;
    QMap<QString, QJsonObject> tokens;
};

// None for malformed input, and for a copy without any formatting or tokens (plain text).
std::optional<Document> parse(const QString &json);
// The "slack/texty" JSON and the plain text of a rewritten Markdown; none when the JSON cannot
// be written.
std::optional<std::pair<QString, QString>> serialize(const QString &markdown, const QMap<QString, QJsonObject> &tokens);

QString escapeMarkdown(const QString &text);
QString escapeLineStart(const QString &line);

} // namespace SlackTexty
} // namespace lirwen
