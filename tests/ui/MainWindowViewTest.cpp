#include "../snapshots/MainWindowFixture.h"
#include "settings/SettingsPageViewModel.h"
#include "support/TestEnvironment.h"
#include "support/snapshot/ImageChecks.h"
#include "support/snapshot/ViewSnapshot.h"
#include "ui/DictationRowState.h"
#include "ui/FeedbackSheetModel.h"
#include "ui/SidebarMenuViewModel.h"

#include <QAccessible>
#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <functional>

namespace lirwen::test {

namespace {

// The dashboard in a 1060 × 750 light window over the fixture's models.
class MainWindowViewTest : public ::testing::Test {
protected:
    void open(MainWindowFixture::Options options = {})
    {
        if (options.metadata.isEmpty())
            options.metadata = { { QStringLiteral("first_name"), QStringLiteral("Ada") },
                { QStringLiteral("last_name"), QStringLiteral("Lovelace") } };
        fixture = new MainWindowFixture(view.clock(), view.owner(), options);
        ASSERT_TRUE(
            view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("MainWindowStage"), fixture->properties()))
            << view.problemText().toStdString();
        view.window()->requestActivate();
        view.advance(16);
    }
    void key(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(view.window(), key);
        view.advance(16);
    }
    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(view.window(), c.toLatin1());
    }
    // Tabs until the named item has the focus; false after a whole round without it.
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 150; ++i) {
            QQuickItem *item = view.item(name);
            if (item && item->hasActiveFocus())
                return true;
            key(Qt::Key_Tab);
        }
        return false;
    }
    QColor fill(const QString &name) const { return view.item(name)->property("color").value<QColor>(); }
    // The cards shown under the named item, top to bottom.
    QList<QQuickItem *> shownCards(const QString &scope) const
    {
        QList<QQuickItem *> cards;
        visit(view.item(scope), [&](QQuickItem *item) {
            if (item->objectName() == u"dictationCard")
                cards << item;
        });
        std::sort(cards.begin(), cards.end(),
            [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return cards;
    }
    // What each shown card reads: its dictated text or the message standing in for it.
    QStringList shownRowTexts(const QString &scope) const
    {
        QStringList texts;
        for (QQuickItem *card : shownCards(scope)) {
            QString text;
            visit(card, [&](QQuickItem *item) {
                const QString name = item->objectName();
                if (name == u"dictationText" || name == u"styledText")
                    text += item->property("text").toString();
                else if (name == u"messageLine" || name == u"progressLine")
                    for (QQuickItem *part : item->childItems())
                        if (part->isVisible())
                            text += part->property("text").toString();
            });
            texts << text.trimmed();
        }
        return texts;
    }
    // The visible items under `item`, itself included.
    static void visit(QQuickItem *item, const std::function<void(QQuickItem *)> &each)
    {
        if (!item || !item->isVisible())
            return;
        each(item);
        for (QQuickItem *child : item->childItems())
            visit(child, each);
    }
    static QQuickItem *named(QQuickItem *scope, const QString &name)
    {
        QQuickItem *found = nullptr;
        visit(scope, [&](QQuickItem *item) {
            if (!found && item->objectName() == name)
                found = item;
        });
        return found;
    }
    // "role:name" of every named element of the window's accessibility tree, in tree order.
    QStringList accessibleTree()
    {
        QStringList out;
        const std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *node, int depth) {
            if (!node || depth > 60)
                return;
            const QString name = node->text(QAccessible::Name);
            if (!name.isEmpty())
                out << QString::number(int(node->role()), 16) + QLatin1Char(':') + name;
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        walk(QAccessible::queryAccessibleInterface(view.window()), 0);
        return out;
    }
    void expectCaretInSight(const QString &fieldName, const QString &scrollerName)
    {
        EXPECT_TRUE(caretInSight(view.item(fieldName), view.item(scrollerName)));
    }
    static QString entry(QAccessible::Role role, const QString &name)
    {
        return QString::number(int(role), 16) + QLatin1Char(':') + name;
    }
    static QPointF centreOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }
    DictationItem dictation(const QString &text, int secondsAgo)
    {
        DictationItem item;
        item.id = QUuid::createUuid();
        item.enhancedText = text;
        item.originalText = text;
        item.timestamp = view.clock().now().addSecs(-secondsAgo);
        item.sourceAppBundleId = QStringLiteral("slack");
        return item;
    }
    DashboardViewModel &dashboard() { return *fixture->dashboard; }

    ViewSnapshot view { ViewSnapshot::Options { QSize(1060, 750) } };
    MainWindowFixture *fixture = nullptr;
};

TEST_F(MainWindowViewTest, AFreshWindowShowsHomeSelectedWithTheSidebarAndPaneSizes)
{
    open();
    EXPECT_TRUE(view.item(QStringLiteral("homePage")));
    EXPECT_FALSE(view.item(QStringLiteral("settingsCard")));
    EXPECT_EQ(view.geometry(QStringLiteral("sidebar")).width(), 240);
    EXPECT_EQ(view.geometry(QStringLiteral("rightPane")), QRectF(240, 8, 1060 - 240 - 8, 750 - 16));
    EXPECT_EQ(fill(QStringLiteral("rightPaneBorder")).isValid(), true);
    const QImage image = view.grab();
    EXPECT_TRUE(colorAt(image, QPoint(5, 400), QColor(0xf5, 0xf5, 0xf5)));
    QQuickItem *home = view.item(QStringLiteral("sidebarRow-home"));
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->property("isSelected").toBool());
    EXPECT_TRUE(view.item(QStringLiteral("newBadge"))) << "the dictionary promotion is running";
    EXPECT_FALSE(view.item(QStringLiteral("sidebarUpdate"))->isVisible()) << "no update found";
    EXPECT_FALSE(view.item(QStringLiteral("sidebarRow-knowledge")));
}

