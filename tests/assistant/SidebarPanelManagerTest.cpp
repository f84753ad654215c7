#include "assistant/SidebarPanelManager.h"

#include "assistant/SidebarPanelViewModel.h"
#include "assistant/TodoStore.h"
#include "kit/ViewSetup.h"
#include "platform/UserDefaults.h"
#include "support/FakeScreenGeometry.h"
#include "support/ManualClock.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

const ScreenGeometry::Screen screen { { 0, 0, 1280, 800 }, { 0, 0, 1280, 800 } };

class SidebarPanelManagerTest : public ::testing::Test {
protected:
    SidebarPanelManagerTest()
    {
        prepareViewEngine(engine, clock);
        screens.screens = { screen };
    }

    std::unique_ptr<SidebarPanelManager> makeManager()
    {
        return std::make_unique<SidebarPanelManager>(viewModel, defaults, screens, engine);
    }
    static QRect geometryOf(const SidebarPanelManager &manager) { return manager.panel()->geometry(); }

    // First, so the windows here render as the view tests' do (the scene graph is set up once
    // a process, whichever window comes first).
    test::ViewSnapshot rendering;
    test::ManualClock clock;
    QQmlEngine engine;
    UserDefaults defaults;
    TodoStore store { defaults };
    SidebarPanelViewModel viewModel { store };
    test::FakeScreenGeometry screens;
};

