#include "account/SignInFixture.h"
#include "app/CurrentUserEmailProviding.h"
#include "backend/AppVersionGate.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "settings/AccountSettingsViewModel.h"
#include "settings/SettingsPageViewModel.h"
#include "snapshots/MainWindowFixture.h"
#include "support/FakeBackend.h"
#include "support/FakeSoftwareUpdateChecking.h"
#include "support/RawValueRoundTrip.h"
#include "ui/DashboardViewModel.h"
#include "ui/FeaturePromotion.h"
#include "ui/FeedbackSheetModel.h"
#include "ui/SidebarMenuViewModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace lirwen {
using MainWindowEnums = ::testing::Types<FeaturePromotion, SettingsSection>;
INSTANTIATE_TYPED_TEST_SUITE_P(MainWindow, RawValueRoundTrip, MainWindowEnums);
} // namespace lirwen

namespace lirwen::test {

namespace {

using namespace std::chrono_literals;

const QString promotionKey = QStringLiteral("featurePromotion.acknowledged.promo.dictionary.2026-05");

// A user record with the given metadata, as the service would send it.
AuthUser userWith(QJsonObject metadata, std::optional<QString> email = QStringLiteral("ada@example.com"))
{
    AuthUser user;
    user.id = QUuid::createUuid();
    user.email = std::move(email);
    user.userMetadata = std::move(metadata);
    return user;
}

QJsonObject flags(std::initializer_list<const char *> names)
{
    QJsonArray array;
    for (const char *name : names)
        array.append(QString::fromLatin1(name));
    return { { QStringLiteral("feature_flags"), array } };
}

// The analytics e-mail of the signed-in user, as the application state answers it.
class ManagerEmail final : public CurrentUserEmailProviding {
public:
    explicit ManagerEmail(const AuthenticationManager &manager)
        : m_manager(manager)
    {
        ProductAnalytics::setCurrentUserEmailSource(this);
    }
    ~ManagerEmail() override { ProductAnalytics::setCurrentUserEmailSource(nullptr); }
    std::optional<QString> currentUserEmail() const override
    {
        const auto &user = m_manager.currentUser();
        return user ? user->email : std::nullopt;
    }

private:
    const AuthenticationManager &m_manager;
};

// The main window's models over the real manager of the fake service.
class MainWindowTest : public SignInFixture {
protected:
    // The pages, the version gate (no update required) and the updater are the main window
    // fixture's unless the test brings its own.
    DashboardViewModel &makeDashboard(AppVersionGate *gate = nullptr, SoftwareUpdateChecking *updater = nullptr)
    {
        if (!manager)
            launch();
        dashboard.reset();
        window = std::make_unique<MainWindowFixture>(clock, nullptr, MainWindowFixture::Options { .signedIn = false });
        dashboard = std::make_unique<DashboardViewModel>(DashboardViewModel::Services { *manager, notifications,
            promotions, clock, gate ? *gate : *window->gate, updater ? *updater : window->updater, window->pages });
        return *dashboard;
    }
    void setUser(QJsonObject metadata)
    {
        if (!manager)
            launch();
        manager->setCurrentUser(userWith(std::move(metadata)));
    }

