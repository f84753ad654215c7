// The step views as rendered: each case loads without a QML problem and shows or hides what
// its state says.
#include "kit/TooltipHostState.h"
#include "onboarding/AuthenticationViewModel.h"
#include "onboarding/LanguageSettingsViewModel.h"
#include "onboarding/MicrophoneSetupViewModel.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/ShortcutSetupViewModel.h"
#include "shortcuts/ShortcutRowModel.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

struct ItemCase {
    const char *view;
    const char *snapshotCase;
    const char *item;
    bool visible;
};

std::ostream &operator<<(std::ostream &out, const ItemCase &c)
{
    return out << c.view << '/' << c.snapshotCase << '/' << c.item;
}

// Visible on screen: the item and every ancestor.
bool shown(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (!item->isVisible() || item->opacity() == 0)
            return false;
    }
    return true;
}

class StepViewItems : public ::testing::TestWithParam<ItemCase> { };

TEST_P(StepViewItems, ShowTheirState)
{
    const ItemCase &c = GetParam();
    const SnapshotCatalog catalog = snapshotCatalog();
    const SnapshotView *view = catalog.view(QString::fromLatin1(c.view));
    ASSERT_TRUE(view);
    const SnapshotCase *found = SnapshotCatalog::findCase(*view, QString::fromLatin1(c.snapshotCase));
    ASSERT_TRUE(found);
    auto snapshot = SnapshotCatalog::open(*view, *found, {});
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    snapshot->advance(400);
    const QQuickItem *item = snapshot->item(QString::fromLatin1(c.item));
    if (!item) {
        EXPECT_FALSE(c.visible) << "no item " << c.item;
        return;
    }
    EXPECT_EQ(shown(item), c.visible);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepViewItems,
    ::testing::Values(ItemCase { "onboarding.permissions", "neither", "continueButton", false },
        ItemCase { "onboarding.permissions", "bothGranted", "continueButton", true },
        ItemCase { "onboarding.permissions", "microphoneDenied", "settingsWarning", true },
        ItemCase { "onboarding.permissions", "awaitingReturn", "accessibilityRow_spinner", true },
        ItemCase { "onboarding.permissions", "privacy", "privacyPanel", true },
        ItemCase { "onboarding.permissions", "privacy", "microphoneRow", false },
        ItemCase { "onboarding.microphone", "denied", "deniedWarning", true },
        ItemCase { "onboarding.microphone", "denied", "levelMeter", false },
        ItemCase { "onboarding.microphone", "silent", "levelMeter", true },
        ItemCase { "onboarding.microphone", "sheet", "doneButton", true },
        ItemCase { "onboarding.microphone", "sheetEmpty", "pickerRow_1", false },
        ItemCase { "onboarding.languages", "noMatches", "emptyText", true },
        ItemCase { "onboarding.languages", "english", "emptyText", false },
        ItemCase { "onboarding.shortcut", "modal", "shortcutsSection", true },
        ItemCase { "onboarding.shortcut", "dark", "shortcutsSection", false },
        ItemCase { "onboarding.learn", "message", "clickTextboxTooltip", true },
        ItemCase { "onboarding.learn", "messageFocused", "clickTextboxTooltip", false },
        ItemCase { "onboarding.learn", "message", "skipButton", true },
        ItemCase { "onboarding.learn", "messageTried", "skipButton", false },
        ItemCase { "onboarding.learn", "email", "emailPlaceholder", true },
        ItemCase { "onboarding.learn", "emailDictated", "emailPlaceholder", false }));

TEST(StepViews, MeterLightsTheLevelsBars)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    const SnapshotView *view = catalog.view(QStringLiteral("onboarding.microphone"));
    ASSERT_TRUE(view);
    for (const auto &[name, lit] : { std::pair { "silent", 0 }, std::pair { "half", 8 }, std::pair { "full", 15 } }) {
        auto snapshot = SnapshotCatalog::open(*view, *SnapshotCatalog::findCase(*view, QString::fromLatin1(name)), {});
        ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
        const QQuickItem *meter = snapshot->item(QStringLiteral("levelMeter"));
        ASSERT_TRUE(meter);
        int count = 0;
        for (int i = 0; i < 15; ++i)
            count += snapshot->item(QStringLiteral("bar_%1").arg(i))->property("lit").toBool();
        EXPECT_EQ(count, lit) << name;
    }
}

} // namespace

