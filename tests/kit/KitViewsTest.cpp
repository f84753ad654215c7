#include "kit/PelkoPalette.h"
#include "support/snapshot/ImageChecks.h"
#include "support/snapshot/SnapshotCatalog.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QCursor>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QColor page = PelkoPalette(nullptr).appPageBackground();

// A view of its own, loaded and checked for problems.
std::unique_ptr<ViewSnapshot> view(const QByteArray &body, QSize size = { 400, 300 })
{
    ViewSnapshot::Options options;
    options.size = size;
    auto snapshot = std::make_unique<ViewSnapshot>(options);
    snapshot->loadData("import Lirwen.Kit\nimport QtQuick\n" + body);
    EXPECT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    return snapshot;
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

TEST(Buttons, PaddingsAroundTheLabelAndUnborderedTheSameSize)
{
    auto p = view(R"(Item { AppPrimaryButton { objectName: "primary"; text: "Continue" } })");
    const QQuickItem *label = p->item("buttonLabel");
    ASSERT_TRUE(label);
    EXPECT_DOUBLE_EQ(p->geometry("primary").width(), label->width() + 32);
    EXPECT_DOUBLE_EQ(p->geometry("primary").height(), label->height() + 16);
    EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 12);
    EXPECT_EQ(label->property("font").value<QFont>().weight(), QFont::DemiBold);

    auto s = view(R"(Item { Column {
        AppSecondaryButton { objectName: "secondary"; text: "Continue" }
        AppSecondaryButton { objectName: "unbordered"; text: "Continue"; bordered: false }
    } })");
    label = s->item("buttonLabel");
    EXPECT_DOUBLE_EQ(s->geometry("secondary").width(), label->width() + 28);
    EXPECT_DOUBLE_EQ(s->geometry("secondary").height(), label->height() + 14);
    EXPECT_EQ(s->geometry("unbordered").size(), s->geometry("secondary").size());
    EXPECT_EQ(label->property("font").value<QFont>().weight(), QFont::Medium);
}

struct FillCase {
    bool hover;
    bool press;
    double primaryOpacity;
    double secondaryOpacity;
};

TEST(Buttons, FillsPerStatePressedWinning)
{
    // A press is always over the button: Qt lets go of `down` once the pointer leaves.
    const QList<FillCase> cases { { false, false, 1.0, 0.05 }, { true, false, 0.92, 0.08 }, { true, true, 0.8, 0.12 } };
    for (const FillCase &c : cases) {
        for (const char *name : { "primary", "secondary" }) {
            auto v = view(R"(Column {
                AppPrimaryButton { objectName: "primary"; width: 120; text: "Go" }
                AppSecondaryButton { objectName: "secondary"; width: 120; text: "Go"; bordered: false }
            })");
            const QRectF rect = v->geometry(name);
            const QPointF inside(rect.left() + 8, rect.center().y());
            v->moveTo(c.hover ? inside : QPointF(390, 290));
            if (c.press)
                v->press(inside);
            v->advance(300);
            const bool primary = QByteArray(name) == "primary";
            const QColor fill = primary ? withAlpha(PelkoPalette(nullptr).appAccent(), c.primaryOpacity)
                                        : QColor::fromRgbF(0, 0, 0, float(c.secondaryOpacity));
            EXPECT_TRUE(colorAt(v->grab(), inside.toPoint(), composited(fill, page), 3))
                << name << " hover " << c.hover << " press " << c.press;
            if (c.press) {
                EXPECT_NEAR(v->item(name)->property("contentItem").value<QQuickItem *>()->scale(), 0.97, 1e-6) << name;
            }
        }
    }
}

TEST(Buttons, DisabledIsHalfOpaqueAndKeepsItsBorder)
{
    auto v = view(
        R"(Item { AppSecondaryButton { objectName: "b"; x: 10; y: 10; width: 100; text: "Go"; enabled: false } })");
    const QImage image = v->grab();
    const QColor border = QColor::fromRgbF(0, 0, 0, float(0.12 * 0.5));
    EXPECT_TRUE(colorAt(image, QPoint(10, 25), composited(border, page), 3));
}

