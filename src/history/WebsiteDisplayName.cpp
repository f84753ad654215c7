#include "history/WebsiteDisplayName.h"

#include <QHash>
#include <optional>

namespace lirwen {

namespace {

// Trimmed, lower case, without one trailing "." and one leading "www."; none when empty.
std::optional<QString> normalizedSiteHost(const QString &host)
{
    QString text = host.trimmed().toLower();
    if (text.isEmpty())
        return std::nullopt;
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.startsWith(QLatin1String("www."))) {
        text.remove(0, 4);
        if (text.isEmpty())
            return std::nullopt;
    }
    return text;
}

const QHash<QString, QString> &siteNames()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("google.com"), QStringLiteral("Google") },
        { QStringLiteral("youtube.com"), QStringLiteral("YouTube") },
        { QStringLiteral("docs.google.com"), QStringLiteral("Google Docs") },
        { QStringLiteral("drive.google.com"), QStringLiteral("Google Drive") },
        { QStringLiteral("mail.google.com"), QStringLiteral("Gmail") },
        { QStringLiteral("calendar.google.com"), QStringLiteral("Google Calendar") },
        { QStringLiteral("gemini.google.com"), QStringLiteral("Gemini") },
        { QStringLiteral("notebooklm.google.com"), QStringLiteral("NotebookLM") },
        { QStringLiteral("chatgpt.com"), QStringLiteral("ChatGPT") },
        { QStringLiteral("grok.com"), QStringLiteral("Grok") },
        { QStringLiteral("perplexity.ai"), QStringLiteral("Perplexity") },
        { QStringLiteral("notion.so"), QStringLiteral("Notion") },
        { QStringLiteral("notion.com"), QStringLiteral("Notion") },
        { QStringLiteral("figma.com"), QStringLiteral("Figma") },
        { QStringLiteral("linear.app"), QStringLiteral("Linear") },
        { QStringLiteral("app.slack.com"), QStringLiteral("Slack") },
        { QStringLiteral("github.com"), QStringLiteral("GitHub") },
        { QStringLiteral("gitlab.com"), QStringLiteral("GitLab") },
        { QStringLiteral("stackoverflow.com"), QStringLiteral("Stack Overflow") },
        { QStringLiteral("medium.com"), QStringLiteral("Medium") },
        { QStringLiteral("x.com"), QStringLiteral("X") },
        { QStringLiteral("twitter.com"), QStringLiteral("X") },
        { QStringLiteral("linkedin.com"), QStringLiteral("LinkedIn") },
        { QStringLiteral("reddit.com"), QStringLiteral("Reddit") },
        { QStringLiteral("dropbox.com"), QStringLiteral("Dropbox") },
        { QStringLiteral("zoom.us"), QStringLiteral("Zoom") },
        { QStringLiteral("meet.google.com"), QStringLiteral("Google Meet") },
        { QStringLiteral("teams.microsoft.com"), QStringLiteral("Microsoft Teams") },
        { QStringLiteral("outlook.office.com"), QStringLiteral("Outlook") },
        { QStringLiteral("onedrive.live.com"), QStringLiteral("OneDrive") },
    };
    return table;
}

} // namespace

QString websiteDisplayName(const QString &host)
{
    const auto normalized = normalizedSiteHost(host);
    if (!normalized)
        return host;
    const auto it = siteNames().constFind(*normalized);
    return it == siteNames().constEnd() ? host : it.value();
}

} // namespace lirwen
