#include "panel/QuickFixStatusPanel.h"

#include "support/FakePanelPlatform.h"
#include "support/ManualClock.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;

using Window = test::FakePanelWindow;

class QuickFixPanelTest : public testing::Test {
protected:
    QuickFixPanelTest()
        : screens(workArea())
        , panel({ [this](QuickFixStatusPanel &) {
                     auto made = std::make_unique<Window>();
                     window = made.get();
                     return made;
                 },
              screens, inspector, escape, clock })
    {
    }

    static test::FakePanelScreens workArea()
    {
        test::FakePanelScreens screens;
        screens.list = { { QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040) } };
        screens.pointerAt = QPoint(100, 100);
        return screens;
    }

    QuickFixDiff diff { QStringLiteral("teh cat"), QStringLiteral("the cat") };
    test::ManualClock clock;
    test::FakePanelScreens screens;
    test::FakeFocusedWindowInspector inspector;
    test::FakePanelEscapeMonitor escape;
    Window *window = nullptr;
    QuickFixStatusPanel panel;
};

TEST_F(QuickFixPanelTest, ShowsBottomCentredWithoutAnimationFirstAndMorphsAfterwards)
{
    panel.showMessage(QStringLiteral("Quick fixing..."), true);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->shown);
    EXPECT_EQ(window->frame(), QRect(760, 800, 400, 240)); // the work area's bottom centre
    EXPECT_TRUE(panel.model().isBusy());
    EXPECT_FALSE(panel.model().animatesChange());
    panel.showSuccess([] {});
    EXPECT_TRUE(panel.model().animatesChange()); // visible and not busy: the morph
    EXPECT_FALSE(panel.model().isBusy());
    EXPECT_TRUE(panel.model().isTappable());
    EXPECT_EQ(panel.model().message(), QStringLiteral("Quick fixed"));

    // The changes card needs 440; a pill afterwards gets 240 again, bottom-centred each time.
    panel.showChanges(diff);
    EXPECT_EQ(window->frame(), QRect(760, 600, 400, 440));
    panel.showMessage(QStringLiteral("Nothing to fix"), false);
    EXPECT_EQ(window->frame(), QRect(760, 800, 400, 240));
    screens.list.clear(); // no screen: the origin stays
    panel.showMessage(QStringLiteral("x"), false);
    EXPECT_EQ(window->origin, QPoint(760, 800));
    EXPECT_TRUE(window->shown);
}

TEST_F(QuickFixPanelTest, DelayedHideIsReplacedByANewShowAndADismissalByAShow)
{
    panel.showMessage(QStringLiteral("a"), false);
    panel.hide(1000ms);
    clock.advance(500ms);
    panel.showMessage(QStringLiteral("b"), false);
    clock.advance(2000ms);
    EXPECT_TRUE(window->shown);
    EXPECT_FALSE(panel.model().isDismissing());

    panel.hide();
    EXPECT_TRUE(panel.model().isDismissing());
    clock.advance(30ms);
    panel.showMessage(QStringLiteral("c"), false); // within the 50 ms
    EXPECT_FALSE(panel.model().isDismissing());
    clock.advance(100ms);
    EXPECT_TRUE(window->shown);
    EXPECT_EQ(panel.model().message(), QStringLiteral("c"));

    panel.hide();
    clock.advance(50ms);
    EXPECT_FALSE(window->shown);
    EXPECT_FALSE(panel.model().isDismissing());
}

TEST_F(QuickFixPanelTest, SecondHideOrdersOutAtOnce)
{
    panel.showMessage(QStringLiteral("a"), false);
    panel.hide();
    EXPECT_TRUE(window->shown);
    panel.hide();
    EXPECT_FALSE(window->shown);
}