namespace {

std::unique_ptr<ViewSnapshot> openCase(const SnapshotCatalog &catalog, const char *viewName, const char *caseName)
{
    const SnapshotView *view = catalog.view(QString::fromLatin1(viewName));
    auto snapshot = SnapshotCatalog::open(*view, *SnapshotCatalog::findCase(*view, QString::fromLatin1(caseName)), {});
    snapshot->window()->requestActivate();
    snapshot->advance(300);
    return snapshot;
}

void key(ViewSnapshot &snapshot, Qt::Key k)
{
    QTest::keyClick(snapshot.window(), k, Qt::NoModifier);
    snapshot.advance(32);
}

} // namespace

TEST(StepViews, SheetKeysChooseWithSpaceAndReturnCloses)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    auto snapshot = openCase(catalog, "onboarding.microphone", "sheet");
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    auto *model = snapshot->root()->property("viewModel").value<MicrophoneSetupViewModel *>();
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->showMicPicker());
    for (int i = 0; i < 3; ++i) // Auto, Built-in, then past the separators to the USB device
        key(*snapshot, Qt::Key_Down);
    key(*snapshot, Qt::Key_Space);
    const QVariantList rows = model->pickerRows();
    EXPECT_TRUE(rows.at(4).toMap().value(QStringLiteral("isSelected")).toBool());
    key(*snapshot, Qt::Key_Return);
    EXPECT_FALSE(model->showMicPicker());
}

// Spaces are typed into the search ("norsk bokmål"); Return ticks the highlighted match.
TEST(StepViews, LanguageSearchTakesSpacesAndReturnTicks)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    auto snapshot = openCase(catalog, "onboarding.languages", "english");
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    auto *model = snapshot->root()->property("viewModel").value<LanguageSettingsViewModel *>();
    ASSERT_TRUE(model);
    const QString query = QStringLiteral("norsk bokmål");
    for (const QChar c : query) { // as a keyboard sends them: the key and its text, å included
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, snapshot->window(), key, QString(c), Qt::NoModifier);
    }
    snapshot->advance(32);
    EXPECT_EQ(model->searchText(), query);
    QQuickItem *list = snapshot->item(QStringLiteral("languageList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 1);
    key(*snapshot, Qt::Key_Return);
    EXPECT_TRUE(model->isTicked(QStringLiteral("nb")));
    EXPECT_TRUE(model->isTicked(QStringLiteral("en"))) << "English stays ticked";
    EXPECT_EQ(model->searchText(), query);
}

// Tab goes from the search to the highlighted row and on to "Continue": the row takes the
// kit's ring and is the selected one on the accessibility tree; Up and Down move the focus
// with the highlight; Space and Return tick the focused row.
TEST(StepViews, LanguageRowsAreReachedByTabAndTheCurrentOneIsMarked)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    auto snapshot = openCase(catalog, "onboarding.languages", "english");
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    auto *model = snapshot->root()->property("viewModel").value<LanguageSettingsViewModel *>();
    ASSERT_TRUE(model);
    const QString first = model->shownLanguages().at(0).code();
    const QString second = model->shownLanguages().at(1).code();
    auto focused = [&] { return snapshot->window()->activeFocusItem(); };
    auto ringShown = [](QQuickItem *row) {
        const auto children = row->childItems();
        return std::any_of(children.begin(), children.end(),
            [](QQuickItem *c) { return c->objectName() == QStringLiteral("focusRing") && c->isVisible(); });
    };
    auto selected = [](QQuickItem *row) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(row);
        return node && node->state().selected;
    };
    ASSERT_EQ(focused(), snapshot->item(QStringLiteral("languageSearch")));
    QQuickItem *firstRow = snapshot->item(QStringLiteral("language_") + first);
    ASSERT_TRUE(firstRow);
    EXPECT_TRUE(selected(firstRow)) << "the highlighted row is marked while typing";

    key(*snapshot, Qt::Key_Tab);
    ASSERT_EQ(focused(), firstRow);
    EXPECT_TRUE(ringShown(firstRow));
    key(*snapshot, Qt::Key_Down);
    QQuickItem *secondRow = snapshot->item(QStringLiteral("language_") + second);
    ASSERT_EQ(focused(), secondRow);
    EXPECT_TRUE(ringShown(secondRow));
    EXPECT_FALSE(ringShown(firstRow));
    EXPECT_TRUE(selected(secondRow));
    EXPECT_FALSE(selected(firstRow));
    const bool before = model->isTicked(second);
    key(*snapshot, Qt::Key_Space);
    EXPECT_NE(model->isTicked(second), before);
    key(*snapshot, Qt::Key_Return);
    EXPECT_EQ(model->isTicked(second), before);

    // One stop for the whole list: the next Tab is "Continue", Shift+Tab comes back.
    key(*snapshot, Qt::Key_Tab);
    EXPECT_EQ(focused(), snapshot->item(QStringLiteral("continueButton")));
    key(*snapshot, Qt::Key_Backtab);
    EXPECT_EQ(focused(), secondRow);
    key(*snapshot, Qt::Key_Backtab);
    EXPECT_EQ(focused(), snapshot->item(QStringLiteral("languageSearch")))
        << focused()->objectName().toStdString() << " " << focused()->metaObject()->className();
}

