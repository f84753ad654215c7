#include "dictionary/DialogFileChooser.h"
#include "dictionary/DictionaryPageViewModel.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/KnowledgePageViewModel.h"
#include "dictionary/KnowledgeStore.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/UserDefaults.h"
#include "support/FakeLocaleServices.h"
#include "support/FixedFeatureFlags.h"
#include "support/ManualClock.h"
#include "support/snapshot/ImageChecks.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The pages in an offscreen window, driven by pointer and keys.
class DictionaryPageViewTest : public testing::Test {
protected:
    DictionaryPageViewTest()
        : folders(env)
    {
    }

    void open()
    {
        QCoreApplication::processEvents();
        view = std::make_unique<test::ViewSnapshot>(test::ViewSnapshot::Options { QSize(760, 560) });
        ASSERT_TRUE(view->load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("DictionaryPageStage"),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&page) },
                { QStringLiteral("fileChooser"), QVariant::fromValue(&chooser) } }))
            << view->problemText().toStdString();
        view->window()->requestActivate();
        view->advance(100);
    }
    void key(Qt::Key key)
    {
        QTest::keyClick(view->window(), key);
        view->advance(50);
        QCoreApplication::processEvents();
    }

    MapEnv env;
    AppFolders folders;
    test::ManualClock clock;
    DictionaryStore store { folders, clock, false };
    UserDefaults defaults;
    test::FakeLocaleServices locale;
    DialogFileChooser chooser;
    test::FixedFeatureFlags flags { FeatureFlag::DictionaryAutoAdd };
    DictionaryPageViewModel page { store, defaults, locale, chooser, QStringLiteral("/nonexistent"), flags, {} };
    std::unique_ptr<test::ViewSnapshot> view;
};

TEST_F(DictionaryPageViewTest, RowButtonsShowWhileTheRowIsHoveredOrFocused)
{
    store.addTerm(QStringLiteral("Kubernetes"), false);
    open();
    view->moveTo(QPointF(5, 5));
    view->advance(300);
    QQuickItem *actions = view->item(QStringLiteral("rowActions"));
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->opacity(), 0.0);
    // Tab reaches them, shows them and Space presses them.
    QQuickItem *deleteButton = view->item(QStringLiteral("deleteButton"));
    for (int i = 0; i < 30 && !deleteButton->hasActiveFocus(); ++i)
        key(Qt::Key_Tab);
    ASSERT_TRUE(deleteButton->hasActiveFocus());
    view->advance(300);
    EXPECT_EQ(actions->opacity(), 1.0);
    key(Qt::Key_Space);
    ASSERT_TRUE(page.modal());
    EXPECT_EQ(page.modal()->kind, DictionaryPageModal::Kind::DeleteVocabulary);
    key(Qt::Key_Escape);
    EXPECT_FALSE(page.modal());

    view->hover(QStringLiteral("row0"));
    view->advance(300);
    EXPECT_EQ(actions->opacity(), 1.0);
    ASSERT_TRUE(view->click(QStringLiteral("editButton")));
    view->advance(50);
    ASSERT_TRUE(page.modal());
    EXPECT_EQ(page.modal()->kind, DictionaryPageModal::Kind::EditVocabulary);
    EXPECT_TRUE(view->ok()) << view->problemText().toStdString();
}

TEST_F(DictionaryPageViewTest, ReturnPressesTheEnabledPrimaryButtonOnly)
{
    open();
    page.openAddSheet();
    view->advance(300);
    key(Qt::Key_Return);
    EXPECT_TRUE(page.modal()) << "Add is disabled while the word is empty";
    typeText(view->window(), QStringLiteral("Pelko"));
    view->advance(50);
    key(Qt::Key_Return);
    EXPECT_FALSE(page.modal());
    ASSERT_EQ(store.vocabularyTerms().size(), 1);
    EXPECT_EQ(store.vocabularyTerms().first().term, QStringLiteral("Pelko"));
}

// A destructive choice needs its own button's press: Return alone deletes nothing.
TEST_F(DictionaryPageViewTest, EscapeCancelsTheDeleteSheetAndOnlyItsOwnButtonConfirmsIt)
{
    store.addTerm(QStringLiteral("Kubernetes"), false);
    open();
    page.openDeleteSheet(page.allRows().first().id());
    view->advance(300);
    key(Qt::Key_Escape);
    EXPECT_FALSE(page.modal());
    QCoreApplication::processEvents();
    EXPECT_EQ(store.vocabularyTerms().size(), 1);

    page.openDeleteSheet(page.allRows().first().id());
    view->advance(300);
    key(Qt::Key_Return);
    key(Qt::Key_Enter);
    EXPECT_TRUE(page.modal());
    QCoreApplication::processEvents();
    EXPECT_EQ(store.vocabularyTerms().size(), 1);
    for (int i = 0; i < 4 && !view->item(QStringLiteral("primaryButton"))->hasActiveFocus(); ++i)
        key(Qt::Key_Tab);
    ASSERT_TRUE(view->item(QStringLiteral("primaryButton"))->hasActiveFocus());
    key(Qt::Key_Space);
    EXPECT_FALSE(page.modal());
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.vocabularyTerms().isEmpty());
}

TEST_F(DictionaryPageViewTest, TabMovesBetweenTheFieldsOfASheet)
{
    store.addRule(QStringLiteral("teh"), QStringLiteral("the"));
    open();
    page.openEditSheet(page.allRows().first().id());
    view->advance(300);
    EXPECT_TRUE(view->item(QStringLiteral("originalField"))->hasActiveFocus());
    key(Qt::Key_Tab);
    EXPECT_TRUE(view->item(QStringLiteral("replacementField"))->hasActiveFocus());
    typeText(view->window(), QStringLiteral("!"));
    view->advance(50);
    EXPECT_EQ(page.sheet()->toText(), QStringLiteral("the!"));
}

