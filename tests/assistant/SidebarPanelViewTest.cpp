#include "assistant/HintDisplayState.h"
#include "assistant/SidebarPanelViewModel.h"
#include "assistant/TodoStore.h"
#include "platform/UserDefaults.h"
#include "support/snapshot/ImageChecks.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

class SidebarPanelViewTest : public ::testing::Test {
protected:
    void open(HintEdgePosition edge, QSize size)
    {
        displayState.setEdgePosition(edge);
        view = std::make_unique<test::ViewSnapshot>(
            test::ViewSnapshot::Options { size, test::Appearance::Dark, QColor(Qt::red), {} });
        ASSERT_TRUE(view->load(QStringLiteral("Lirwen.Assistant"), QStringLiteral("SidebarPanelView"),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&viewModel) },
                { QStringLiteral("displayState"), QVariant::fromValue(&displayState) } }))
            << view->problemText().toStdString();
        view->advance(50);
    }
    QString count(const char *badge) const
    {
        return view->item(QString::fromLatin1(badge) + QStringLiteral("Count"))->property("text").toString();
    }
    void setTodos(std::initializer_list<TodoStatus> statuses)
    {
        QList<TodoItem> items;
        for (TodoStatus status : statuses)
            items.append({ QUuid::createUuid(), QStringLiteral("t"), status });
        store.setTodos(items);
    }

    UserDefaults defaults;
    TodoStore store { defaults };
    SidebarPanelViewModel viewModel { store };
    HintDisplayState displayState;
    std::unique_ptr<test::ViewSnapshot> view;
};

TEST_F(SidebarPanelViewTest, AnUprightStripOfThreeBadgesWithItsDockedSideSquare)
{
    open(HintEdgePosition::Right, QSize(44, 112));
    EXPECT_EQ(view->root()->implicitWidth(), 44);
    EXPECT_EQ(view->root()->implicitHeight(), 112);
    EXPECT_EQ(view->geometry("inProgressBadge"), QRectF(10, 10, 24, 24));
    EXPECT_EQ(view->geometry("notStartedBadge"), QRectF(10, 44, 24, 24));
    EXPECT_EQ(view->geometry("completedBadge"), QRectF(10, 78, 24, 24));
    EXPECT_EQ(count("inProgressBadge"), QStringLiteral("0"));
    EXPECT_EQ(count("completedBadge"), QStringLiteral("0"));
    const QQuickItem *digits = view->item(QStringLiteral("completedBadgeCount"));
    EXPECT_EQ(digits->property("color").value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(view->item(QStringLiteral("notStartedBadgeCount"))->property("color").value<QColor>(),
        QColor::fromRgbF(1, 1, 1, 0.8));
    EXPECT_EQ(digits->property("font").value<QFont>().pixelSize(), 10);

    const QImage image = view->grab();
    // The square docked corner is filled; the rounded outer corner shows the background.
    EXPECT_NE(image.pixelColor(43, 0), QColor(Qt::red));
    EXPECT_TRUE(test::colorAt(image, { 0, 0 }, Qt::red, 24));
    // The solid disc is light, the plain ring's inside dark.
    EXPECT_GT(image.pixelColor(14, 90).lightness(), 180);
    EXPECT_LT(image.pixelColor(15, 56).lightness(), 60);
}

TEST_F(SidebarPanelViewTest, CountsFollowTheStore)
{
    setTodos({ TodoStatus::NotStarted, TodoStatus::NotStarted, TodoStatus::Completed });
    open(HintEdgePosition::Left, QSize(44, 112));
    EXPECT_EQ(count("notStartedBadge"), QStringLiteral("2"));
    QList<TodoItem> items = store.todos();
    items[0].status = TodoStatus::InProgress;
    store.setTodos(items);
    view->advance(20);
    EXPECT_EQ(count("inProgressBadge"), QStringLiteral("1"));
    EXPECT_EQ(count("notStartedBadge"), QStringLiteral("1"));
    EXPECT_EQ(count("completedBadge"), QStringLiteral("1"));
}

TEST_F(SidebarPanelViewTest, TheTopEdgeLaysTheBadgesFlatInTheSameOrder)
{
    open(HintEdgePosition::Top, QSize(112, 44));
    EXPECT_EQ(view->root()->implicitWidth(), 112);
    EXPECT_EQ(view->root()->implicitHeight(), 44);
    EXPECT_EQ(view->geometry("inProgressBadge"), QRectF(10, 10, 24, 24));
    EXPECT_EQ(view->geometry("completedBadge"), QRectF(78, 10, 24, 24));
    const QImage image = view->grab();
    EXPECT_NE(image.pixelColor(0, 0), QColor(Qt::red)); // docked top: square
    EXPECT_TRUE(test::colorAt(image, { 0, 43 }, Qt::red, 24));
}

TEST_F(SidebarPanelViewTest, TheDockedCornersSpringToTheirRadius)
{
    open(HintEdgePosition::Left, QSize(44, 112));
    displayState.setEdgeCornerRadius(6);
    // A spring, not a jump: it passes its target and comes back.
    double peak = 0;
    for (int i = 0; i < 60; ++i) {
        view->advance(16);
        peak = std::max(peak, view->root()->property("edgeRadius").toDouble());
    }
    EXPECT_GT(peak, 6);
    EXPECT_DOUBLE_EQ(view->root()->property("edgeRadius").toDouble(), 6);
    const QImage image = view->grab();
    EXPECT_TRUE(test::colorAt(image, { 0, 0 }, Qt::red, 24));
    EXPECT_NE(image.pixelColor(3, 3), QColor(Qt::red)); // inside a radius of 6, outside one of 12
}

} // namespace
} // namespace lirwen