namespace {

struct CursorCase {
    const char *view;
    const char *snapshotCase;
    const char *button;
};

std::ostream &operator<<(std::ostream &out, const CursorCase &c)
{
    return out << c.view << '/' << c.snapshotCase << '/' << c.button;
}

class DisabledButtons : public ::testing::TestWithParam<CursorCase> { };

// Over a disabled button the window shows the not-allowed cursor (a disabled item's own
// handlers are left out when Qt picks the cursor).
TEST_P(DisabledButtons, ShowTheNotAllowedCursor)
{
    const CursorCase &c = GetParam();
    const SnapshotCatalog catalog = snapshotCatalog();
    auto snapshot = openCase(catalog, c.view, c.snapshotCase);
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    QQuickItem *button = snapshot->item(QString::fromLatin1(c.button));
    ASSERT_TRUE(button);
    ASSERT_FALSE(button->isEnabled());
    ASSERT_TRUE(snapshot->hover(QString::fromLatin1(c.button)));
    snapshot->advance(32);
    EXPECT_EQ(snapshot->window()->cursor().shape(), Qt::ForbiddenCursor);
}

INSTANTIATE_TEST_SUITE_P(Screens, DisabledButtons,
    ::testing::Values(CursorCase { "onboarding.languages", "noneTicked", "continueButton" },
        CursorCase { "onboarding.learn", "message", "continueButton" },
        // Without the sign-in service every way in is disabled.
        CursorCase { "onboarding.signIn", "no-service", "googleOption" },
        CursorCase { "onboarding.signIn", "no-service", "appleOption" },
        CursorCase { "onboarding.signIn", "no-service", "emailOption" },
        CursorCase { "onboarding.signIn", "no-service", "guestOption" },
        // While the address is checked, the rest waits.
        CursorCase { "onboarding.signIn", "checking", "emailContinueButton" },
        CursorCase { "onboarding.signIn", "checking", "appleOption" },
        CursorCase { "onboarding.emailForms", "sending", "resendButton" },
        CursorCase { "onboarding.emailForms", "sign-in", "signInButton" },
        CursorCase { "onboarding.emailForms", "sign-up", "createAccountButton" }));

// Once enabled, the same button shows the hand.
TEST(StepViews, AnEnabledContinueShowsThePointingHand)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    auto snapshot = openCase(catalog, "onboarding.languages", "noneTicked");
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    auto *model = snapshot->root()->property("viewModel").value<LanguageSettingsViewModel *>();
    ASSERT_TRUE(model);
    ASSERT_TRUE(snapshot->hover(QStringLiteral("continueButton")));
    snapshot->advance(32);
    model->toggle(QStringLiteral("en"));
    snapshot->advance(32);
    snapshot->moveTo(snapshot->geometry(QStringLiteral("continueButton")).center() + QPointF(1, 0));
    snapshot->advance(32);
    EXPECT_EQ(snapshot->window()->cursor().shape(), Qt::PointingHandCursor);
}