TEST_F(QuickFixPanelTest, PointerOverTheTappableSuccessKeepsItAndLeavingHidesASecondLater)
{
    int taps = 0;
    panel.showSuccess([&] { ++taps; });
    panel.hide(3000ms);
    panel.pillHoverChanged(true);
    clock.advance(5000ms);
    EXPECT_TRUE(window->shown);
    panel.pillHoverChanged(false);
    clock.advance(999ms);
    EXPECT_FALSE(panel.model().isDismissing());
    clock.advance(1ms);
    EXPECT_TRUE(panel.model().isDismissing());
    panel.model().tap();
    EXPECT_EQ(taps, 1);

    // Without a tap action the pointer changes nothing.
    panel.showSuccess({});
    panel.hide(1000ms);
    panel.pillHoverChanged(true);
    clock.advance(1000ms);
    EXPECT_TRUE(panel.model().isDismissing());
}

TEST_F(QuickFixPanelTest, EscapeCancelsARunClosesTheChangesCardAndIsFreeOtherwise)
{
    int cancels = 0;
    panel.setCancelHandler([&] { ++cancels; });
    panel.showMessage(QStringLiteral("Quick fixing..."), true);
    EXPECT_FALSE(escape.started);
    panel.setCancellable(true);
    EXPECT_TRUE(escape.started);
    escape.onEscape();
    EXPECT_EQ(cancels, 1);
    panel.setCancellable(false);
    EXPECT_FALSE(escape.started); // a plain pill without a run does not take Escape

    panel.showChanges(diff);
    EXPECT_TRUE(escape.started);
    escape.onEscape();
    EXPECT_TRUE(panel.model().isDismissing());
    EXPECT_FALSE(escape.started);
    EXPECT_EQ(cancels, 1);
}

TEST_F(QuickFixPanelTest, EveryShowOfChangesIsANewCardAndOnlyRealChangesNotify)
{
    QSignalSpy ids(&panel.model(), &QuickFixStatusModel::changesIDChanged);
    QSignalSpy messages(&panel.model(), &QuickFixStatusModel::messageChanged);
    panel.showChanges(diff);
    panel.showChanges(diff);
    EXPECT_EQ(ids.count(), 2);
    EXPECT_EQ(messages.count(), 1);
    EXPECT_TRUE(panel.isShowingChanges());
}

TEST(QuickFixStatusModelTest, ChangesAreEscapedSpansPerSegment)
{
    const QString html = QuickFixStatusModel::changesRichText(
        QuickFixDiff(QStringLiteral("a <b>x</b> & y"), QStringLiteral("a <b>z</b> & y")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("&amp;")));
    EXPECT_TRUE(html.contains(QStringLiteral("line-through\">x</span>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("#73de8c\">z</span>")));
}

// A pill on screen morphing from busy to the tappable success: the old message fades out under
// the new one and the spinner gives way to the hint; once settled only the new pill is left.
TEST(QuickFixPillView, AMorphCrossFadesTheMessageAndSwapsTheSpinnerForTheHint)
{
    test::ViewSnapshot view({ QSize(400, 100), test::Appearance::Dark, Qt::transparent });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Panel"), QStringLiteral("QuickFixStatusView"),
        { { QStringLiteral("message"), QStringLiteral("Quick fixing...") }, { QStringLiteral("isBusy"), true } }))
        << view.problemText().toStdString();
    view.advance(16);
    QQuickItem *pill = view.root();
    pill->setProperty("animated", true);
    pill->setProperty("isBusy", false);
    pill->setProperty("showsChangesHint", true);
    pill->setProperty("message", QStringLiteral("Quick fixed"));
    view.advance(32);
    QQuickItem *leaving = view.item(QStringLiteral("pillLeavingMessage"));
    QQuickItem *spinner = view.item(QStringLiteral("pillSpinner"));
    QQuickItem *hint = view.item(QStringLiteral("showChangesHint"));
    QQuickItem *message = view.item(QStringLiteral("pillMessage"));
    ASSERT_TRUE(leaving && spinner && hint && message);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_EQ(leaving->property("text").toString(), QStringLiteral("Quick fixing..."));
    EXPECT_TRUE(spinner->isVisible());
    view.advance(800);
    EXPECT_FALSE(leaving->isVisible());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->opacity(), 1);
    EXPECT_EQ(message->opacity(), 1);
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Quick fixed"));
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

} // namespace
} // namespace lirwen