    FeaturePromotionStore promotions { defaults };
    std::unique_ptr<MainWindowFixture> window;
    std::unique_ptr<DashboardViewModel> dashboard;
};

// MARK: feature promotions

TEST(FeaturePromotionStore, AFreshStoreShowsTheBadgeAndAcknowledgingWritesTrueOnce)
{
    UserDefaults defaults;
    FeaturePromotionStore store(defaults);
    EXPECT_TRUE(store.acknowledgedPromotions().isEmpty());
    EXPECT_TRUE(store.showsBadge(FeaturePromotion::DictionaryMay2026));
    QSignalSpy changed(&store, &FeaturePromotionStore::acknowledgedPromotionsChanged);
    QSignalSpy written(&defaults, &UserDefaults::valueChanged);
    store.acknowledger(FeaturePromotion::DictionaryMay2026)();
    store.acknowledge(FeaturePromotion::DictionaryMay2026);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(defaults.boolValue(promotionKey), true);
    EXPECT_FALSE(store.showsBadge(FeaturePromotion::DictionaryMay2026));
    EXPECT_EQ(store.acknowledgedList(), QStringList { QStringLiteral("promo.dictionary.2026-05") });
}

TEST(FeaturePromotionStore, OnlyAStoredTrueCountsAsAcknowledged)
{
    const QList<QVariant> stored { QVariant(false), QVariant(QStringLiteral("true")), QVariant(qint64(1)),
        QVariant(1.0), QVariant(QVariantList { true }) };
    for (const QVariant &value : stored) {
        UserDefaults defaults;
        defaults.set(promotionKey, value);
        EXPECT_TRUE(FeaturePromotionStore::loadAcknowledged(defaults).isEmpty()) << value.typeName();
    }
    UserDefaults defaults;
    defaults.set(promotionKey, true);
    EXPECT_EQ(FeaturePromotionStore::loadAcknowledged(defaults),
        QSet<QString> { QStringLiteral("promo.dictionary.2026-05") });
}

TEST(FeaturePromotionStore, AnAcknowledgementOutlivesAReopenedSettingsFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    {
        JsonFileUserDefaults defaults(path);
        FeaturePromotionStore store(defaults);
        store.acknowledge(FeaturePromotion::DictionaryMay2026);
        ASSERT_TRUE(defaults.sync());
    }
    JsonFileUserDefaults reopened(path);
    FeaturePromotionStore store(reopened);
    EXPECT_FALSE(store.showsBadge(FeaturePromotion::DictionaryMay2026));
    EXPECT_FALSE(fromRawValue<FeaturePromotion>(QStringLiteral("promo.dictionary.2026-06")));
}

// MARK: dashboard

struct NoticeCase {
    const char *name;
    QString notification;
    QVariantMap userInfo;
    bool cardShown;
    QString identity; // of the card when shown
    QString selection;
};

class DashboardNoticeTest : public MainWindowTest, public ::testing::WithParamInterface<NoticeCase> { };

TEST_P(DashboardNoticeTest, FallsBackQuietly)
{
    const NoticeCase &c = GetParam();
    DashboardViewModel &d = makeDashboard();
    notifications.post(c.notification, c.userInfo);
    EXPECT_EQ(d.showSettingsOverlay(), c.cardShown);
    if (c.cardShown) {
        EXPECT_EQ(d.settingsIdentity(), c.identity);
        ASSERT_TRUE(d.settingsPage());
        EXPECT_EQ(d.settingsPage()->selectedSectionName(), c.identity == "settings-default" ? "General" : c.identity);
    }
    EXPECT_EQ(d.selectionName(), c.selection);
}

const auto section = QStringLiteral("settingsSection");
const auto item = QStringLiteral("sidebarItem");

INSTANTIATE_TEST_SUITE_P(Cases, DashboardNoticeTest,
    ::testing::Values(NoticeCase { "openSettings", Notifications::openSettings, {}, true, "settings-default", "home" },
        NoticeCase { "atDictation", Notifications::openSettingsAtSection, { { section, QStringLiteral("Dictation") } },
            true, "Dictation", "home" },
        NoticeCase { "atUnknown", Notifications::openSettingsAtSection, { { section, QStringLiteral("Audio") } }, true,
            "General", "home" },
        NoticeCase { "atOtherCase", Notifications::openSettingsAtSection, { { section, QStringLiteral("quick fix") } },
            true, "General", "home" },
        NoticeCase { "atNumber", Notifications::openSettingsAtSection, { { section, 3 } }, true, "General", "home" },
        NoticeCase { "atList", Notifications::openSettingsAtSection,
            { { section, QStringList { QStringLiteral("Dictation") } } }, true, "General", "home" },
        NoticeCase { "atNothing", Notifications::openSettingsAtSection, {}, true, "General", "home" },
        NoticeCase { "selectHistory", Notifications::selectSidebarItem, { { item, QStringLiteral("history") } }, false,
            {}, "history" },
        NoticeCase { "selectSettings", Notifications::selectSidebarItem, { { item, QStringLiteral("settings") } },
            false, {}, "home" },
        NoticeCase { "selectCapital", Notifications::selectSidebarItem, { { item, QStringLiteral("History") } }, false,
            {}, "home" },
        NoticeCase { "selectNumber", Notifications::selectSidebarItem, { { item, 1 } }, false, {}, "home" },
        NoticeCase { "selectNothing", Notifications::selectSidebarItem, {}, false, {}, "home" },
        NoticeCase { "otherName", QStringLiteral("openSettingsNow"), {}, false, {}, "home" }),
    CaseName());

TEST_F(MainWindowTest, AFreshDashboardShowsHomeWithoutOverlayOrSheet)
{
    DashboardViewModel &d = makeDashboard();
    EXPECT_EQ(d.selection(), SidebarItem::Home);
    EXPECT_FALSE(d.showSettingsOverlay());
    EXPECT_FALSE(d.showAccountSheet());
    EXPECT_FALSE(d.isUpdateRequired());
    EXPECT_EQ(d.settingsPage(), nullptr);
}

TEST_F(MainWindowTest, ANewInitialSectionRebuildsTheCardAndTheSameOneKeepsIt)
{
    DashboardViewModel &d = makeDashboard();
    QSignalSpy rebuilt(&d, &DashboardViewModel::settingsPageChanged);
    notifications.post(Notifications::openSettingsAtSection, { { section, QStringLiteral("Dictation") } });
    d.settingsPage()->select(SettingsSection::Account);
    notifications.post(Notifications::openSettingsAtSection, { { section, QStringLiteral("Dictation") } });
    EXPECT_EQ(rebuilt.size(), 1) << "the same identity keeps the card and its selection";
    EXPECT_EQ(d.settingsPage()->selectedSection(), SettingsSection::Account);

    notifications.post(Notifications::openSettings);
    EXPECT_EQ(rebuilt.size(), 2);
    EXPECT_EQ(d.settingsIdentity(), QStringLiteral("settings-default"));
    EXPECT_EQ(d.settingsPage()->selectedSection(), SettingsSection::General);

    d.closeSettings();
    d.presentSettings(QString());
    EXPECT_EQ(rebuilt.size(), 3) << "a closed card opens afresh";
}

TEST_F(MainWindowTest, SelectingAPageLeavesTheCardAndTheAccountSheetClosesIt)
{
    DashboardViewModel &d = makeDashboard();
    d.presentSettings(QStringLiteral("System"));
    notifications.post(Notifications::selectSidebarItem, { { item, QStringLiteral("dictionary") } });
    EXPECT_EQ(d.selection(), SidebarItem::Dictionary);
    EXPECT_TRUE(d.showSettingsOverlay());

    notifications.post(Notifications::openAccountSheet);
    EXPECT_FALSE(d.showSettingsOverlay());
    EXPECT_TRUE(d.showAccountSheet());
    d.dismissAccountSheet();
    EXPECT_FALSE(d.showAccountSheet());
}

TEST_F(MainWindowTest, TheBannerFollowsTheVersionGateAndItsButtonAsksTheUpdater)
{
    FakeBackend backend;
    QNetworkAccessManager session;
    backend.setReply(QStringLiteral("/app/version-policy"),
        FakeReply::json({ { QStringLiteral("minimumVersion"), QStringLiteral("9.0") } }));
    AppVersionGate gate(
        AppAPIClient(APIHTTPClient(backend.baseURL(), &session, SystemClock::shared())), clock, QStringLiteral("1.0"));
    FakeSoftwareUpdateChecking updater;
    DashboardViewModel &d = makeDashboard(&gate, &updater);
    QSignalSpy banner(&d, &DashboardViewModel::isUpdateRequiredChanged);
    runTask(gate.fetchAndApplyPolicy());
    EXPECT_TRUE(d.isUpdateRequired());
    EXPECT_GE(banner.size(), 1);
    d.checkForUpdates();
    EXPECT_EQ(updater.checkCount, 1);

    backend.setReply(QStringLiteral("/app/version-policy"),
        FakeReply::json({ { QStringLiteral("minimumVersion"), QStringLiteral("0.5") } }));
    runTask(gate.fetchAndApplyPolicy());
    EXPECT_FALSE(d.isUpdateRequired());
}

// MARK: sidebar

TEST_F(MainWindowTest, SidebarRowsFollowTheKnowledgeFlag)
{
    setUser({});
    DashboardViewModel &d = makeDashboard();
    SidebarMenuViewModel &sidebar = *d.sidebar();
    const QStringList three { QStringLiteral("home"), QStringLiteral("history"), QStringLiteral("dictionary") };
    EXPECT_EQ(sidebar.visibleItems(), three);
    QSignalSpy rows(&sidebar, &SidebarMenuViewModel::visibleItemsChanged);
    setUser(flags({ "knowledge" }));
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(sidebar.visibleItems(), three + QStringList { QStringLiteral("knowledge") });
    setUser({ { QStringLiteral("full_access"), true } });
    EXPECT_EQ(rows.size(), 1) << "still granted";
    manager->setCurrentUser(std::nullopt);
    EXPECT_EQ(sidebar.visibleItems(), three);
}

TEST_F(MainWindowTest, OnlyTheDictionaryRowCarriesNewUntilItIsAcknowledged)
{
    DashboardViewModel &d = makeDashboard();
    SidebarMenuViewModel &sidebar = *d.sidebar();
    EXPECT_EQ(sidebar.badgedItems(), QStringList { QStringLiteral("dictionary") });
    EXPECT_EQ(sidebar.badge(QStringLiteral("dictionary")), QStringLiteral("New!"));
    EXPECT_EQ(sidebar.badge(QStringLiteral("home")), QString());
    QSignalSpy badges(&sidebar, &SidebarMenuViewModel::badgedItemsChanged);
    promotions.acknowledge(FeaturePromotion::DictionaryMay2026); // as the dictionary page does when shown
    EXPECT_EQ(badges.size(), 1);
    EXPECT_TRUE(sidebar.badgedItems().isEmpty());
    EXPECT_EQ(defaults.boolValue(promotionKey), true);
}

TEST_F(MainWindowTest, EachFeedbackClickSendsItsEventBeforeTheSheetOpens)
{
    DashboardViewModel &d = makeDashboard();
    FeedbackSheetModel &sheet = *d.feedbackSheet();
    QList<int> eventsWhenShown;
    QObject::connect(&sheet, &FeedbackSheetModel::shownChanged, &sheet, [&] {
        if (sheet.isShown())
            eventsWhenShown << int(analytics.events().size());
    });
    for (int click = 0; click < 2; ++click) {
        d.sidebar()->openFeedback();
        EXPECT_TRUE(sheet.isShown());
        sheet.cancel();
    }
    EXPECT_EQ(eventsWhenShown, (QList<int> { 1, 2 }));
    for (const auto &event : analytics.events()) {
        EXPECT_EQ(event.name, QStringLiteral("feedback_button_clicked"));
        EXPECT_FALSE(event.properties);
        EXPECT_FALSE(event.userProperties);
    }
}

// MARK: settings navigation

struct SectionCase {
    const char *name;
    std::optional<QJsonObject> metadata; // none: nobody signed in
    QStringList firstGroup;
};

class SettingsSectionsTest : public MainWindowTest, public ::testing::WithParamInterface<SectionCase> { };

TEST_P(SettingsSectionsTest, ListsTheAvailableSections)
{
    const SectionCase &c = GetParam();
    launch();
    if (c.metadata)
        setUser(*c.metadata);
    for (SettingsSection start : { SettingsSection::QuickFix, SettingsSection::Connectors }) {
        SettingsPageViewModel page(*manager, notifications, start);
        EXPECT_EQ(page.firstGroupNames(), c.firstGroup);
        EXPECT_EQ(page.accountGroupNames(), QStringList { QStringLiteral("Account") });
        page.validateSelectedSection();
        const bool listed = c.firstGroup.contains(rawValue(start));
        EXPECT_EQ(page.selectedSection(), listed ? start : SettingsSection::General);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsSectionsTest,
    ::testing::Values(SectionCase { "noUser", std::nullopt, { "General", "Dictation", "System" } },
        SectionCase { "noFlags", QJsonObject {}, { "General", "Dictation", "System" } },
        SectionCase { "quickFix", flags({ "quick_fix" }), { "General", "Dictation", "Quick Fix", "System" } },
        SectionCase { "assistant", flags({ "assistant_mode" }), { "General", "Dictation", "Connectors", "System" } },
        SectionCase { "fullAccess", QJsonObject { { QStringLiteral("full_access"), true } },
            { "General", "Dictation", "Quick Fix", "Connectors", "System" } },
        SectionCase { "fullAccessText", QJsonObject { { QStringLiteral("full_access"), QStringLiteral("true") } },
            { "General", "Dictation", "System" } }),
    CaseName());

TEST_F(MainWindowTest, AFlagWithdrawnWhileShownMovesTheSelectionToGeneral)
{
    setUser(flags({ "quick_fix", "assistant_mode" }));
    SettingsPageViewModel page(*manager, notifications, SettingsSection::QuickFix);
    QSignalSpy sections(&page, &SettingsPageViewModel::sectionsChanged);
    setUser(flags({ "quick_fix" }));
    EXPECT_EQ(sections.size(), 1);
    EXPECT_EQ(page.selectedSection(), SettingsSection::QuickFix) << "another flag went";
    setUser(flags({ "quick_fix", "todos" }));
    EXPECT_EQ(sections.size(), 1) << "neither of the two flags changed";
    setUser({});
    EXPECT_EQ(page.selectedSection(), SettingsSection::General);
    page.select(SettingsSection::System);
    setUser(flags({ "quick_fix" }));
    EXPECT_EQ(page.selectedSection(), SettingsSection::System) << "a granted flag keeps the selection";
    page.select(QStringLiteral("Quick fix"));
    EXPECT_EQ(page.selectedSection(), SettingsSection::System);
}

TEST_F(MainWindowTest, TheAccountPageLivesWhileItsSectionIsSelected)
{
    setUser({});
    SettingsPageViewModel page(*manager, notifications, SettingsSection::General);
    EXPECT_EQ(page.accountPage(), nullptr);
    page.select(SettingsSection::Account);
    QPointer<AccountSettingsViewModel> account = page.accountPage();
    ASSERT_TRUE(account);
    account->setFirstNameDraft(QStringLiteral("Draft"));
    page.select(SettingsSection::Dictation);
    EXPECT_FALSE(account);
    page.select(SettingsSection::Account);
    EXPECT_EQ(page.accountPage()->firstNameDraft(), QString()) << "built afresh";
}

// MARK: account page

struct NameCase {
    const char *name;
    QJsonObject metadata;
    QString first;
    QString last;
};

class ProfileNameTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(ProfileNameTest, ReadsTheStoredNames)
{
    const NameCase &c = GetParam();
    const auto name = AccountSettingsViewModel::storedProfileName(userWith(c.metadata));
    EXPECT_EQ(name.first, c.first);
    EXPECT_EQ(name.last, c.last);
}

const auto firstKey = QStringLiteral("first_name");
const auto lastKey = QStringLiteral("last_name");
const auto fullKey = QStringLiteral("full_name");

INSTANTIATE_TEST_SUITE_P(Cases, ProfileNameTest,
    ::testing::Values(NameCase { "none", {}, "", "" },
        NameCase { "firstWithBlanks", { { firstKey, "  Ada \n" }, { fullKey, "Other Person" } }, "Ada", "" },
        NameCase { "both", { { firstKey, "Ada" }, { lastKey, "Lovelace" } }, "Ada", "Lovelace" },
        NameCase { "lastOnly", { { lastKey, "Lovelace" } }, "", "Lovelace" },
        NameCase { "blankPartsOneWordFull", { { firstKey, "  " }, { lastKey, "" }, { fullKey, " Ada " } }, "Ada", "" },
        NameCase { "threeWordsRuns", { { fullKey, "  Ada \n\n Augusta\t  King  " } }, "Ada", "Augusta King" },
        NameCase { "numberFirst", { { firstKey, 42 }, { fullKey, "Ada King" } }, "Ada", "King" },
        NameCase { "arrayFull", { { fullKey, QJsonArray { "Ada" } } }, "", "" },
        NameCase { "blankFull", { { fullKey, " \n " } }, "", "" }),
    CaseName());

TEST(ProfileName, NoUserHasNoNames)
{
    EXPECT_EQ(AccountSettingsViewModel::storedProfileName(std::nullopt), AccountSettingsViewModel::ProfileName {});
}

class AccountPageTest : public MainWindowTest {
protected:
    AccountSettingsViewModel &openPage(QJsonObject metadata = { { QStringLiteral("first_name"), QStringLiteral("Ada") },
                                           { QStringLiteral("last_name"), QStringLiteral("King") } })
    {
        launch();
        signInAccount(QStringLiteral("ada@example.com"), metadata);
        page = std::make_unique<AccountSettingsViewModel>(*manager, notifications);
        page->appeared();
        return *page;
    }
    QList<QJsonObject> userUpdates() const
    {
        QList<QJsonObject> out;
        for (const auto &request : fake.requests(QStringLiteral("user")))
            if (request.method == "PUT")
                out << request.json().value(QStringLiteral("data")).toObject();
        return out;
    }
    std::unique_ptr<AccountSettingsViewModel> page;
};

TEST_F(AccountPageTest, DraftsStartFromTheRecordAndOnlyRealChangesEnableSave)
{
    AccountSettingsViewModel &p = openPage();
    EXPECT_TRUE(p.isSignedIn());
    EXPECT_EQ(p.firstNameDraft(), QStringLiteral("Ada"));
    EXPECT_EQ(p.lastNameDraft(), QStringLiteral("King"));
    EXPECT_EQ(p.emailText(), QStringLiteral("ada@example.com"));
    EXPECT_FALSE(p.hasProfileChanges());
    p.setFirstNameDraft(QStringLiteral("  Ada\n"));
    p.setLastNameDraft(QStringLiteral("King  "));
    EXPECT_FALSE(p.hasProfileChanges()) << "blanks at the ends only";
    p.setLastNameDraft(QStringLiteral("king"));
    EXPECT_TRUE(p.hasProfileChanges()) << "a change of case";
}

TEST_F(AccountPageTest, ASaveSendsTheNamesOnceAndTakesTheTrimmedNames)
{
    AccountSettingsViewModel &p = openPage();
    fake.clearRequests();
    p.setFirstNameDraft(QStringLiteral("  Augusta "));
    QSignalSpy saving(&p, &AccountSettingsViewModel::isSavingProfileChanged);
    p.saveProfile();
    p.saveProfile();
    EXPECT_TRUE(p.isSavingProfile());
    ASSERT_TRUE(waitUntil([&] { return !p.isSavingProfile(); }));
    const QList<QJsonObject> updates = userUpdates();
    ASSERT_EQ(updates.size(), 1) << "a double press sends one update";
    EXPECT_EQ(updates.first().value(QStringLiteral("first_name")), QStringLiteral("Augusta"));
    EXPECT_EQ(updates.first().value(QStringLiteral("full_name")), QStringLiteral("Augusta King"));
    EXPECT_EQ(updates.first().value(QStringLiteral("name")), QStringLiteral("Augusta King"));
    EXPECT_EQ(p.firstNameDraft(), QStringLiteral("Augusta"));
    EXPECT_FALSE(p.hasProfileChanges());
    EXPECT_EQ(p.profileSaveMessage(), std::nullopt);
    EXPECT_EQ(saving.size(), 2);
}

TEST_F(AccountPageTest, AFailedSaveShowsTheManagersTextAndKeepsTheDrafts)
{
    AccountSettingsViewModel &p = openPage();
    fake.failNext(QStringLiteral("user"), 500, { { QStringLiteral("msg"), QStringLiteral("Database error") } });
    p.setFirstNameDraft(QStringLiteral("Augusta"));
    p.saveProfile();
    ASSERT_TRUE(waitUntil([&] { return !p.isSavingProfile(); }));
    EXPECT_EQ(p.profileSaveMessage(), QStringLiteral("Failed to save profile: Database error"));
    EXPECT_EQ(p.firstNameDraft(), QStringLiteral("Augusta"));
    p.syncProfileDrafts();
    EXPECT_EQ(p.profileSaveMessage(), std::nullopt);
}

TEST_F(AccountPageTest, AFailureWhoseTextWasClearedShowsTheFallback)
{
    AccountSettingsViewModel &p = openPage();
    // Another account action clears the manager's text before the page reads it.
    QObject::connect(manager.get(), &AuthenticationManager::errorMessageChanged, manager.get(), [this] {
        if (manager->errorMessage())
            manager->setErrorMessage(std::nullopt);
    });
    fake.failNext(QStringLiteral("user"), 500, { { QStringLiteral("msg"), QStringLiteral("Database error") } });
    p.setFirstNameDraft(QStringLiteral("Augusta"));
    p.saveProfile();
    ASSERT_TRUE(waitUntil([&] { return !p.isSavingProfile(); }));
    EXPECT_EQ(p.profileSaveMessage(), QStringLiteral("Unable to save profile changes."));
}

TEST_F(AccountPageTest, AnOfflineServiceFailsTheSaveWithItsText)
{
    AccountSettingsViewModel &p = openPage();
    fake.stallNext(QStringLiteral("user"));
    p.setFirstNameDraft(QStringLiteral("Augusta"));
    p.saveProfile();
    // The client's time-out ends a request that never gets an answer.
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    clock.advance(requestLimit);
    ASSERT_TRUE(waitUntil([&] { return !p.isSavingProfile(); }));
    EXPECT_TRUE(p.profileSaveMessage().value_or(QString()).startsWith(QStringLiteral("Failed to save profile: ")));
    fake.releaseStalled();
}

TEST_F(AccountPageTest, ASaveStillRunningWhenThePageClosesEndsQuietly)
{
    AccountSettingsViewModel &p = openPage();
    fake.stallNext(QStringLiteral("user"));
    p.setFirstNameDraft(QStringLiteral("Augusta"));
    p.saveProfile();
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    page.reset();
    fake.releaseStalled();
    ASSERT_TRUE(waitUntil([&] {
        return manager->currentUser()->userMetadata.value(QStringLiteral("first_name")) == QStringLiteral("Augusta");
    }));
}

TEST_F(AccountPageTest, ANewUserReplacesTheDraftsAndAskForTheFocus)
{
    AccountSettingsViewModel &p = openPage();
    p.setFirstNameDraft(QStringLiteral("Unsaved"));
    QSignalSpy focus(&p, &AccountSettingsViewModel::focusResignRequested);
    manager->setCurrentUser(
        userWith({ { QStringLiteral("full_name"), QStringLiteral("Grace Brewster Hopper") } }, std::nullopt));
    EXPECT_EQ(p.firstNameDraft(), QStringLiteral("Grace"));
    EXPECT_EQ(p.lastNameDraft(), QStringLiteral("Brewster Hopper"));
    EXPECT_EQ(p.emailText(), QStringLiteral("-"));
    EXPECT_EQ(focus.size(), 0) << "on the next turn of the event loop";
    EXPECT_TRUE(focus.wait(1000));
}

TEST_F(AccountPageTest, SignOutEndsTheSessionAndAFailedOneShowsNothing)
{
    AccountSettingsViewModel &p = openPage();
    keychain.failNextRemovals(1);
    p.setShowingSignOutConfirmation(true);
    p.confirmSignOut();
    EXPECT_FALSE(p.showingSignOutConfirmation());
    ASSERT_TRUE(waitUntil([&] { return manager->errorMessage().has_value(); }));
    EXPECT_EQ(p.profileSaveMessage(), std::nullopt);

    launch();
    signInAccount(QStringLiteral("grace@example.com"));
    AccountSettingsViewModel second(*manager, notifications);
    second.confirmSignOut();
    ASSERT_TRUE(waitUntil([&] { return !second.isSignedIn(); }));
    EXPECT_EQ(second.emailText(), QStringLiteral("-"));
}

TEST_F(AccountPageTest, DeletionReachesTheBackendAndAFailedOneShowsNothing)
{
    AccountSettingsViewModel &p = openPage();
    fake.failNext(QStringLiteral("delete-account"), 500, { { QStringLiteral("error"), QStringLiteral("nope") } });
    p.confirmDeleteAccount();
    ASSERT_TRUE(waitUntil([&] { return manager->errorMessage().has_value(); }));
    EXPECT_TRUE(p.isSignedIn());
    EXPECT_EQ(p.profileSaveMessage(), std::nullopt);

    p.confirmDeleteAccount();
    ASSERT_TRUE(waitUntil([&] { return !p.isSignedIn(); }));
    EXPECT_EQ(fake.requests(QStringLiteral("delete-account")).size(), 2);
}

TEST_F(AccountPageTest, SignInPostsTheAccountSheetNotification)
{
    launch();
    AccountSettingsViewModel p(*manager, notifications);
    EXPECT_FALSE(p.isSignedIn());
    posted.clear();
    p.signIn();
    EXPECT_EQ(posted, QStringList { Notifications::openAccountSheet });
}

// MARK: feedback sheet

class FeedbackSheetTest : public MainWindowTest {
protected:
    FeedbackSheetModel sheet { clock,
        [](const QString &message, bool) { DashboardViewModel::submitFeedback(message); } };
};

TEST_F(FeedbackSheetTest, ABlankMessageShowsTheHintAndSendsNothing)
{
    sheet.open();
    for (const char *text : { "", "  \n\t " }) {
        sheet.setReason(QString::fromUtf8(text));
        sheet.send();
        EXPECT_TRUE(sheet.showsValidation());
        EXPECT_TRUE(sheet.isShown());
        sheet.setReason(QStringLiteral("x"));
        EXPECT_FALSE(sheet.showsValidation()) << "an edit hides the hint";
    }
    EXPECT_TRUE(analytics.events().isEmpty());
}

TEST_F(FeedbackSheetTest, TheMessageIsTrimmedAndCarriesTheSignedInAddress)
{
    launch();
    ManagerEmail email(*manager);
    const std::optional<QString> addresses[]
        = { QStringLiteral("ada@example.com"), std::nullopt, QStringLiteral("  ") };
    for (const auto &address : addresses) {
        manager->setCurrentUser(userWith({}, address));
        sheet.open();
        sheet.setReason(QStringLiteral("\n  It crashed.\n\nTwice.  \n"));
        sheet.send();
        EXPECT_TRUE(sheet.isSent());
    }
    const auto events = analytics.events();
    ASSERT_EQ(events.size(), 3);
    for (const auto &event : events) {
        EXPECT_EQ(event.name, QStringLiteral("feedback_submitted"));
        EXPECT_EQ(event.properties->value(QStringLiteral("message")), QStringLiteral("It crashed.\n\nTwice."));
    }
    EXPECT_EQ(events[0].properties->value(QStringLiteral("email")), QStringLiteral("ada@example.com"));
    EXPECT_EQ(events[0].userProperties->value(QStringLiteral("$email")), QStringLiteral("ada@example.com"));
    EXPECT_FALSE(events[1].properties->contains(QStringLiteral("email")));
    EXPECT_FALSE(events[2].properties->contains(QStringLiteral("email")));
}

TEST_F(FeedbackSheetTest, TheThankYouClosesTheSheetAfterOneAndAHalfSeconds)
{
    sheet.open();
    sheet.setReason(QStringLiteral("Nice"));
    sheet.send();
    EXPECT_TRUE(sheet.isSent());
    clock.advance(1499ms);
    EXPECT_TRUE(sheet.isShown());
    clock.advance(1ms);
    EXPECT_FALSE(sheet.isShown());
}

// The close belongs to the showing it was meant for.
TEST_F(FeedbackSheetTest, AnEarlierCloseCancelsTheTimerAndNeverShutsALaterSheet)
{
    sheet.open();
    sheet.setReason(QStringLiteral("Nice"));
    sheet.send();
    clock.advance(500ms);
    sheet.cancel();
    sheet.open();
    EXPECT_FALSE(sheet.isSent());
    EXPECT_EQ(sheet.reason(), QString()) << "each showing starts empty";
    clock.advance(2000ms);
    EXPECT_TRUE(sheet.isShown());

    sheet.cancel();
    EXPECT_FALSE(sheet.isShown());
    sheet.send();
    EXPECT_TRUE(analytics.events().size() == 1) << "a closed sheet sends nothing";
}

} // namespace

} // namespace lirwen::test