TEST(Cursor, PointingHandOverAControlOnlyAndNeverSticking)
{
    auto v = view(R"(Item {
        AppPrimaryButton { objectName: "a"; x: 10; y: 10; text: "A" }
        AppPrimaryButton { objectName: "b"; x: 10; y: 100; text: "B" }
    })");
    v->moveTo(QStringLiteral("a"));
    EXPECT_EQ(v->window()->cursor().shape(), Qt::PointingHandCursor);
    v->moveTo(QPointF(300, 250));
    EXPECT_EQ(v->window()->cursor().shape(), Qt::ArrowCursor);
    v->moveTo(QStringLiteral("b"));
    EXPECT_EQ(v->window()->cursor().shape(), Qt::PointingHandCursor);
    delete v->item(QStringLiteral("b"));
    v->advance(16);
    EXPECT_EQ(v->window()->cursor().shape(), Qt::ArrowCursor) << "before the pointer moves again";
    v->moveTo(QPointF(20, 110));
    EXPECT_EQ(v->window()->cursor().shape(), Qt::ArrowCursor);
}

TEST(Cursor, ACursorRectTakesNoClick)
{
    auto v = view(R"(Item {
        property int clicks: 0
        AppSecondaryButton {
            objectName: "button"; x: 10; y: 10; text: "Menu"
            onClicked: parent.clicks++
            CursorRect { objectName: "cursorRect"; cursorShape: Qt.ForbiddenCursor }
        }
    })");
    v->moveTo(QStringLiteral("cursorRect"));
    EXPECT_EQ(v->window()->cursor().shape(), Qt::ForbiddenCursor);
    v->click(QStringLiteral("cursorRect"));
    EXPECT_EQ(v->root()->property("clicks").toInt(), 1);
}

const QByteArray tooltipView = R"(Item {
    property int clicks: 0
    AppSecondaryButton { objectName: "under"; x: 100; y: 40; width: 200; text: "Under"; onClicked: parent.clicks++ }
    AppSecondaryButton { objectName: "edit"; x: 100; y: 100; text: "E"; HoverTooltip.text: "Edit" }
    AppSecondaryButton { objectName: "delete"; x: 160; y: 100; text: "D"; HoverTooltip.text: "Delete" }
    AppSecondaryButton { objectName: "silent"; x: 220; y: 100; text: "S"; HoverTooltip.text: "" }
    TooltipHost {}
})";

TEST(HoverTooltip, ShowsAfterTheDelayAndFollowsThePointer)
{
    auto v = view(tooltipView);
    QQuickItem *bubble = v->item(QStringLiteral("tooltipBubble"));
    ASSERT_TRUE(bubble);
    const auto text = [&] { return v->item(QStringLiteral("tooltipText"))->property("text").toString(); };

    v->moveTo(QStringLiteral("edit"));
    v->advance(100);
    EXPECT_FALSE(bubble->isVisible());
    v->moveTo(QPointF(350, 280));
    v->advance(200);
    EXPECT_FALSE(bubble->isVisible()) << "leaving cancels the reveal";

    v->moveTo(QStringLiteral("edit"));
    v->advance(200);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(text(), QStringLiteral("Edit"));

    v->moveTo(QStringLiteral("delete"));
    EXPECT_FALSE(bubble->isVisible()) << "the first bubble goes at once";
    v->advance(100);
    EXPECT_FALSE(bubble->isVisible());
    v->advance(64);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(text(), QStringLiteral("Delete"));

    delete v->item(QStringLiteral("delete"));
    v->advance(16);
    EXPECT_FALSE(bubble->isVisible()) << "removing the view removes its bubble";

    v->moveTo(QStringLiteral("silent"));
    v->advance(300);
    EXPECT_FALSE(bubble->isVisible()) << "an empty text shows nothing";
}