struct TooltipCase {
    const char *view;
    const char *snapshotCase;
    const char *item;
    const char *text;
    void (*prepare)(QQuickItem *root) = nullptr;
};

std::ostream &operator<<(std::ostream &out, const TooltipCase &c)
{
    return out << c.view << '/' << c.snapshotCase << '/' << c.item;
}

class HoverHelp : public ::testing::TestWithParam<TooltipCase> { };

// The help of a button shows when the pointer rests on it, also while the button is disabled
// (that is when it says why).
TEST_P(HoverHelp, ShowsOverTheButton)
{
    const TooltipCase &c = GetParam();
    const SnapshotCatalog catalog = snapshotCatalog();
    auto snapshot = openCase(catalog, c.view, c.snapshotCase);
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    if (c.prepare) {
        c.prepare(snapshot->root());
        snapshot->advance(300);
    }
    // The window's newest host draws (the screen's own over the flow's, say).
    QQuickItem *host = TooltipHostState::forWindow(snapshot->window());
    ASSERT_TRUE(host) << "no tooltip host in the window";
    QQuickItem *bubble = nullptr;
    for (QQuickItem *child : host->childItems())
        if (child->objectName() == QStringLiteral("tooltipBubble"))
            bubble = child;
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(snapshot->hover(QString::fromLatin1(c.item)));
    // A Timer alone runs on the wall clock (Qt times a lone pause apart from the animations).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            snapshot->advance(16);
            return bubble->isVisible();
        },
        2000));
    QQuickItem *text = nullptr;
    for (QQuickItem *item : bubble->findChildren<QQuickItem *>())
        if (item->objectName() == QStringLiteral("tooltipText"))
            text = item;
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text").toString(), QString::fromUtf8(c.text));
    snapshot->moveTo(QPointF(2, 2));
    snapshot->advance(32);
    EXPECT_FALSE(bubble->isVisible());
}

// The flow's sign-in screen with the e-mail entry open on an address that is not one yet.
void typeAHalfAddress(QQuickItem *root)
{
    auto *flow = root->property("viewModel").value<OnboardingViewModel *>();
    ASSERT_TRUE(flow && flow->authentication());
    flow->authentication()->openEmailEntry();
    flow->authentication()->setFocusedField(-1);
    flow->authentication()->setEmail(QStringLiteral("ada@"));
}

// The sign-in screen on its own (after a sign-out, or in the account sheet), the same half
// address typed.
void typeAHalfAddressOnTheScreen(QQuickItem *root)
{
    auto *screen = root->property("viewModel").value<AuthenticationViewModel *>();
    ASSERT_TRUE(screen);
    screen->openEmailEntry();
    screen->setFocusedField(-1);
    screen->setEmail(QStringLiteral("ada@"));
}

INSTANTIATE_TEST_SUITE_P(Steps, HoverHelp,
    ::testing::Values(TooltipCase { "onboarding.flow", "learn-message", "continueButton",
                          "Dictate the example with the shortcut to continue." },
        TooltipCase { "onboarding.flow", "learn-message", "skipButton", "Skip this example." },
        TooltipCase { "onboarding.flow", "sign-in", "emailContinueButton", "Enter a valid email address to continue",
            typeAHalfAddress },
        TooltipCase { "onboarding.signIn", "initial", "emailContinueButton", "Enter a valid email address to continue",
            typeAHalfAddressOnTheScreen },
        TooltipCase { "onboarding.signIn", "sheet", "emailContinueButton", "Enter a valid email address to continue",
            typeAHalfAddressOnTheScreen }));

} // namespace

