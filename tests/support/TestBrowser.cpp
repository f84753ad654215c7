#include "support/TestBrowser.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <cctype>
#include <unistd.h>

namespace lirwen::test {

namespace {

// Firefox's first start otherwise opens its welcome and privacy pages over ours and reaches out
// for updates, telemetry and safe-browsing lists.
constexpr char firefoxPreferences[] = R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("app.update.enabled", false);
user_pref("app.normandy.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("extensions.getAddons.cache.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.dns.disablePrefetch", true);
user_pref("network.prefetch-next", false);
user_pref("browser.newtabpage.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("startup.homepage_welcome_url", "");
user_pref("browser.tabs.warnOnClose", false);
user_pref("services.settings.server", "http://127.0.0.1:9/");
user_pref("browser.region.network.url", "");
user_pref("signon.rememberSignons", false);
user_pref("accessibility.force_disabled", 0);
)";

} // namespace

QList<TestBrowser> testBrowsers()
{
    return { { "chromium", QStringLiteral("chromium"), QStringLiteral("chromium") },
        { "firefox-esr", QStringLiteral("firefox-esr"), QStringLiteral("firefox") } };
}

void PrintTo(const TestBrowser &browser, std::ostream *out)
{
    *out << browser.name;
}

std::string testBrowserCaseName(const ::testing::TestParamInfo<TestBrowser> &info)
{
    std::string name = info.param.name;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

BrowserProgram::BrowserProgram(
    const TestBrowser &browser, const QString &profileFolder, const QString &url, const QString &display)
{
    if (!QDir().mkpath(profileFolder))
        return;
    QStringList arguments;
    QProcessEnvironment environment;
    if (browser.program == u"chromium") {
        // Its pages reach the accessibility bus only when asked for; its passwords stay out of
        // the test keyring. As root it cannot make its sandbox.
        arguments = { QStringLiteral("--force-renderer-accessibility"), QStringLiteral("--no-first-run"),
            QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"), QStringLiteral("--disable-gpu"), QStringLiteral("--password-store=basic"),
            QStringLiteral("--user-data-dir=") + profileFolder };
        if (geteuid() == 0)
            arguments << QStringLiteral("--no-sandbox");
    } else {
        writeFile(profileFolder + QStringLiteral("/user.js"), firefoxPreferences);
        arguments = { QStringLiteral("--no-remote"), QStringLiteral("--new-instance"), QStringLiteral("--profile"),
            profileFolder };
        environment.insert(QStringLiteral("MOZ_CRASHREPORTER_DISABLE"), QStringLiteral("1"));
    }
    m_program = std::make_unique<DesktopProgram>(browser.program, arguments << url, display, environment);
}

QByteArray signInPage()
{
    return R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Pelko sign-in</title></head>
<body><form>
<label>E-mail <input id="first" type="email" value="ada@example.org"></label>
<label>Password <input id="password" type="password" value="hunter" autofocus></label>
</form>
<script>
const password = document.getElementById('password');
password.focus();
password.setSelectionRange(6, 6);
</script>
</body></html>
)";
}

} // namespace lirwen::test