TEST(HoverTooltip, FirstBubblePlacedAsThirtyTwoHighThenMeasuredAndClickedThrough)
{
    auto v = view(tooltipView);
    QQuickItem *bubble = v->item(QStringLiteral("tooltipBubble"));
    QList<qreal> visibleYs;
    QObject::connect(bubble, &QQuickItem::yChanged, [&] {
        if (bubble->isVisible())
            visibleYs << bubble->y();
    });
    QObject::connect(bubble, &QQuickItem::visibleChanged, [&] {
        if (bubble->isVisible())
            visibleYs << bubble->y();
    });
    const QRectF anchor = v->geometry(QStringLiteral("edit"));
    v->moveTo(QStringLiteral("edit"));
    v->advance(200);
    ASSERT_TRUE(bubble->isVisible());
    EXPECT_TRUE(visibleYs.contains(anchor.top() - 6 - 16 - bubble->height() / 2));
    EXPECT_DOUBLE_EQ(bubble->y(), anchor.top() - 6 - bubble->height());
    EXPECT_DOUBLE_EQ(bubble->x() + bubble->width() / 2, anchor.center().x());

    // The bubble lies over "under"; a click there reaches the button.
    const QRectF shown = bubble->mapRectToScene(QRectF(0, 0, bubble->width(), bubble->height()));
    ASSERT_TRUE(shown.intersects(v->geometry(QStringLiteral("under"))));
    v->click(QPointF(shown.center().x(), v->geometry(QStringLiteral("under")).center().y()));
    EXPECT_EQ(v->root()->property("clicks").toInt(), 1);
}

TEST(HoverTooltip, ALongTextWrapsAtTwoHundredEighty)
{
    auto v = view(R"(Item {
        AppSecondaryButton { objectName: "long"; x: 150; y: 250; text: "L"; HoverTooltip.text: "word ".repeat(2000) }
        TooltipHost {}
    })",
        QSize(600, 400));
    v->moveTo(QStringLiteral("long"));
    v->advance(200);
    const QQuickItem *label = v->item(QStringLiteral("tooltipText"));
    EXPECT_DOUBLE_EQ(label->width(), 280);
    EXPECT_DOUBLE_EQ(v->item(QStringLiteral("tooltipBubble"))->width(), 300);
    EXPECT_GT(label->height(), 1000);
}

TEST(InlineFlowLayout, TwoFontSizesShareOneBaseline)
{
    auto v = view(R"(InlineFlowLayout {
        horizontalSpacing: 2
        Text { objectName: "small"; text: "small"; textFormat: Text.PlainText; font.pixelSize: 10 }
        Text { objectName: "large"; text: "Large"; textFormat: Text.PlainText; font.pixelSize: 28 }
    })");
    const QQuickItem *small = v->item(QStringLiteral("small"));
    const QQuickItem *large = v->item(QStringLiteral("large"));
    EXPECT_DOUBLE_EQ(small->y() + small->baselineOffset(), large->y() + large->baselineOffset());
    EXPECT_DOUBLE_EQ(large->x(), small->width() + 2);
    EXPECT_DOUBLE_EQ(v->root()->implicitHeight(), std::max(small->y() + small->height(), large->y() + large->height()));
}

QPoint onCircle(QPointF centre, qreal radius, qreal degrees)
{
    const qreal a = qDegreesToRadians(degrees);
    return QPointF(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a)).toPoint();
}

TEST(CircularLoadingView, ArcTurnsClockwiseFromThreeOClock)
{
    auto v = view(R"(Rectangle {
        color: "black"
        CircularLoadingView { objectName: "spinner"; x: 20; y: 20; size: 130; lineWidth: 10 }
    })");
    const QPointF centre(85, 85);
    // The arc is drawn over the track.
    const QColor arc = QColor::fromRgbF(0.877f, 0.877f, 0.877f);
    const QColor track = QColor::fromRgbF(0.18f, 0.18f, 0.18f);
    // The manual clock starts on a whole second: the arc spans 0° to 108°, y pointing down.
    QImage image = v->grab();
    EXPECT_TRUE(colorAt(image, onCircle(centre, 65, 54), arc, 6));
    EXPECT_TRUE(colorAt(image, onCircle(centre, 65, -54), track, 6));
    EXPECT_TRUE(colorAt(image, onCircle(centre, 65, 160), track, 6));
    v->advance(250);
    image = v->grab();
    EXPECT_TRUE(colorAt(image, onCircle(centre, 65, 144), arc, 6));
    EXPECT_TRUE(colorAt(image, onCircle(centre, 65, 54), track, 6));
    v->advance(750);
    EXPECT_NEAR(v->item(QStringLiteral("spinner"))->property("angle").toDouble(), 0, 1e-6);
}

