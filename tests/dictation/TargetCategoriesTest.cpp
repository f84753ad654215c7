#include "dictation/TargetCategories.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

struct CategoryCase {
    const char *name;
    AppContext context;
    bool email;
    bool work;
    bool casual;
};

void PrintTo(const CategoryCase &c, std::ostream *out)
{
    *out << c.name;
}

AppContext app(const QString &name, std::optional<QString> title = std::nullopt)
{
    return AppContext { "com.example.app", name, std::nullopt, std::nullopt, std::move(title) };
}

AppContext browser(const QString &url, std::optional<QString> title = std::nullopt)
{
    return AppContext { "com.google.Chrome", "Google Chrome", std::nullopt, url, std::move(title) };
}

class TargetCategoriesTest : public ::testing::TestWithParam<CategoryCase> { };

TEST_P(TargetCategoriesTest, ClassifiesByNameTitleAndHost)
{
    const CategoryCase &c = GetParam();
    EXPECT_EQ(TargetCategories::isEmailTarget(c.context), c.email);
    EXPECT_EQ(TargetCategories::isWorkMessagingTarget(c.context), c.work);
    EXPECT_EQ(TargetCategories::isCasualMessagingTarget(c.context), c.casual);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TargetCategoriesTest,
    ::testing::Values(CategoryCase { "Empty", AppContext {}, false, false, false },
        CategoryCase { "MailApp", app("Mail"), true, false, false },
        CategoryCase { "MailInsideAWordInCapitals", app("HEYMAILER"), true, false, false },
        CategoryCase { "Mimestream", app("Mimestream"), true, false, false },
        CategoryCase { "OutlookInTitle", browser("https://example.com/", "Inbox - Outlook"), true, false, false },
        CategoryCase { "GmailAddress", browser("https://mail.google.com/mail/u/0/#inbox"), true, false, false },
        CategoryCase {
            "GmailHostAsTheNormaliserSeesIt", browser("https://WWW.Mail.Google.COM./mail"), true, false, false },
        CategoryCase { "AddressThatDoesNotParse", browser("https://mail.google.com:imap/"), false, false, false },
        CategoryCase { "AddressWithoutHost", browser("file:///home/user/notes.txt"), false, false, false },
        CategoryCase { "OtherSite", browser("https://example.com/inbox"), false, false, false },
        CategoryCase { "SlackApp", app("Slack"), false, true, false },
        CategoryCase { "SlackInTitle", app("Firefox", "general | Acme - Slack"), false, true, false },
        CategoryCase { "SlackWebApp", browser("https://app.slack.com/client/T01"), false, true, false },
        CategoryCase { "SlackWorkspaceHost", browser("https://acme.slack.com/"), false, true, false },
        CategoryCase { "SlackDomainItselfIsNotTheApp", browser("https://slack.com/pricing"), false, false, false },
        CategoryCase { "LookalikeDomain", browser("https://notslack.com/"), false, false, false },
        CategoryCase { "WhatsAppApp", app("WhatsApp"), false, false, true },
        CategoryCase { "SignalApp", app("Signal"), false, false, true },
        CategoryCase { "MessagesApp", app("Messages"), false, false, true },
        CategoryCase { "DiscordInTitle", app("Vesktop", "#general | Discord"), false, false, true },
        CategoryCase { "WhatsAppWeb", browser("https://web.whatsapp.com/"), false, false, true },
        CategoryCase { "InstagramWithWww", browser("https://www.instagram.com/direct/inbox/"), false, false, true },
        CategoryCase { "InstagramSubdomainIsNotListed", browser("https://m.instagram.com/"), false, false, false },
        CategoryCase { "TelegramWeb", browser("https://web.telegram.org/a/"), false, false, true },
        CategoryCase { "DiscordSite", browser("https://discord.com/channels/1"), false, false, true },
        CategoryCase { "DiscordSubdomain", browser("https://ptb.discord.com/"), false, false, true },
        CategoryCase { "Threads", browser("https://threads.net/"), false, false, true },
        CategoryCase { "TikTok", browser("https://tiktok.com/messages"), false, false, true },
        CategoryCase { "MailClientTitleNamesSlack", app("Mail", "Invitation to join Slack"), true, true, false },
        CategoryCase { "WorkAndCasual", app("Slack", "Discord"), false, true, true }));

TEST(TargetCategoriesTest, EveryWebMailHostIsAnEmailTarget)
{
    ASSERT_EQ(TargetCategories::webMailHosts().size(), 8);
    for (const QString &host : TargetCategories::webMailHosts())
        EXPECT_TRUE(TargetCategories::isEmailTarget(browser("https://" + host + "/"))) << host.toStdString();
}

} // namespace
