#include "MainWindowFixture.h"
#include "settings/SettingsPageViewModel.h"
#include "support/TestEnvironment.h"
#include "support/snapshot/SnapshotCatalog.h"
#include "ui/FeedbackSheetModel.h"
#include "ui/SidebarMenuViewModel.h"

#include <QJsonArray>

namespace lirwen::test {

namespace {

using Options = MainWindowFixture::Options;
using Then = std::function<void(MainWindowFixture &)>;

QJsonObject namesAnd(QJsonObject metadata = {})
{
    metadata.insert(QStringLiteral("first_name"), QStringLiteral("Ada"));
    metadata.insert(QStringLiteral("last_name"), QStringLiteral("Lovelace"));
    return metadata;
}

// `then` prepares the models before the view loads; `shown` runs once it is on screen.
SnapshotCase windowCase(const char *name, Options options, Then then = {}, Then shown = {})
{
    return { QString::fromLatin1(name), [options, then, shown](SnapshotCaseContext &context) {
                auto *fixture = new MainWindowFixture(context.clock, context.owner, options);
                if (then)
                    then(*fixture);
                StageScript *script = shown ? new StageScript([fixture, shown] { shown(*fixture); }, fixture) : nullptr;
                return fixture->properties(script);
            } };
}

void openAccount(MainWindowFixture &f)
{
    f.dashboard->presentSettings(QStringLiteral("Account"));
}

// A save the fake service never answers: the spinner stays.
void startStalledSave(MainWindowFixture &f)
{
    f.fake.stallNext(QStringLiteral("user"));
    f.accountPage()->setFirstNameDraft(QStringLiteral("Augusta Ada"));
    f.accountPage()->saveProfile();
}

void failSave(MainWindowFixture &f)
{
    f.fake.failNext(QStringLiteral("user"), 500, { { QStringLiteral("msg"), QStringLiteral("Database error") } });
    f.accountPage()->setFirstNameDraft(QStringLiteral("Augusta Ada"));
    f.accountPage()->saveProfile();
    waitUntil([&] { return !f.accountPage()->isSavingProfile(); });
}

const QString longAddress
    = QStringLiteral("augusta.ada.king.countess.of.lovelace.and.first.programmer.of.the.analytical."
                     "engine.of.charles.babbage.in.eighteen.forty.three.with.notes.a.to.g.on.the."
                     "bernoulli.numbers.and.the.poetical.science.of.operations.on.symbols.beyond."
                     "number.itself.as.she.wrote.in.her.translation.of.menabrea@example.com");

} // namespace

void registerMainWindowCases(SnapshotCatalog &catalog)
{
    const Options plain;
    Options signedOut;
    signedOut.signedIn = false;
    Options withNames;
    withNames.metadata = namesAnd();
    Options promoted;
    promoted.metadata = namesAnd({ { QStringLiteral("feature_flags"), QJsonArray { QStringLiteral("knowledge") } } });
    promoted.updateAvailable = true;
    Options required;
    required.updateRequired = true;
    Options longMail = withNames;
    longMail.email = longAddress;

    catalog.add({
        QStringLiteral("ui.mainWindow"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("MainWindowStage"),
        QSize(1060, 750),
        { Appearance::Light },
        {
            windowCase("home", plain),
            windowCase("history", plain, [](MainWindowFixture &f) { f.dashboard->select(QStringLiteral("history")); }),
            windowCase("sidebarPromoted", promoted),
            windowCase("dictionary", promoted,
                [](MainWindowFixture &f) { f.dashboard->select(QStringLiteral("dictionary")); }),
            windowCase(
                "knowledge", promoted, [](MainWindowFixture &f) { f.dashboard->select(QStringLiteral("knowledge")); }),
            windowCase("banner", required),
            windowCase("settingsGeneral", plain, [](MainWindowFixture &f) { f.dashboard->presentSettings(QString()); }),
            windowCase("settingsFullAccess", Options { true, { { QStringLiteral("full_access"), true } } },
                [](MainWindowFixture &f) { f.dashboard->presentSettings(QStringLiteral("Quick Fix")); }),
            windowCase("settingsDictation", plain,
                [](MainWindowFixture &f) { f.dashboard->presentSettings(QStringLiteral("Dictation")); }),
            windowCase("settingsSystem", plain,
                [](MainWindowFixture &f) { f.dashboard->presentSettings(QStringLiteral("System")); }),
            windowCase("accountSignedOut", signedOut, openAccount),
            windowCase("accountSignedIn", withNames, openAccount),
            windowCase("accountLongAddress", longMail, openAccount),
            windowCase("accountSaving", withNames, openAccount, startStalledSave),
            windowCase("accountSaveError", withNames, openAccount, failSave),
            windowCase("confirmSignOut", withNames, openAccount,
                [](MainWindowFixture &f) { f.accountPage()->setShowingSignOutConfirmation(true); }),
            windowCase("confirmDelete", withNames, openAccount,
                [](MainWindowFixture &f) { f.accountPage()->setShowingDeleteAccountConfirmation(true); }),
            windowCase("accountSheet", plain, [](MainWindowFixture &f) { f.dashboard->handleOpenAccountSheet(); }),
            windowCase("feedbackForm", plain, [](MainWindowFixture &f) { f.dashboard->sidebar()->openFeedback(); }),
            windowCase("feedbackHint", plain,
                [](MainWindowFixture &f) {
                    f.dashboard->sidebar()->openFeedback();
                    f.dashboard->feedbackSheet()->send();
                }),
            windowCase("feedbackThanks", plain,
                [](MainWindowFixture &f) {
                    f.dashboard->sidebar()->openFeedback();
                    f.dashboard->feedbackSheet()->setReason(QStringLiteral("The new sidebar is lovely."));
                    f.dashboard->feedbackSheet()->send();
                }),
        },
    });
    // The smallest window the dashboard asks for: the banner wraps, the callout too.
    catalog.add({
        QStringLiteral("ui.mainWindowNarrow"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("MainWindowStage"),
        QSize(700, 450),
        { Appearance::Light },
        {
            windowCase("banner", required),
            windowCase(
                "historyCallout", plain, [](MainWindowFixture &f) { f.dashboard->select(QStringLiteral("history")); }),
        },
    });
    // The notice cards and the small controls, at a page's width and in a narrow window.
    for (const auto &[name, size] : { std::pair { "ui.dashboardNotices", QSize(760, 300) },
             std::pair { "ui.dashboardNoticesNarrow", QSize(380, 360) } })
        catalog.add({
            QString::fromLatin1(name),
            QStringLiteral("Lirwen.Snapshots"),
            QStringLiteral("DashboardNoticesStage"),
            size,
            { Appearance::Light },
            { { QStringLiteral("cards"), [](SnapshotCaseContext &) { return QVariantMap {}; } } },
        });
}

} // namespace lirwen::test