TEST(SidebarRowButton, TintsAndAClickBesideItsTitle)
{
    auto v = view(R"(Column {
        property int clicks: 0
        SidebarRowButton { objectName: "selected"; width: 280; iconSystemName: "house"; title: "Home"; isSelected: true }
        SidebarRowButton { objectName: "plain"; width: 280; iconSystemName: "clock.arrow.circlepath"; title: "History"
                           onClicked: parent.clicks++ }
    })");
    const QRectF selected = v->geometry(QStringLiteral("selected"));
    const QRectF plain = v->geometry(QStringLiteral("plain"));
    const QPoint beside(int(plain.right()) - 12, int(plain.center().y()));
    const QColor selectedFill = composited(QColor::fromRgbF(0, 0, 0, 0.10f), page);
    const QColor hoverFill = composited(QColor::fromRgbF(0, 0, 0, 0.06f), page);

    EXPECT_TRUE(colorAt(v->grab(), QPoint(int(selected.right()) - 12, int(selected.center().y())), selectedFill));
    EXPECT_TRUE(colorAt(v->grab(), beside, page));
    v->moveTo(QStringLiteral("selected"));
    v->advance(300);
    EXPECT_TRUE(colorAt(v->grab(), QPoint(int(selected.right()) - 12, int(selected.center().y())), selectedFill));
    v->moveTo(QPointF(beside));
    v->advance(300);
    EXPECT_TRUE(colorAt(v->grab(), beside, hoverFill));
    EXPECT_EQ(v->window()->cursor().shape(), Qt::PointingHandCursor);
    v->click(QPointF(beside));
    EXPECT_EQ(v->root()->property("clicks").toInt(), 1);
    EXPECT_LE(plain.width(), 280);
}

TEST(ViewSnapshot, AMissingViewModelFailsWithQmlsMessage)
{
    ViewSnapshot snapshot;
    EXPECT_FALSE(snapshot.loadData("import QtQuick\nItem { required property QtObject viewModel }"));
    EXPECT_TRUE(snapshot.problemText().contains(QStringLiteral("Required property viewModel")))
        << snapshot.problemText().toStdString();
}

TEST(ViewSnapshot, AFontThatDoesNotLoadFailsTheHarness)
{
    ViewSnapshot::Options options;
    options.fontPaths = { QStringLiteral(":/Lirwen/Kit/fonts/Missing.otf") };
    ViewSnapshot snapshot(options);
    EXPECT_FALSE(snapshot.ok());
    EXPECT_TRUE(snapshot.problemText().contains(QStringLiteral("Missing.otf")));
}

// The harness's clock once started Qt's animation timer while nothing ran, so an animation
// begun after a still spell took all that time as its first step and ended at once.
TEST(ViewSnapshot, AnAnimationBegunAfterAStillSpellTakesItsWholeDuration)
{
    ViewSnapshot snapshot;
    ASSERT_TRUE(snapshot.loadData("import QtQuick\nItem { property real t: 0\n"
                                  "function go() { fade.start() }\n"
                                  "NumberAnimation on t { id: fade; running: false; to: 1; duration: 300 } }"));
    snapshot.advance(500);
    ASSERT_TRUE(QMetaObject::invokeMethod(snapshot.root(), "go"));
    snapshot.advance(100);
    const double midway = snapshot.root()->property("t").toDouble();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    snapshot.advance(300);
    EXPECT_EQ(snapshot.root()->property("t").toDouble(), 1);
}

TEST(ViewSnapshot, AQmlWarningFailsTheHarness)
{
    ViewSnapshot snapshot;
    snapshot.loadData("import QtQuick\nItem { Component.onCompleted: console.warn('careful') }");
    EXPECT_FALSE(snapshot.ok());
}

} // namespace