// A start makes the model of the page it opens on alone; each other page's model comes with its
// first visit and is the same one at the next.
TEST_F(MainWindowViewTest, EachPageModelIsMadeOnTheFirstVisitOfItsPage)
{
    open();
    EXPECT_EQ(fixture->pagesAskedFor, QStringList { QStringLiteral("home") });
    const struct {
        const char *item;
        QStringList made;
    } visits[] = {
        { "history",
            { QStringLiteral("historyList"), QStringLiteral("historyStats"), QStringLiteral("historyCalendar") } },
        { "dictionary", { QStringLiteral("dictionary"), QStringLiteral("dictionaryFileChooser") } },
        { "home", {} },
        { "history", {} },
    };
    for (const auto &visit : visits) {
        SCOPED_TRACE(visit.item);
        const QStringList before = fixture->pagesAskedFor;
        dashboard().select(QString::fromLatin1(visit.item));
        view.advance(100);
        QStringList made = fixture->pagesAskedFor.mid(before.size());
        made.sort();
        QStringList expected = visit.made;
        expected.sort();
        EXPECT_EQ(made, expected);
    }
    // The settings card: the General section and the makers of the other sections.
    dashboard().presentSettings(QStringLiteral("General"));
    view.advance(600);
    EXPECT_TRUE(fixture->pagesAskedFor.contains(QStringLiteral("generalSettings")));
    EXPECT_TRUE(fixture->pagesAskedFor.contains(QStringLiteral("settingsPages")));
    EXPECT_EQ(fixture->pagesAskedFor.count(QStringLiteral("home")), 1);
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

TEST_F(MainWindowViewTest, TabToSettingsAndReturnOpensTheCardAtGeneralAndEscapeClosesIt)
{
    open();
    ASSERT_TRUE(tabTo(QStringLiteral("sidebarSettings")));
    key(Qt::Key_Return);
    ASSERT_TRUE(view.item(QStringLiteral("settingsCard")));
    view.advance(600);
    EXPECT_EQ(view.geometry(QStringLiteral("settingsCard")), QRectF((1060 - 780) / 2, (750 - 620) / 2, 780, 620));
    EXPECT_EQ(dashboard().settingsPage()->selectedSection(), SettingsSection::General);
    EXPECT_TRUE(view.item(QStringLiteral("settingsRow-General"))->property("isSelected").toBool());
    EXPECT_TRUE(view.item(QStringLiteral("generalSettingsPage")));
    EXPECT_EQ(fill(QStringLiteral("settingsBackdrop")), QColor::fromRgbF(0, 0, 0, 0.3));
    EXPECT_FALSE(view.item(QStringLiteral("settingsRow-Quick Fix"))) << "no flags";
    key(Qt::Key_Escape);
    EXPECT_FALSE(dashboard().showSettingsOverlay());
    EXPECT_FALSE(view.item(QStringLiteral("settingsCard")));
}

// Opened from elsewhere (the tray's "Settings…"), the card takes the keyboard all the same.
TEST_F(MainWindowViewTest, EscapeClosesTheCardOpenedFromOutsideAndTabReturnsToTheSidebar)
{
    open();
    ASSERT_TRUE(tabTo(QStringLiteral("sidebarRow-history")));
    dashboard().presentSettings(QString());
    view.advance(600);
    ASSERT_TRUE(view.item(QStringLiteral("settingsCard")));
    QQuickItem *focused = view.window()->activeFocusItem();
    ASSERT_TRUE(focused);
    QQuickItem *card = view.item(QStringLiteral("settingsCard"));
    EXPECT_TRUE(focused == card || card->isAncestorOf(focused)) << focused->objectName().toStdString();
    key(Qt::Key_Escape);
    EXPECT_FALSE(dashboard().showSettingsOverlay());
    EXPECT_TRUE(view.item(QStringLiteral("sidebarRow-history"))->hasActiveFocus()) << "back where the keyboard was";

    ASSERT_TRUE(tabTo(QStringLiteral("sidebarSettings")));
    key(Qt::Key_Space);
    view.advance(600);
    ASSERT_TRUE(view.item(QStringLiteral("settingsCard")));
    key(Qt::Key_Escape);
    EXPECT_TRUE(view.item(QStringLiteral("sidebarSettings"))->hasActiveFocus()) << "back on what opened it";
}

// Return in the language search ticks its single match and the list of ticks stays open for
// the next, until Escape gives the keyboard back to its button; the microphone, a single
// choice, closes on it.
TEST_F(MainWindowViewTest, TheLanguagePopoverStaysOpenForMoreTicksAndTheMicrophoneOneClosesOnAChoice)
{
    open();
    dashboard().presentSettings(QStringLiteral("Dictation"));
    view.advance(600);
    QQuickItem *languages = view.item(QStringLiteral("languagesButton"));
    ASSERT_TRUE(languages);
    const QString before = languages->property("text").toString();
    ASSERT_TRUE(tabTo(QStringLiteral("languagesButton")));
    key(Qt::Key_Space);
    view.advance(300);
    QQuickItem *search = view.item(QStringLiteral("languageSearch"));
    ASSERT_TRUE(search && search->isVisible());
    ASSERT_TRUE(search->hasActiveFocus());
    type(QStringLiteral("ukrain"));
    view.advance(50);
    key(Qt::Key_Return);
    view.advance(300);
    const QString one = languages->property("text").toString();
    EXPECT_NE(one, before);
    EXPECT_TRUE(search->isVisible()) << "a tick leaves the list open";
    key(Qt::Key_Backspace, 6);
    type(QStringLiteral("finn"));
    view.advance(50);
    key(Qt::Key_Return);
    view.advance(300);
    EXPECT_TRUE(search->isVisible());
    EXPECT_NE(languages->property("text").toString(), one) << "the second tick counted too";
    key(Qt::Key_Escape);
    view.advance(300);
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(languages->hasActiveFocus());

    ASSERT_TRUE(tabTo(QStringLiteral("microphoneButton")));
    key(Qt::Key_Space);
    view.advance(300);
    QQuickItem *marked = view.window()->activeFocusItem();
    ASSERT_TRUE(marked && marked->property("selected").toBool()) << "the keyboard starts on the marked row";
    key(Qt::Key_Space);
    view.advance(300);
    EXPECT_FALSE(marked->isVisible());
    EXPECT_TRUE(view.item(QStringLiteral("microphoneButton"))->hasActiveFocus());
}

// The history's filter and sort are reached by Tab, open with Space and close after a choice,
// the keyboard back on the pill.
TEST_F(MainWindowViewTest, TheHistoryMenusOpenByKeysAndCloseAfterAChoice)
{
    open();
    dashboard().select(QStringLiteral("history"));
    view.advance(100);
    ASSERT_TRUE(tabTo(QStringLiteral("searchInput")));
    if (const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR"); !folder.isEmpty())
        view.grab().save(folder + QStringLiteral("/History-search-focused.png"));
    for (const char *name : { "sortMenu", "filterMenu" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(tabTo(QString::fromLatin1(name)));
        QQuickItem *pill = view.item(QString::fromLatin1(name));
        auto *menu = pill->property("menu").value<QObject *>();
        ASSERT_TRUE(menu);
        if (const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR"); !folder.isEmpty())
            view.grab().save(folder + QStringLiteral("/History-%1-focused.png").arg(QString::fromLatin1(name)));
        key(Qt::Key_Space);
        view.advance(300);
        ASSERT_TRUE(menu->property("opened").toBool());
        const QString label = pill->property("label").toString();
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        view.advance(300);
        EXPECT_FALSE(menu->property("visible").toBool());
        EXPECT_TRUE(pill->hasActiveFocus());
        if (QByteArray(name) == "sortMenu") {
            EXPECT_NE(pill->property("label").toString(), label) << "the second entry was chosen";
        }
    }
}

// A history row is worked by keys alone: its switch and actions are on the accessibility tree
// before any hover, Tab reaches them in the row's order and shows them, the feedback sheet
// gives the keyboard back to its button, Tab goes on into the next row, and Delete from the
// more menu hands the keyboard to the row that takes its place.
TEST_F(MainWindowViewTest, AHistoryRowIsWorkedByKeysAlone)
{
    open();
    dashboard().select(QStringLiteral("history"));
    view.advance(100);
    const QStringList tree = accessibleTree();
    for (const QString &name : { QStringLiteral("Copy dictation"), QStringLiteral("Send feedback on dictation") })
        EXPECT_TRUE(tree.contains(entry(QAccessible::Button, name))) << name.toStdString();
    EXPECT_TRUE(tree.contains(entry(QAccessible::ButtonMenu, QStringLiteral("More options for dictation"))));
    EXPECT_TRUE(tree.contains(entry(QAccessible::RadioButton, QStringLiteral("Original"))));

    QList<QQuickItem *> cards = shownCards(QStringLiteral("historyPage"));
    ASSERT_GE(cards.size(), 3);
    QQuickItem *card = cards.first();
    auto *row = card->property("row").value<DictationRowState *>();
    ASSERT_TRUE(row);
    const QUuid deleted = row->viewModel()->item().id;
    const QString deletedText = row->viewModel()->item().enhancedText;
    QQuickItem *buttons = named(card, QStringLiteral("actionButtons"));
    ASSERT_TRUE(buttons);
    EXPECT_EQ(buttons->opacity(), 0.0);
    const auto tabToIn = [&](QQuickItem *scope, const QString &name) {
        for (int i = 0; i < 40; ++i) {
            if (QQuickItem *item = named(scope, name); item && item->hasActiveFocus())
                return true;
            key(Qt::Key_Tab);
        }
        return false;
    };

    ASSERT_TRUE(tabToIn(card, QStringLiteral("segmentOriginal")));
    view.advance(300);
    EXPECT_EQ(buttons->opacity(), 1.0) << "shown while the keyboard is in the row";
    key(Qt::Key_Space);
    EXPECT_EQ(row->displayMode(), DictationDisplayMode::Original);
    ASSERT_TRUE(tabToIn(card, QStringLiteral("copyButton")));
    key(Qt::Key_Space);
    EXPECT_TRUE(row->didCopy());
    if (const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR"); !folder.isEmpty())
        view.grab().save(folder + QStringLiteral("/History-row-focused.png"));

    key(Qt::Key_Tab);
    QQuickItem *feedbackButton = named(card, QStringLiteral("feedbackButton"));
    ASSERT_TRUE(feedbackButton->hasActiveFocus());
    key(Qt::Key_Return);
    view.advance(300);
    ASSERT_TRUE(row->feedback()->isShown());
    EXPECT_TRUE(view.item(QStringLiteral("feedbackField"))->hasActiveFocus());
    key(Qt::Key_Escape);
    view.advance(300);
    EXPECT_FALSE(row->feedback()->isShown());
    EXPECT_TRUE(feedbackButton->hasActiveFocus()) << "the keyboard is back on the button that opened the sheet";

    // Past the last action Tab goes into the next row, and Shift+Tab back.
    key(Qt::Key_Tab, 2);
    EXPECT_TRUE(named(cards.at(1), QStringLiteral("segmentFormatted"))->hasActiveFocus());
    QTest::keyClick(view.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    view.advance(16);
    QQuickItem *more = named(card, QStringLiteral("moreButton"));
    ASSERT_TRUE(more->hasActiveFocus());

    key(Qt::Key_Space);
    view.advance(300);
    for (int i = 0; i < 4; ++i) {
        QQuickItem *now = view.window()->activeFocusItem();
        if (now && now->property("text").toString() == u"Delete")
            break;
        key(Qt::Key_Down);
    }
    ASSERT_EQ(view.window()->activeFocusItem()->property("text").toString(), QStringLiteral("Delete"));
    key(Qt::Key_Return);
    const auto stillThere = [&] {
        return std::any_of(fixture->history.items().begin(), fixture->history.items().end(),
            [&](const DictationItem &item) { return item.id == deleted; });
    };
    // The store removes it on its own thread.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        view.advance(16);
        return !stillThere();
    }));
    view.advance(100);
    cards = shownCards(QStringLiteral("historyPage"));
    ASSERT_FALSE(cards.isEmpty());
    for (QQuickItem *shown : cards) {
        const QString name = QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name);
        EXPECT_NE(name, deletedText) << "a card of the deleted row is still shown";
    }
    EXPECT_TRUE(named(cards.first(), QStringLiteral("segmentFormatted"))->hasActiveFocus())
        << "the keyboard goes to the row in the deleted one's place";
    EXPECT_TRUE(view.ok()) << "the deleted row's card read its row to the end: " << view.problemText().toStdString();
}

// The rows line up with the search row above them.
TEST_F(MainWindowViewTest, HistoryRowsAreAsWideAsTheSearchRow)
{
    open();
    dashboard().select(QStringLiteral("history"));
    view.advance(100);
    QQuickItem *search = view.item(QStringLiteral("searchBox"));
    QQuickItem *last = view.item(QStringLiteral("statisticsButton")); // the row's last control
    ASSERT_TRUE(search && last);
    const QList<QQuickItem *> cards = shownCards(QStringLiteral("historyPage"));
    ASSERT_FALSE(cards.isEmpty());
    const QRectF card = cards.first()->mapRectToScene(QRectF(0, 0, cards.first()->width(), 1));
    EXPECT_EQ(card.left(), search->mapToScene({}).x());
    EXPECT_EQ(card.right(), last->mapToScene(QPointF(last->width(), 0)).x());
}

// The Dictation page's heading stays whole above its sections while they scroll.
TEST_F(MainWindowViewTest, TheDictationHeadingStaysWhileThePageScrolls)
{
    open();
    dashboard().presentSettings(QStringLiteral("Dictation"));
    view.advance(600);
    QQuickItem *title = nullptr;
    visit(view.item(QStringLiteral("settingsCard")), [&](QQuickItem *item) {
        if (item->objectName() == u"pageTitle" && item->property("text").toString() == u"Dictation")
            title = item;
    });
    ASSERT_TRUE(title);
    QQuickItem *sections = view.item(QStringLiteral("dictationSections"));
    ASSERT_TRUE(sections);
    auto *scroller = sections->parentItem();
    while (scroller && !scroller->inherits("QQuickFlickable"))
        scroller = scroller->parentItem();
    ASSERT_TRUE(scroller);
    const double overflow = scroller->property("contentHeight").toDouble() - scroller->height();
    ASSERT_GT(overflow, 0) << "the sections are taller than the card";
    const QRectF before = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
    scroller->setProperty("contentY", overflow);
    view.advance(300);
    EXPECT_EQ(title->mapRectToScene(QRectF(0, 0, title->width(), title->height())), before);
    EXPECT_GE(scroller->mapToScene({}).y(), before.bottom()) << "the sections scroll below the heading";
    if (const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR"); !folder.isEmpty())
        view.grab().save(folder + QStringLiteral("/Settings-dictation-scrolled.png"));
}

TEST_F(MainWindowViewTest, AClickOnTheBackdropClosesTheCardAtOnce)
{
    open();
    view.click(QStringLiteral("sidebarSettings"));
    view.advance(600);
    ASSERT_TRUE(view.item(QStringLiteral("settingsCard")));
    view.click(QPointF(40, 700));
    EXPECT_FALSE(view.item(QStringLiteral("settingsCard"))) << "no fade";
    EXPECT_FALSE(dashboard().showSettingsOverlay());
}

TEST_F(MainWindowViewTest, OnlyQuickFixCarriesBetaAndRowsSwitchTheDetail)
{
    open({ true, { { QStringLiteral("full_access"), true } } });
    dashboard().presentSettings(QString());
    view.advance(600);
    for (const char *name : { "General", "Dictation", "Quick Fix", "Connectors", "System", "Account" })
        EXPECT_TRUE(view.item(QStringLiteral("settingsRow-") + QString::fromLatin1(name))) << name;
    QList<QQuickItem *> badges;
    for (QQuickItem *item : view.namedItems())
        if (item->objectName() == QLatin1String("betaBadge"))
            badges << item;
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(fill(QStringLiteral("betaBadge")), QColor(0xe0, 0xeb, 0xff));
    const QRectF connectors = view.geometry(QStringLiteral("settingsRow-Connectors"));
    EXPECT_LT(connectors.y(), view.geometry(QStringLiteral("settingsRow-System")).y()) << "Connectors before System";
    view.click(QStringLiteral("settingsRow-Account"));
    EXPECT_TRUE(view.item(QStringLiteral("profileCard")));
}

TEST_F(MainWindowViewTest, TheDictionaryPageAcknowledgesThePromotionAndKnowledgeNeedsItsFlag)
{
    open({ true, { { QStringLiteral("feature_flags"), QJsonArray { QStringLiteral("knowledge") } } } });
    view.click(QStringLiteral("sidebarRow-dictionary"));
    EXPECT_EQ(dashboard().selection(), SidebarItem::Dictionary);
    EXPECT_TRUE(view.item(QStringLiteral("dictionaryPage")));
    EXPECT_FALSE(view.item(QStringLiteral("newBadge")));
    view.click(QStringLiteral("sidebarRow-knowledge"));
    EXPECT_TRUE(view.item(QStringLiteral("knowledgePage")));
    EXPECT_TRUE(view.item(QStringLiteral("sidebarRow-knowledge"))->property("isSelected").toBool());
    EXPECT_EQ(
        fixture->defaults.boolValue(QStringLiteral("featurePromotion.acknowledged.promo.dictionary.2026-05")), true);
}

TEST_F(MainWindowViewTest, TheUpdateCapsuleAndTheBannerAskTheUpdater)
{
    MainWindowFixture::Options options;
    options.updateAvailable = true;
    options.updateRequired = true;
    open(options);
    QQuickItem *capsule = view.item(QStringLiteral("updateCapsule"));
    ASSERT_TRUE(capsule && capsule->isVisible());
    EXPECT_EQ(fill(QStringLiteral("updateCapsule")), QColor(0x00, 0x7a, 0xff));
    view.click(QStringLiteral("sidebarUpdate"));
    EXPECT_EQ(fixture->updater.checkCount, 1);
    const QRectF banner = view.geometry(QStringLiteral("updateBanner"));
    const QRectF pane = view.geometry(QStringLiteral("rightPane"));
    EXPECT_EQ(banner.left(), pane.left() + 16);
    EXPECT_EQ(banner.right(), pane.right() - 20);
    EXPECT_EQ(banner.bottom(), pane.bottom() - 20);
    view.click(QStringLiteral("bannerUpdate"));
    EXPECT_EQ(fixture->updater.checkCount, 2);
}

TEST_F(MainWindowViewTest, TheSettingsCardShowsTheRealPagesOfEachSection)
{
    open();
    const struct {
        const char *section;
        const char *page;
    } cases[] = { { "Dictation", "dictationSettingsPage" }, { "Quick Fix", "quickFixSettingsPage" },
        { "Connectors", "connectorsSettingsPage" }, { "System", "systemSettingsPage" },
        { "General", "generalSettingsPage" } };
    for (const auto &c : cases) {
        dashboard().presentSettings(QString::fromLatin1(c.section));
        view.advance(600);
        QQuickItem *page = view.item(QString::fromLatin1(c.page));
        // Quick Fix and Connectors need their feature flags; without them the card falls back.
        const bool flagged = QByteArray(c.section) == "Quick Fix" || QByteArray(c.section) == "Connectors";
        if (flagged && !page)
            continue;
        ASSERT_TRUE(page) << c.section;
        EXPECT_TRUE(page->isVisible()) << c.section;
        EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
    }
}

TEST_F(MainWindowViewTest, TypingAFirstNameAndSavingSendsItAndDisablesSave)
{
    open();
    dashboard().presentSettings(QStringLiteral("Account"));
    view.advance(600);
    QQuickItem *save = view.item(QStringLiteral("accountSave"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(view.geometry(QStringLiteral("firstNameField")).width(), 240);
    ASSERT_TRUE(tabTo(QStringLiteral("firstNameField")));
    type(QStringLiteral(" Byron"));
    view.advance(16);
    EXPECT_TRUE(save->isEnabled());
    fixture->fake.clearRequests();
    view.click(QStringLiteral("accountSave"));
    ASSERT_TRUE(waitUntil([&] { return !fixture->accountPage()->isSavingProfile(); }));
    view.advance(16);
    ASSERT_EQ(fixture->fake.requests(QStringLiteral("user")).size(), 1);
    const QJsonObject sent
        = fixture->fake.requests(QStringLiteral("user")).first().json().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(sent.value(QStringLiteral("first_name")), QStringLiteral("Ada Byron"));
    EXPECT_EQ(sent.value(QStringLiteral("full_name")), QStringLiteral("Ada Byron Lovelace"));
    EXPECT_EQ(sent.value(QStringLiteral("name")), QStringLiteral("Ada Byron Lovelace"));
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(MainWindowViewTest, TheSignOutConfirmationDefaultsToCancelAndEscapeKeepsTheUser)
{
    open();
    dashboard().presentSettings(QStringLiteral("Account"));
    view.advance(600);
    view.click(QStringLiteral("accountSignOut"));
    view.advance(300);
    ASSERT_TRUE(fixture->accountPage()->showingSignOutConfirmation());
    EXPECT_TRUE(view.item(QStringLiteral("confirmationCancel"))->hasActiveFocus());
    key(Qt::Key_Escape);
    EXPECT_FALSE(fixture->accountPage()->showingSignOutConfirmation());
    EXPECT_TRUE(dashboard().showSettingsOverlay()) << "Escape closed the dialog only";
    view.click(QStringLiteral("accountSignOut"));
    view.advance(300);
    key(Qt::Key_Return);
    EXPECT_FALSE(fixture->accountPage()->showingSignOutConfirmation());
    EXPECT_TRUE(fixture->manager->isSignedIn()) << "a stray Return cancels";

    view.click(QStringLiteral("accountSignOut"));
    view.advance(300);
    key(Qt::Key_Tab);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !fixture->manager->isSignedIn(); }));
    view.advance(16);
    EXPECT_TRUE(view.item(QStringLiteral("signedOutCard")));
}

TEST_F(MainWindowViewTest, SignInOnTheSignedOutCardClosesTheCardForTheAccountSheet)
{
    MainWindowFixture::Options options;
    options.signedIn = false;
    open(options);
    dashboard().presentSettings(QStringLiteral("Account"));
    view.advance(600);
    EXPECT_EQ(view.geometry(QStringLiteral("accountAvatar")).size(), QSizeF(38, 38));
    view.click(QStringLiteral("accountSignIn"));
    view.advance(300);
    EXPECT_FALSE(dashboard().showSettingsOverlay());
    EXPECT_TRUE(dashboard().showAccountSheet());
    EXPECT_TRUE(view.item(QStringLiteral("accountSheetStandIn")));
    key(Qt::Key_Escape);
    EXPECT_FALSE(dashboard().showAccountSheet());
}

TEST_F(MainWindowViewTest, TheFeedbackSheetHintsSendsThanksAndCloses)
{
    open();
    ASSERT_TRUE(tabTo(QStringLiteral("sidebarFeedback")));
    key(Qt::Key_Return);
    view.advance(300);
    FeedbackSheetModel &sheet = *dashboard().feedbackSheet();
    ASSERT_TRUE(sheet.isShown());
    EXPECT_TRUE(view.item(QStringLiteral("feedbackMessageField"))->hasActiveFocus());
    view.click(QStringLiteral("feedbackSend"));
    EXPECT_TRUE(view.item(QStringLiteral("feedbackValidation"))->isVisible());
    view.click(QStringLiteral("feedbackMessageField"));
    type(QStringLiteral("Works well"));
    view.advance(16);
    EXPECT_FALSE(view.item(QStringLiteral("feedbackValidation"))->isVisible());
    view.click(QStringLiteral("feedbackSend"));
    EXPECT_TRUE(view.item(QStringLiteral("feedbackThanks"))->isVisible());
    view.advance(1400);
    EXPECT_TRUE(sheet.isShown());
    view.advance(200);
    EXPECT_FALSE(sheet.isShown());
}

// Past its eighth line the message scrolls, keeping the caret in sight.
TEST_F(MainWindowViewTest, ATwelveLineFeedbackMessageScrollsToTheCaret)
{
    open();
    view.click(QStringLiteral("sidebarFeedback"));
    view.advance(300);
    for (int line = 1; line <= 12; ++line) {
        type(QStringLiteral("line %1").arg(line));
        if (line < 12)
            key(Qt::Key_Return);
    }
    view.advance(16);
    EXPECT_EQ(dashboard().feedbackSheet()->reason().count(QLatin1Char('\n')), 11);
    expectCaretInSight(QStringLiteral("feedbackMessageField"), QStringLiteral("feedbackMessageScroller"));
}

// The same in a history row's feedback sheet, past its sixth line.
TEST_F(MainWindowViewTest, ALongRowFeedbackScrollsToTheCaret)
{
    open();
    view.click(QStringLiteral("sidebarRow-history"));
    view.advance(16);
    const QList<QQuickItem *> cards = shownCards(QStringLiteral("historyPage"));
    ASSERT_FALSE(cards.isEmpty());
    view.moveTo(centreOf(cards.first()));
    view.advance(16);
    QQuickItem *feedbackButton = named(cards.first(), QStringLiteral("feedbackButton"));
    ASSERT_TRUE(feedbackButton);
    view.click(centreOf(feedbackButton));
    view.advance(300);
    for (int line = 1; line <= 10; ++line) {
        type(QStringLiteral("line %1").arg(line));
        if (line < 10)
            key(Qt::Key_Return);
    }
    view.advance(16);
    expectCaretInSight(QStringLiteral("feedbackField"), QStringLiteral("feedbackScroller"));
}

// Escape cancels, and the keyboard goes back to the button that opened the sheet.
TEST_F(MainWindowViewTest, EscapeCancelsTheFeedbackSheet)
{
    open();
    ASSERT_TRUE(tabTo(QStringLiteral("sidebarFeedback")));
    key(Qt::Key_Return);
    view.advance(300);
    ASSERT_TRUE(dashboard().feedbackSheet()->isShown());
    key(Qt::Key_Escape);
    EXPECT_FALSE(dashboard().feedbackSheet()->isShown());
    view.advance(300);
    EXPECT_TRUE(view.item(QStringLiteral("sidebarFeedback"))->hasActiveFocus());
}

// The recent dictations follow the history while the home page is shown.
TEST_F(MainWindowViewTest, TheHomePageShowsADictationAddedAndLosesOneDeletedWhileShown)
{
    open();
    const QStringList before = shownRowTexts(QStringLiteral("homePage"));
    ASSERT_EQ(before.size(), 3);
    const QUuid first = fixture->history.homeSummary().recentItems.first().id;
    runTask(fixture->history.addItem(dictation(QStringLiteral("Newest words on the home page."), 0)));
    view.advance(16);
    EXPECT_EQ(shownRowTexts(QStringLiteral("homePage")),
        (QStringList { QStringLiteral("Newest words on the home page."), before.at(0), before.at(1) }));
    runTask(fixture->history.removeItem(first));
    view.advance(16);
    EXPECT_EQ(shownRowTexts(QStringLiteral("homePage")),
        (QStringList { QStringLiteral("Newest words on the home page."), before.at(1), before.at(2) }));
}

// Every text shown is on the accessibility tree with its role, a dictation as a list item
// named by its text; what is hidden is not there.
TEST_F(MainWindowViewTest, ShownTextsAreOnTheAccessibilityTreeAndHiddenOnesAreNot)
{
    open();
    const QString newest = fixture->history.homeSummary().recentItems.first().enhancedText;
    QStringList tree = accessibleTree();
    EXPECT_TRUE(tree.contains(entry(QAccessible::Heading, QStringLiteral("Recent dictations"))))
        << tree.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(tree.contains(entry(QAccessible::StaticText, QStringLiteral("Hold down"))));
    // The hint's key cap is text, not a check box.
    EXPECT_TRUE(
        tree.filter(QRegularExpression(QStringLiteral("^%1:").arg(int(QAccessible::CheckBox), 0, 16))).isEmpty())
        << tree.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(tree.contains(entry(QAccessible::ListItem, newest)));
    EXPECT_TRUE(tree.contains(entry(QAccessible::StaticText, newest)));
    EXPECT_TRUE(tree.contains(entry(QAccessible::StaticText, QStringLiteral("total words"))));
    EXPECT_FALSE(tree.contains(entry(QAccessible::StaticText, QStringLiteral("No dictations yet"))));

    dashboard().presentSettings(QString());
    view.advance(600);
    tree = accessibleTree();
    EXPECT_TRUE(tree.contains(entry(QAccessible::StaticText, QStringLiteral("Dictation"))))
        << tree.join(QStringLiteral(" | ")).toStdString();
    for (const QString &hidden : { QStringLiteral("Assistant mode"), QStringLiteral("Open chat") })
        for (const QString &element : tree)
            EXPECT_FALSE(element.endsWith(QLatin1Char(':') + hidden)) << element.toStdString();
    fixture->shortcuts->flags.set({ FeatureFlag::AssistantMode });
    view.advance(16);
    EXPECT_TRUE(accessibleTree().contains(entry(QAccessible::StaticText, QStringLiteral("Assistant mode"))));
}

// Closing the privacy notice fades it out and closes its space over the spring, not at once.
TEST_F(MainWindowViewTest, ThePrivacyNoticeLeavesWithAFadeAndItsSpaceCloses)
{
    open();
    view.click(QStringLiteral("sidebarRow-history"));
    view.advance(16);
    QQuickItem *slot = view.item(QStringLiteral("privacyCalloutSlot"));
    ASSERT_TRUE(slot && slot->isVisible());
    const qreal open = slot->height();
    ASSERT_TRUE(view.click(QStringLiteral("dismissPrivacyNotice")));
    view.advance(64);
    EXPECT_TRUE(fixture->list->privacyCalloutDismissed());
    EXPECT_TRUE(slot->isVisible());
    EXPECT_GT(slot->height(), 0);
    EXPECT_LT(slot->height(), open);
    view.advance(1500);
    EXPECT_FALSE(slot->isVisible());
}

// Search and filter last one visit of the history page, the sort order stays; a search typed
// just before leaving is not applied later.
TEST_F(MainWindowViewTest, TheHistoryPageStartsAfreshAtEachVisitButKeepsTheSortOrder)
{
    open();
    view.click(QStringLiteral("sidebarRow-history"));
    fixture->list->setSelectedSourceFilterKey(QStringLiteral("app:slack"));
    fixture->list->setSortOrder(QStringLiteral("transcriptShortestFirst"));
    view.click(QStringLiteral("searchInput"));
    type(QStringLiteral("zebra"));
    view.click(QStringLiteral("sidebarRow-home"));
    view.advance(300);
    view.click(QStringLiteral("sidebarRow-history"));
    view.advance(300);
    EXPECT_EQ(view.item(QStringLiteral("searchInput"))->property("text").toString(), QString());
    EXPECT_EQ(fixture->list->searchText(), QString());
    EXPECT_EQ(fixture->list->filterLabel(), QStringLiteral("All apps"));
    EXPECT_EQ(fixture->list->sortLabel(), QStringLiteral("Shortest transcript"));
    EXPECT_EQ(fixture->list->count(), int(fixture->history.items().size()));
}

// The statistics are reached by Tab and a key from the list, named on the accessibility bus,
// and the key on their own control leads back; the keyboard stays on the switch each time.
TEST_F(MainWindowViewTest, TheStatisticsTabOpensAndClosesByKeys)
{
    open();
    view.click(QStringLiteral("sidebarRow-history"));
    view.advance(300);
    EXPECT_TRUE(accessibleTree().contains(entry(QAccessible::Button, QStringLiteral("Statistics"))));
    ASSERT_TRUE(tabTo(QStringLiteral("statisticsButton")));
    key(Qt::Key_Space);
    view.advance(300);
    ASSERT_TRUE(view.item(QStringLiteral("periodMenu")));
    EXPECT_FALSE(view.item(QStringLiteral("searchInput")));
    EXPECT_TRUE(accessibleTree().contains(entry(QAccessible::StaticText, QStringLiteral("Monthly activity"))));
    QQuickItem *back = view.item(QStringLiteral("backToListButton"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->hasActiveFocus());
    EXPECT_TRUE(accessibleTree().contains(entry(QAccessible::Button, QStringLiteral("Back to dictations"))));

    key(Qt::Key_Return);
    view.advance(300);
    EXPECT_TRUE(view.item(QStringLiteral("searchInput")));
    EXPECT_FALSE(view.item(QStringLiteral("periodMenu")));
    QQuickItem *statistics = view.item(QStringLiteral("statisticsButton"));
    ASSERT_TRUE(statistics);
    EXPECT_TRUE(statistics->hasActiveFocus());
}

// A dictation arriving above a row keeps that row's open feedback sheet with its text, and
// a retry under way on another row stays under way.
TEST_F(MainWindowViewTest, ARowInsertedAboveKeepsAnOpenFeedbackSheetAndARetryUnderWay)
{
    open();
    DictationItem failed = dictation(QString(), 1);
    failed.processingStatus = DictationProcessingStatus::Failed;
    fixture->makeRecording(QStringLiteral("failed.ogg"));
    failed.audioFileURL = QUrl::fromLocalFile(QStringLiteral("/elsewhere/failed.ogg"));
    runTask(fixture->history.addItem(failed));
    view.click(QStringLiteral("sidebarRow-history"));
    view.advance(16);
    QList<QQuickItem *> cards = shownCards(QStringLiteral("historyPage"));
    ASSERT_GE(cards.size(), 2);
    view.click(centreOf(named(cards.at(0), QStringLiteral("retryLink"))));
    view.advance(16);
    ASSERT_EQ(fixture->recordings.retryCalls.size(), 1);
    view.moveTo(centreOf(cards.at(1)));
    view.advance(16);
    QQuickItem *feedbackButton = named(cards.at(1), QStringLiteral("feedbackButton"));
    ASSERT_TRUE(feedbackButton);
    const QPointer<DictationRowState> row = cards.at(1)->property("row").value<DictationRowState *>();
    ASSERT_TRUE(row);
    view.click(centreOf(feedbackButton));
    view.advance(300);
    ASSERT_TRUE(row->feedback()->isShown());
    type(QStringLiteral("Expected more"));
    view.advance(16);

    runTask(fixture->history.addItem(dictation(QStringLiteral("Dictated while the sheet was open."), 0)));
    view.advance(300);
    ASSERT_TRUE(row) << "the row's state went with its index";
    EXPECT_TRUE(row->feedback()->isShown());
    QQuickItem *field = view.item(QStringLiteral("feedbackField"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Expected more"));
    type(QStringLiteral("!"));
    EXPECT_EQ(row->feedback()->reason(), QStringLiteral("Expected more!"));
    const QStringList texts = shownRowTexts(QStringLiteral("historyPage"));
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.at(0), QStringLiteral("Dictated while the sheet was open."));
    EXPECT_EQ(texts.at(1), QStringLiteral("Processing your dictation…"));
    fixture->recordings.failRetry(std::make_exception_ptr(std::runtime_error("ended by the test")));
    view.advance(16);
}

// A row moving past another (its text grew under a length order) moves its delegate: the
// other row's open feedback sheet stays with its text.
TEST_F(MainWindowViewTest, ARowMovingPastAnOpenFeedbackSheetKeepsIt)
{
    open();
    view.click(QStringLiteral("sidebarRow-history"));
    fixture->list->setSortOrder(QStringLiteral("transcriptShortestFirst"));
    view.advance(16);
    const QList<QQuickItem *> cards = shownCards(QStringLiteral("historyPage"));
    ASSERT_GE(cards.size(), 2);
    const QPointer<DictationRowState> row = cards.at(1)->property("row").value<DictationRowState *>();
    ASSERT_TRUE(row);
    view.moveTo(centreOf(cards.at(1)));
    view.advance(16);
    QQuickItem *feedbackButton = named(cards.at(1), QStringLiteral("feedbackButton"));
    ASSERT_TRUE(feedbackButton);
    view.click(centreOf(feedbackButton));
    view.advance(300);
    ASSERT_TRUE(row->feedback()->isShown());
    type(QStringLiteral("Kept"));

    QSignalSpy resets(fixture->list, &QAbstractItemModel::modelReset);
    DictationItem grown = fixture->list->rows().first();
    grown.enhancedText = QStringLiteral("A text that grew long enough to sort after every other one in the list.");
    grown.processingStatus = DictationProcessingStatus::Completed;
    runTask(fixture->history.replaceItem(grown.id, grown));
    view.advance(300);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_NE(fixture->list->rows().first().id, grown.id) << "the row moved down";
    ASSERT_TRUE(row) << "the open sheet's row state went with the reorder";
    EXPECT_TRUE(row->feedback()->isShown());
    EXPECT_EQ(row->feedback()->reason(), QStringLiteral("Kept"));
}

// The dictionary page's search, sheet and alert last one visit.
TEST_F(MainWindowViewTest, TheDictionaryPageStartsAfreshAtEachVisit)
{
    open();
    view.click(QStringLiteral("sidebarRow-dictionary"));
    DictionaryPageViewModel &page = *fixture->dictionaryPage;
    page.setSearchText(QStringLiteral("zebra"));
    page.openAddSheet(QStringLiteral("Pelko"));
    view.advance(300);
    ASSERT_TRUE(page.sheet());
    dashboard().select(QStringLiteral("home"));
    view.advance(300);
    dashboard().select(QStringLiteral("dictionary"));
    view.advance(300);
    EXPECT_EQ(page.searchText(), QString());
    EXPECT_FALSE(page.sheet());
    EXPECT_FALSE(page.alertPresented());
}

// A change of the user's flags while a page is shown shows or hides what needs them.
TEST_F(MainWindowViewTest, TheDictionaryAndGeneralPagesFollowAFlagChangeWhileShown)
{
    open();
    view.click(QStringLiteral("sidebarRow-dictionary"));
    ASSERT_TRUE(view.item(QStringLiteral("autoAddSection")));
    EXPECT_FALSE(view.item(QStringLiteral("autoAddSection"))->isVisible());
    AuthUser user = *fixture->manager->currentUser();
    user.userMetadata.insert(QStringLiteral("feature_flags"), QJsonArray { QStringLiteral("dictionary_auto_add") });
    fixture->manager->setCurrentUser(user);
    view.advance(16);
    EXPECT_TRUE(view.item(QStringLiteral("autoAddSection"))->isVisible());

    dashboard().presentSettings(QString());
    view.advance(600);
    ASSERT_TRUE(view.item(QStringLiteral("assistantRow")));
    EXPECT_FALSE(view.item(QStringLiteral("assistantRow"))->isVisible());
    fixture->shortcuts->flags.set({ FeatureFlag::AssistantMode });
    view.advance(16);
    EXPECT_TRUE(view.item(QStringLiteral("assistantRow"))->isVisible());
    EXPECT_TRUE(view.item(QStringLiteral("conversationRow"))->isVisible());
}

TEST_F(MainWindowViewTest, NamesAndAddressesArePlainTextAndALongAddressElidesInTheMiddle)
{
    MainWindowFixture::Options options;
    options.metadata = { { QStringLiteral("first_name"), QStringLiteral("<b>Ada</b>") },
        { QStringLiteral("last_name"), QJsonArray { 1, 2 } } };
    options.email = QString(280, QLatin1Char('a')) + QStringLiteral("@example.com<i>");
    open(options);
    dashboard().presentSettings(QStringLiteral("Account"));
    view.advance(600);
    EXPECT_EQ(view.item(QStringLiteral("firstNameField"))->property("text").toString(), QStringLiteral("<b>Ada</b>"));
    EXPECT_EQ(view.item(QStringLiteral("lastNameField"))->property("text").toString(), QString());
    QQuickItem *email = view.item(QStringLiteral("emailText"));
    EXPECT_EQ(email->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(email->property("elide").toInt(), 2) << "Text.ElideMiddle";
    EXPECT_TRUE(email->property("truncated").toBool());
    EXPECT_LE(view.geometry(QStringLiteral("emailText")).right(), view.geometry(QStringLiteral("profileCard")).right());
    EXPECT_LT(email->height(), 24) << "one line";
}

} // namespace

} // namespace lirwen::test

namespace lirwen::test {

namespace {

// The notice cards keep their sizes and wrap instead of truncating in a narrow window.
TEST(DashboardNotices, TheCardsWrapWhileTheirButtonsKeepTheirSize)
{
    ViewSnapshot wide(ViewSnapshot::Options { QSize(760, 300) });
    ViewSnapshot narrow(ViewSnapshot::Options { QSize(380, 360) });
    for (ViewSnapshot *view : { &wide, &narrow })
        ASSERT_TRUE(view->load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("DashboardNoticesStage")))
            << view->problemText().toStdString();
    const auto lines = [](ViewSnapshot &view, const char *name) {
        return view.item(QString::fromLatin1(name))->property("lineCount").toInt();
    };
    EXPECT_EQ(lines(wide, "bannerMessage"), 1);
    EXPECT_GE(lines(narrow, "bannerMessage"), 2);
    EXPECT_GE(lines(narrow, "calloutBody"), 2);
    EXPECT_EQ(
        wide.geometry(QStringLiteral("bannerUpdate")).size(), narrow.geometry(QStringLiteral("bannerUpdate")).size());
    EXPECT_EQ(narrow.geometry(QStringLiteral("dismissPrivacyNotice")).size(), QSizeF(22, 22));
    EXPECT_EQ(narrow.item(QStringLiteral("updateBanner"))->property("radius").toReal(), 12);
    EXPECT_EQ(narrow.item(QStringLiteral("privacyCallout"))->property("radius").toReal(), 14);
    EXPECT_EQ(
        narrow.item(QStringLiteral("privacyCallout"))->property("color").value<QColor>(), QColor(0xf5, 0xf5, 0xf5));
    EXPECT_EQ(narrow.geometry(QStringLiteral("pillTitleOnly")).height(), 36);
    EXPECT_EQ(narrow.item(QStringLiteral("newBadge"))->property("color").value<QColor>(), QColor(0x00, 0x7a, 0xff));

    QSignalSpy dismissed(narrow.item(QStringLiteral("privacyCallout")), SIGNAL(dismissed()));
    EXPECT_TRUE(narrow.click(QStringLiteral("dismissPrivacyNotice")));
    EXPECT_EQ(dismissed.size(), 1);
}

} // namespace

} // namespace lirwen::test
