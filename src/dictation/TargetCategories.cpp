#include "dictation/TargetCategories.h"

#include "app/NormalizedHost.h"

#include <QUrl>

namespace lirwen {

namespace {

const QStringList emailApplicationWords = { "mail", "outlook", "spark", "mimestream", "superhuman" };
const QString workMessagingWord = QStringLiteral("slack");
const QStringList casualMessagingWords = { "whatsapp", "telegram", "signal", "discord", "messages", "instagram",
    "messenger", "snapchat", "threads", "beeper" };

const QString slackWebAppHost = QStringLiteral("app.slack.com");
const QString slackDomain = QStringLiteral("slack.com");
const QString discordDomain = QStringLiteral("discord.com");

bool containsAny(const std::optional<QString> &text, const QStringList &words)
{
    if (!text)
        return false;
    const QString lower = text->toLower();
    for (const QString &word : words) {
        if (lower.contains(word))
            return true;
    }
    return false;
}

// The application name, then the window title: whichever is present.
bool nameOrTitleContainsAny(const AppContext &context, const QStringList &words)
{
    return containsAny(context.appName, words) || containsAny(context.windowTitle, words);
}

bool isUnder(const QString &host, const QString &domain)
{
    return host.endsWith(QLatin1Char('.') + domain);
}

} // namespace

const QStringList &TargetCategories::webMailHosts()
{
    static const QStringList hosts = {
        "mail.google.com",
        "outlook.live.com",
        "outlook.office.com",
        "outlook.office365.com",
        "mail.yahoo.com",
        "mail.proton.me",
        "app.shortwave.com",
        "mail.superhuman.com",
    };
    return hosts;
}

std::optional<QString> TargetCategories::host(const AppContext &context)
{
    if (!context.browserURL)
        return std::nullopt;
    const QUrl url(*context.browserURL, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return normalizedHost(url.host());
}

bool TargetCategories::isEmailTarget(const AppContext &context)
{
    if (containsAny(context.appName, emailApplicationWords))
        return true;
    if (const auto contextHost = host(context); contextHost && webMailHosts().contains(*contextHost))
        return true;
    return containsAny(context.windowTitle, emailApplicationWords);
}

bool TargetCategories::isWorkMessagingTarget(const AppContext &context)
{
    if (nameOrTitleContainsAny(context, { workMessagingWord }))
        return true;
    const auto contextHost = host(context);
    return contextHost && (*contextHost == slackWebAppHost || isUnder(*contextHost, slackDomain));
}

bool TargetCategories::isCasualMessagingTarget(const AppContext &context)
{
    if (nameOrTitleContainsAny(context, casualMessagingWords))
        return true;
    const auto contextHost = host(context);
    return contextHost && isCasualMessagingHost(*contextHost);
}

bool TargetCategories::isCasualMessagingHost(const QString &host)
{
    return host == QLatin1String("web.whatsapp.com") || host == QLatin1String("instagram.com")
        || host == QLatin1String("messenger.com") || host == QLatin1String("web.telegram.org") || host == discordDomain
        || isUnder(host, discordDomain) || host == QLatin1String("threads.net") || host == QLatin1String("tiktok.com");
}

} // namespace lirwen