namespace {

struct PracticeCase {
    const char *view;
    const char *message;
    const char *email;
};

std::ostream &operator<<(std::ostream &out, const PracticeCase &c)
{
    return out << c.view;
}

class PracticeColumn : public ::testing::TestWithParam<PracticeCase> { };

// The practice column keeps its width from the chat card to the e-mail card, whatever the
// headings, and each card holds its "Skip".
TEST_P(PracticeColumn, KeepsItsWidthAndHoldsSkipInTheCard)
{
    const PracticeCase &c = GetParam();
    const SnapshotCatalog catalog = snapshotCatalog();
    QList<qreal> widths;
    for (const auto &[caseName, card] : { std::pair { c.message, "slackCard" }, std::pair { c.email, "gmailCard" } }) {
        SCOPED_TRACE(caseName);
        auto snapshot = openCase(catalog, c.view, caseName);
        ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
        const QQuickItem *cardItem = snapshot->item(QString::fromLatin1(card));
        ASSERT_TRUE(cardItem);
        const auto *skipItem = cardItem->findChild<QQuickItem *>(QStringLiteral("skipButton"));
        ASSERT_TRUE(skipItem) << "no Skip in the card";
        EXPECT_TRUE(shown(skipItem));
        const QRectF frame = snapshot->geometry(QString::fromLatin1(card));
        const QRectF skip = skipItem->mapRectToScene(QRectF(0, 0, skipItem->width(), skipItem->height()));
        ASSERT_FALSE(frame.isEmpty());
        ASSERT_FALSE(skip.isEmpty());
        EXPECT_TRUE(frame.contains(skip))
            << "card " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << ", Skip "
            << skip.x() << "," << skip.y() << " " << skip.width() << "x" << skip.height();
        widths << frame.width();
    }
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths[0], widths[1]);
}

INSTANTIATE_TEST_SUITE_P(Steps, PracticeColumn,
    ::testing::Values(PracticeCase { "onboarding.learn", "message", "email" },
        PracticeCase { "onboarding.flow", "learn-message", "learn-email" }));

} // namespace

TEST(StepViews, ModalEscapeClosesIt)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    auto snapshot = openCase(catalog, "onboarding.shortcut", "modal");
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    auto *model = snapshot->root()->property("viewModel").value<ShortcutSetupViewModel *>();
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->isShortcutChangePresented());
    key(*snapshot, Qt::Key_Escape);
    EXPECT_FALSE(model->isShortcutChangePresented());
}

// A recorder taking keys owns Escape: the modal stays.
TEST(StepViews, ModalStaysWhileARecorderRecords)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    auto snapshot = openCase(catalog, "onboarding.shortcut", "modal");
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    auto *model = snapshot->root()->property("viewModel").value<ShortcutSetupViewModel *>();
    QQuickItem *row = snapshot->item(QStringLiteral("dictationRow"));
    ASSERT_TRUE(model && row);
    auto *rowModel = row->property("model").value<ShortcutRowModel *>();
    ASSERT_TRUE(rowModel);
    rowModel->select(ShortcutRowDomain::SetCustom);
    snapshot->advance(100);
    ASSERT_TRUE(model->isRecorderListening());
    key(*snapshot, Qt::Key_Escape);
    EXPECT_TRUE(model->isShortcutChangePresented());
}

// The practice box of the chat card takes a click anywhere on it: the caret goes into its field.
TEST(StepViews, AClickAnywhereOnThePracticeBoxPutsTheCaretInIt)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    for (const auto &[where, spot] : { std::pair { "centre", QPointF(0.5, 0.5) },
             std::pair { "left edge", QPointF(0.02, 0.5) }, std::pair { "foot", QPointF(0.5, 0.9) } }) {
        auto snapshot = openCase(catalog, "onboarding.learn", "message");
        ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
        snapshot->advance(400);
        QQuickItem *box = snapshot->item(QStringLiteral("composeBox"));
        QQuickItem *field = snapshot->item(QStringLiteral("composeField"));
        ASSERT_TRUE(box && field);
        ASSERT_FALSE(field->hasActiveFocus());
        const QPointF local(box->width() * spot.x(), box->height() * spot.y());
        QTest::mouseClick(snapshot->window(), Qt::LeftButton, {}, box->mapToScene(local).toPoint());
        snapshot->advance(32);
        EXPECT_TRUE(field->hasActiveFocus()) << where;
    }
}

