#include "kit/DialogWindow.h"

#include "kit/ViewSetup.h"
#include "shell/AlertPresenter.h"
#include "support/ManualClock.h"
#include "updates/SoftwareUpdateWindow.h"
#include "updates/SoftwareUpdateWindowModel.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

struct PlacementCase {
    const char *name;
    QSize size;
    std::optional<QRect> over;
    QRect workArea;
    QPoint topLeft;
};

class DialogPlacementTest : public ::testing::TestWithParam<PlacementCase> { };

// Centred on the main window, or on the work area without one; moved inside the work area
// where centring would put it partly off screen.
TEST_P(DialogPlacementTest, CentresAndStaysInsideTheWorkArea)
{
    const PlacementCase &c = GetParam();
    const QRect placed = DialogWindow::placement(c.size, c.over, c.workArea);
    EXPECT_EQ(placed.size(), c.size);
    EXPECT_EQ(placed.topLeft(), c.topLeft) << placed.x() << "," << placed.y();
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogPlacementTest,
    ::testing::Values(PlacementCase { "overTheMainWindow", QSize(480, 300), QRect(100, 100, 1060, 750),
                          QRect(0, 32, 1920, 1048), QPoint(390, 325) },
        PlacementCase { "noMainWindow", QSize(480, 300), std::nullopt, QRect(0, 32, 1920, 1048), QPoint(720, 406) },
        PlacementCase { "mainWindowPastTheRightEdge", QSize(480, 300), QRect(1500, 700, 1060, 750),
            QRect(0, 32, 1920, 1048), QPoint(1440, 780) },
        PlacementCase { "mainWindowAboveTheTop", QSize(360, 160), QRect(-600, -500, 1060, 750), QRect(0, 32, 1366, 736),
            QPoint(0, 32) },
        PlacementCase {
            "largerThanTheWorkArea", QSize(480, 300), std::nullopt, QRect(0, 26, 400, 200), QPoint(0, 26) }),
    [](const auto &info) { return std::string(info.param.name); });

class DialogWindowTest : public ::testing::Test {
protected:
    DialogWindowTest() { prepareViewEngine(engine, clock); }

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        for (QQuickItem *item : root->findChildren<QQuickItem *>())
            if (item->objectName() == name)
                return item;
        return nullptr;
    }
    static void key(QWindow &window, Qt::Key k)
    {
        QTest::keyClick(&window, k);
        QCoreApplication::processEvents();
    }

    ManualClock clock;
    QQmlEngine engine;
    AlertPresenter alerts { engine, [] { return nullptr; } };
};

// The sign-out alert is the program's own window: the confirmation's texts and buttons,
// "Cancel" with the keyboard, so Return cancels; the destructive button needs Tab and its
// own press; Escape and a closed window cancel.
TEST_F(DialogWindowTest, TheSignOutAlertIsTheProgramsOwnWindow)
{
    struct KeyCase {
        const char *name;
        std::vector<Qt::Key> keys;
        bool closeWindow;
        bool confirmed;
    };
    const KeyCase cases[] = {
        { "return", { Qt::Key_Return }, false, false },
        { "escape", { Qt::Key_Escape }, false, false },
        { "tabThenSpace", { Qt::Key_Tab, Qt::Key_Space }, false, true },
        { "tabThenReturn", { Qt::Key_Tab, Qt::Key_Return }, false, true },
        { "closed", {}, true, false },
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AlertWindow> alert = alerts.makeWindow(AlertPresenter::signOutAlert());
        QQuickItem *content = alert->dialog().content();
        ASSERT_TRUE(content);
        EXPECT_EQ(find(content, QStringLiteral("confirmationTitle"))->property("text").toString(),
            QStringLiteral("Sign out?"));
        EXPECT_EQ(find(content, QStringLiteral("confirmationMessage"))->property("text").toString(),
            QStringLiteral("Your dictation history stays on this device and you'll need to sign in again to see it."));
        EXPECT_EQ(find(content, QStringLiteral("confirmationConfirm"))->property("text").toString(),
            QStringLiteral("Sign Out"));
        QQuickItem *cancel = find(content, QStringLiteral("confirmationCancel"));
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->property("text").toString(), QStringLiteral("Cancel"));

        QQuickWindow &window = alert->dialog().window();
        EXPECT_EQ(window.modality(), Qt::ApplicationModal);
        EXPECT_EQ(window.width(), AlertWindow::width);
        EXPECT_GE(window.height(), content->implicitHeight()) << "the wrapped message fits";
        QSignalSpy answered(alert.get(), &AlertWindow::answered);
        alert->dialog().present(nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.activeFocusItem(), cancel);
        if (std::string_view(c.name) == "return") {
            const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR");
            if (!folder.isEmpty())
                window.grabWindow().save(QDir(folder).filePath(QStringLiteral("SignOutAlert.png")));
        }
        for (const Qt::Key k : c.keys)
            key(window, k);
        if (c.closeWindow)
            window.close();
        ASSERT_EQ(answered.count(), 1);
        EXPECT_EQ(answered.first().first().toBool(), c.confirmed);
        EXPECT_FALSE(window.isVisible());
    }
}

// Over a shown main window the update window and the alert are its transients, centred on
// it; with the main window hidden they stand alone.
TEST_F(DialogWindowTest, TheUpdateWindowAndTheAlertAreTransientForAShownMainWindow)
{
    QWindow main;
    main.resize(1060, 750);
    SoftwareUpdateWindowModel model(QStringLiteral("0.1.0"));
    SoftwareUpdateWindow update(engine, model);
    const std::unique_ptr<AlertWindow> alert = alerts.makeWindow(AlertPresenter::signOutAlert());
    for (const bool mainShown : { false, true }) {
        SCOPED_TRACE(mainShown ? "main window shown" : "main window hidden");
        main.setVisible(mainShown);
        if (mainShown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        }
        for (DialogWindow *dialog : { &update.dialog(), &alert->dialog() }) {
            dialog->present(&main);
            EXPECT_EQ(dialog->window().transientParent(), mainShown ? &main : nullptr);
            EXPECT_TRUE(dialog->window().flags() & Qt::Dialog);
            if (mainShown) {
                EXPECT_EQ(dialog->window().position(),
                    DialogWindow::placement(
                        dialog->window().size(), main.frameGeometry(), main.screen()->availableGeometry())
                        .topLeft());
            }
            dialog->window().hide();
        }
    }
}

} // namespace