TEST_F(SidebarPanelManagerTest, FirstShowDocksRightCentredAndWritesNothing)
{
    auto manager = makeManager();
    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    manager->show();
    ASSERT_TRUE(manager->panel());
    EXPECT_EQ(geometryOf(*manager), QRect(1236, 344, 44, 112));
    EXPECT_EQ(manager->displayState().edgePosition(), HintEdgePosition::Right);
    EXPECT_TRUE(manager->panel()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(manager->panel()->flags().testFlag(Qt::WindowStaysOnTopHint));
    manager->hide();
    EXPECT_FALSE(manager->panel());
    EXPECT_EQ(writes.count(), 0);
}

TEST_F(SidebarPanelManagerTest, PullRoundsDetachesAndReleaseNearTheTopDocksFlatAndSaves)
{
    auto manager = makeManager();
    manager->show();
    manager->pointerPressed({ 1250, 400 });
    EXPECT_TRUE(manager->isDragging());
    manager->pointerDragged({ 1240, 400 });
    EXPECT_EQ(geometryOf(*manager).x(), 1236);
    EXPECT_DOUBLE_EQ(manager->displayState().edgeCornerRadius(), 8);
    manager->pointerDragged({ 1235, 400 });
    EXPECT_FALSE(manager->isDetachedFromEdge());
    manager->pointerDragged({ 1234, 400 });
    EXPECT_TRUE(manager->isDetachedFromEdge());
    EXPECT_EQ(geometryOf(*manager).x(), 1236);
    // From now on it follows the pointer; its y stays inside the visible frame.
    manager->pointerDragged({ 650, -500 });
    EXPECT_EQ(geometryOf(*manager), QRect(636, 0, 44, 112));
    manager->pointerReleased();
    EXPECT_FALSE(manager->isDragging());
    EXPECT_EQ(manager->displayState().edgePosition(), HintEdgePosition::Top);
    EXPECT_EQ(manager->displayState().edgeCornerRadius(), 0);
    // Centred on its old horizontal centre, 658.
    EXPECT_EQ(geometryOf(*manager), QRect(602, 0, 112, 44));
    EXPECT_EQ(defaults.stringValue(SidebarPanelManager::edgeKey), QStringLiteral("top"));
    EXPECT_EQ(defaults.doubleValue(SidebarPanelManager::xKey), 602);
    EXPECT_EQ(defaults.doubleValue(SidebarPanelManager::yKey), 756);

    auto next = makeManager();
    next->show();
    EXPECT_EQ(geometryOf(*next), QRect(602, 0, 112, 44));
    EXPECT_EQ(next->displayState().edgePosition(), HintEdgePosition::Top);
}

TEST_F(SidebarPanelManagerTest, AClickInTheTopRightCornerRedocksRight)
{
    defaults.set(SidebarPanelManager::edgeKey, QStringLiteral("top"));
    defaults.set(SidebarPanelManager::xKey, 5000.0);
    auto manager = makeManager();
    manager->show();
    EXPECT_EQ(geometryOf(*manager), QRect(1168, 0, 112, 44));
    manager->pointerPressed({ 1200, 20 });
    manager->pointerReleased();
    EXPECT_EQ(manager->displayState().edgePosition(), HintEdgePosition::Right);
    EXPECT_EQ(geometryOf(*manager), QRect(1236, 0, 44, 112));
    EXPECT_EQ(defaults.stringValue(SidebarPanelManager::edgeKey), QStringLiteral("right"));
}

TEST_F(SidebarPanelManagerTest, PressesOutsideStartNoDragAndHideEndsADragUnsaved)
{
    auto manager = makeManager();
    manager->show();
    manager->pointerPressed({ 100, 100 });
    EXPECT_FALSE(manager->isDragging());
    manager->pointerPressed({ 1250, 400 });
    manager->pointerDragged({ 1000, 400 });
    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    manager->hide();
    manager->pointerReleased();
    EXPECT_FALSE(manager->isDragging());
    EXPECT_EQ(writes.count(), 0);
    // The edge carries over to the next show.
    manager->show();
    EXPECT_EQ(manager->displayState().edgePosition(), HintEdgePosition::Right);
}

TEST_F(SidebarPanelManagerTest, SavedPlacementsComeBackInsideTheVisibleFrame)
{
    struct Case {
        const char *edge;
        std::optional<double> x;
        std::optional<double> y;
        QRect expected;
    };
    const Case cases[] = {
        { "left", 900, 5000, QRect(0, 0, 44, 112) },
        { "bottom", -40, 300, QRect(0, 756, 112, 44) },
        { "center", 10, 10, QRect(1236, 344, 44, 112) },
        { "right", std::nullopt, std::nullopt, QRect(1236, 688, 44, 112) },
    };
    for (const Case &c : cases) {
        defaults.set(SidebarPanelManager::edgeKey, QString::fromLatin1(c.edge));
        defaults.set(SidebarPanelManager::xKey, c.x ? QVariant(*c.x) : QVariant());
        defaults.set(SidebarPanelManager::yKey, c.y ? QVariant(*c.y) : QVariant());
        auto manager = makeManager();
        manager->show();
        EXPECT_EQ(geometryOf(*manager), c.expected) << c.edge;
    }
}

TEST_F(SidebarPanelManagerTest, WithoutScreensTheDragIsSkippedButTheReleaseStillSaves)
{
    screens.screens.clear();
    auto manager = makeManager();
    manager->show();
    ASSERT_TRUE(manager->panel());
    const QRect placed = geometryOf(*manager);
    manager->pointerPressed(placed.center());
    manager->pointerDragged(placed.center() - QPoint(40, 0));
    EXPECT_EQ(geometryOf(*manager), placed);
    manager->pointerReleased();
    EXPECT_EQ(manager->displayState().edgeCornerRadius(), 0);
    EXPECT_EQ(defaults.stringValue(SidebarPanelManager::edgeKey), QStringLiteral("right"));
}

TEST_F(SidebarPanelManagerTest, WithoutACompositorTheWindowIsCutToTheStrip)
{
    auto manager = makeManager();
    manager->show();
    ASSERT_FALSE(manager->displayState().isTranslucent()); // the offscreen platform has none
    const QRegion mask = manager->panel()->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0))); // the rounded outer corner
    EXPECT_TRUE(mask.contains(QPoint(43, 0))); // the square docked corner
    EXPECT_TRUE(mask.contains(QPoint(22, 56)));
    manager->pointerPressed({ 1250, 400 });
    manager->pointerDragged({ 1235, 400 });
    EXPECT_FALSE(manager->panel()->mask().contains(QPoint(43, 0)));
}

TEST_F(SidebarPanelManagerTest, CountsFollowTheStore)
{
    QSignalSpy counts(&viewModel, &SidebarPanelViewModel::countsChanged);
    store.addTodos({ QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(viewModel.notStartedCount(), 2);
    QList<TodoItem> todos = store.todos();
    todos[0].status = TodoStatus::InProgress;
    store.setTodos(todos);
    EXPECT_EQ(viewModel.inProgressCount(), 1);
    EXPECT_EQ(viewModel.notStartedCount(), 1);
    EXPECT_EQ(viewModel.completedCount(), 0);
    EXPECT_EQ(counts.count(), 2);
}

} // namespace
} // namespace lirwen