namespace {

// A long heading wraps in the left column: the right one keeps at least 360 and every button
// of the step stays inside the screen.
TEST(LearnStepLayout, TheHeadingWrapsAndTheRightColumnKeepsItsWidth)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    const SnapshotView *view = catalog.view(QStringLiteral("onboarding.learn"));
    ASSERT_TRUE(view);
    // The step's area in a window at its designed width, and in a narrower one.
    for (const int width : { 1000, 820 })
        for (const char *name : { "message", "email", "list" }) {
            SCOPED_TRACE(name);
            SCOPED_TRACE(width);
            const SnapshotCase *found = SnapshotCatalog::findCase(*view, QString::fromLatin1(name));
            ASSERT_TRUE(found);
            ViewSnapshot::Options options;
            options.size = QSize(width, 720);
            auto snapshot = SnapshotCatalog::open(*view, *found, options);
            ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
            snapshot->advance(400);
            const QRectF screen(QPointF(0, 0), snapshot->window()->size());
            const QRectF heading = snapshot->geometry(QStringLiteral("learnHeading"));
            EXPECT_LE(heading.right() + 28 + 360, screen.right()) << "heading " << heading.width();
            for (const char *button : { "skipButton", "continueButton" }) {
                const QQuickItem *item = snapshot->item(QString::fromLatin1(button));
                if (item && shown(item)) {
                    EXPECT_TRUE(screen.contains(snapshot->geometry(QString::fromLatin1(button)))) << button;
                }
            }
        }
}

} // namespace

namespace {

// The dictated e-mail body starts where its sample did, not a few pixels to the right.
TEST(LearnStepLayout, TheDictatedBodyStartsWhereItsSampleDid)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    for (const char *name : { "email", "emailDictated" }) {
        SCOPED_TRACE(name);
        auto snapshot = openCase(catalog, "onboarding.learn", name);
        ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
        QQuickItem *body = snapshot->item(QStringLiteral("emailBody"));
        QQuickItem *sample = snapshot->item(QStringLiteral("emailPlaceholder"));
        ASSERT_TRUE(body && sample);
        QRectF first;
        QMetaObject::invokeMethod(body, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        EXPECT_EQ(body->mapToScene(first.topLeft()).x(), sample->mapToScene(QPointF()).x());
        EXPECT_EQ(body->width() - body->property("leftPadding").toReal() - body->property("rightPadding").toReal(),
            sample->width())
            << "both wrap at one width";
    }
}

// Typing a search filters the list under the field; the field itself stays where it is.
TEST(LanguageStepLayout, TheSearchFieldStaysPutWhileTheResultsFilter)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    const SnapshotView *view = catalog.view(QStringLiteral("onboarding.languages"));
    ASSERT_TRUE(view);
    const SnapshotCase *found = SnapshotCatalog::findCase(*view, QStringLiteral("english"));
    ASSERT_TRUE(found);
    auto snapshot = SnapshotCatalog::open(*view, *found, {});
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    snapshot->advance(400);
    auto *model = qobject_cast<LanguageSettingsViewModel *>(snapshot->root()->property("viewModel").value<QObject *>());
    ASSERT_TRUE(model);
    const QRectF before = snapshot->geometry(QStringLiteral("languageSearch"));
    for (const char *text : { "fr", "fren", "klingon", "" }) {
        model->setSearchText(QString::fromLatin1(text));
        snapshot->advance(100);
        EXPECT_EQ(snapshot->geometry(QStringLiteral("languageSearch")), before) << text;
    }
}

} // namespace