// The switch puts the caret into the fields it shows; Escape gives the keyboard back to Add New.
TEST_F(DictionaryPageViewTest, TheKeyboardGoesIntoTheNewFieldsAndBackToAddNew)
{
    open();
    QQuickItem *addNew = view->item(QStringLiteral("addNewButton"));
    ASSERT_TRUE(addNew);
    for (int i = 0; i < 20 && !addNew->hasActiveFocus(); ++i)
        key(Qt::Key_Tab);
    ASSERT_TRUE(addNew->hasActiveFocus());
    key(Qt::Key_Space);
    view->advance(300);
    ASSERT_TRUE(page.modal());
    EXPECT_TRUE(view->item(QStringLiteral("wordField"))->hasActiveFocus());
    ASSERT_TRUE(view->click(QStringLiteral("replacementSwitch")));
    view->advance(50);
    EXPECT_TRUE(view->item(QStringLiteral("originalField"))->hasActiveFocus());
    ASSERT_TRUE(view->click(QStringLiteral("replacementSwitch")));
    view->advance(50);
    EXPECT_TRUE(view->item(QStringLiteral("wordField"))->hasActiveFocus());
    key(Qt::Key_Escape);
    view->advance(300);
    EXPECT_FALSE(page.modal());
    EXPECT_TRUE(addNew->hasActiveFocus());
}

// The sort is reached by Tab and opened by Space; a choice closes the menu and the keyboard is
// back on the button.
TEST_F(DictionaryPageViewTest, TheSortIsWorkedByKeysAlone)
{
    store.addTerm(QStringLiteral("Kubernetes"), false);
    store.addTerm(QStringLiteral("Ansible"), false);
    open();
    QQuickItem *sort = view->item(QStringLiteral("sortMenuButton"));
    ASSERT_TRUE(sort);
    for (int i = 0; i < 20 && !sort->hasActiveFocus(); ++i)
        key(Qt::Key_Tab);
    ASSERT_TRUE(sort->hasActiveFocus());
    const QString before = page.sortOrderTitle();
    key(Qt::Key_Space);
    view->advance(300);
    QObject *menu = view->item(QStringLiteral("sortMenu"));
    if (!menu)
        menu = sort->findChild<QObject *>(QStringLiteral("sortMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->property("opened").toBool());
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    view->advance(300);
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_NE(page.sortOrderTitle(), before);
    EXPECT_TRUE(sort->hasActiveFocus());
    EXPECT_TRUE(view->ok()) << view->problemText().toStdString();
}

TEST(KnowledgePageViewTest, TypingKeepsTheFieldAndItsFocus)
{
    UserDefaults defaults;
    KnowledgeStore store(defaults, false);
    KnowledgePageViewModel page(store);
    test::ViewSnapshot view(test::ViewSnapshot::Options { QSize(700, 520) });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("KnowledgePageStage"),
        { { QStringLiteral("viewModel"), QVariant::fromValue(&page) } }))
        << view.problemText().toStdString();
    view.window()->requestActivate();
    view.advance(100);
    ASSERT_TRUE(view.click(QStringLiteral("emptyAddEntry")));
    view.advance(100);
    ASSERT_EQ(store.entries().size(), 1);
    EXPECT_TRUE(view.item(QStringLiteral("nameField"))->hasActiveFocus()) << "the new entry takes the caret";

    ASSERT_TRUE(view.click(QStringLiteral("nameField")));
    view.advance(50);
    QPointer<QQuickItem> field = view.item(QStringLiteral("nameField"));
    ASSERT_TRUE(field && field->hasActiveFocus());
    typeText(view.window(), QStringLiteral("email"));
    view.advance(50);
    EXPECT_EQ(store.entries().first().name, QStringLiteral("email")) << "stored at every keystroke";
    EXPECT_TRUE(field) << "the row was not made again";
    EXPECT_TRUE(field && field->hasActiveFocus());

    // Tab leaves the multi-line value: the stored value never gains a tab from it.
    ASSERT_TRUE(view.click(QStringLiteral("valueField")));
    typeText(view.window(), QStringLiteral("https://a.example"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view.window(), Qt::Key_Tab);
    view.advance(50);
    EXPECT_EQ(store.entries().first().value, QStringLiteral("https://a.example"));
    EXPECT_FALSE(view.item(QStringLiteral("valueField"))->hasActiveFocus());
    // Past its sixth line the value scrolls, keeping the caret in sight.
    ASSERT_TRUE(view.click(QStringLiteral("valueField")));
    QTest::keyClick(view.window(), Qt::Key_A, Qt::ControlModifier);
    view.advance(50);
    for (int line = 1; line <= 10; ++line) {
        typeText(view.window(), QStringLiteral("value line %1").arg(line));
        if (line < 10)
            QTest::keyClick(view.window(), Qt::Key_Return);
    }
    view.advance(50);
    EXPECT_EQ(store.entries().first().value.count(QLatin1Char('\n')), 9);
    EXPECT_TRUE(
        test::caretInSight(view.item(QStringLiteral("valueField")), view.item(QStringLiteral("valueScroller"))));

    ASSERT_TRUE(view.click(QStringLiteral("deleteEntryButton")));
    view.advance(100);
    EXPECT_TRUE(store.entries().isEmpty());
    EXPECT_TRUE(view.item(QStringLiteral("emptyState"))->isVisible());
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

} // namespace
} // namespace lirwen