namespace {

TEST(KitGallery, LooksLikeItsReference)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    const SnapshotView *gallery = catalog.view(QStringLiteral("kit.gallery"));
    ASSERT_TRUE(gallery);
    auto v = SnapshotCatalog::open(*gallery, gallery->cases.first(), {});
    ASSERT_TRUE(v->settle()) << v->problemText().toStdString();
    EXPECT_TRUE(looksLike(
        v->grab(), QStringLiteral(PELKO_SOURCE_DIR "/tests/snapshots/reference/kit.gallery-default-light.png")));
}

} // namespace

namespace {

TEST(RoundedImage, FillsItsBoundsClippedToTheCorners)
{
    QTemporaryDir dir;
    QImage red(10, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(path));
    auto v = view(
        "Item { RoundedImage { objectName: \"image\"; x: 10; y: 10; width: 40; height: 40; radius: 12; source: \""
        + QUrl::fromLocalFile(path).toString().toUtf8() + "\" } }");
    EXPECT_TRUE(v->item(QStringLiteral("image"))->property("ready").toBool());
    const QImage image = v->grab();
    EXPECT_TRUE(colorAt(image, QPoint(30, 30), Qt::red));
    EXPECT_TRUE(colorAt(image, QPoint(30, 11), Qt::red)) << "cropped to fill, not fitted";
    EXPECT_TRUE(colorAt(image, QPoint(11, 11), page)) << "outside the rounded corner";
}

TEST(VisualEffectBlur, KeepsItsLastAppearanceWhenGivenNone)
{
    auto v = view(R"(Item { VisualEffectBlur { objectName: "blur"; width: 50; height: 50; appearanceName: "aqua" } })");
    QQuickItem *blur = v->item(QStringLiteral("blur"));
    const QColor light = blur->property("color").value<QColor>();
    blur->setProperty("appearanceName", QString());
    EXPECT_EQ(blur->property("color").value<QColor>(), light);
    blur->setProperty("appearanceName", QStringLiteral("darkAqua"));
    EXPECT_NE(blur->property("color").value<QColor>(), light);
}

TEST(Buttons, TabReachesEachButtonInTurn)
{
    auto v = view(R"(Item {
        AppPrimaryButton { objectName: "first"; x: 10; y: 10; text: "One" }
        AppSecondaryButton { objectName: "second"; x: 10; y: 60; text: "Two" }
    })");
    v->window()->requestActivate();
    v->advance(16);
    QTest::keyClick(v->window(), Qt::Key_Tab);
    EXPECT_TRUE(v->item(QStringLiteral("first"))->hasActiveFocus());
    QTest::keyClick(v->window(), Qt::Key_Tab);
    EXPECT_TRUE(v->item(QStringLiteral("second"))->hasActiveFocus());
}

} // namespace

namespace {

// Tab and Shift+Tab leave a multi-line field with its text unchanged; Ctrl+Tab types a tab.
TEST(FieldKeys, TabLeavesAMultiLineFieldAndCtrlTabTypesATab)
{
    auto snapshot = view(R"(
Column {
    TextEdit { objectName: "before"; width: 200; height: 20; activeFocusOnTab: true }
    TextEdit {
        objectName: "field"; width: 200; height: 60; activeFocusOnTab: true; text: "https://example.org"
        FieldKeys.tabMovesFocus: true
    }
    TextEdit { objectName: "after"; width: 200; height: 20; activeFocusOnTab: true }
}
)");
    QQuickItem *field = snapshot->item(QStringLiteral("field"));
    ASSERT_TRUE(field);
    snapshot->window()->requestActivate();
    field->forceActiveFocus();
    QTest::keyClick(snapshot->window(), Qt::Key_Tab);
    EXPECT_TRUE(snapshot->item(QStringLiteral("after"))->hasActiveFocus());
    field->forceActiveFocus();
    QTest::keyClick(snapshot->window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(snapshot->item(QStringLiteral("before"))->hasActiveFocus());
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("https://example.org"));

    field->forceActiveFocus();
    field->setProperty("cursorPosition", 0);
    QTest::keyClick(snapshot->window(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("\thttps://example.org"));
}

} // namespace
