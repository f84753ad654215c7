#include "kit/DialogWindow.h"
#include "kit/ViewSetup.h"
#include "support/snapshot/ViewSnapshot.h"
#include "updates/SoftwareUpdateWindow.h"
#include "updates/SoftwareUpdateWindowModel.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

struct ShownItems {
    const char *state;
    bool spinner, notes, showDownload;
    const char *closeText;
};

} // namespace

TEST(SoftwareUpdateViewTest, EachStateShowsItsOwnItemsAndTheButtonsReachTheModel)
{
    const ShownItems cases[] = {
        { "checking", true, false, false, "Cancel" },
        { "upToDate", false, false, false, "OK" },
        { "available", false, true, true, "Later" },
        { "error", false, false, false, "OK" },
    };
    for (const ShownItems &c : cases) {
        ViewSnapshot snapshot(ViewSnapshot::Options { .size = QSize(480, 300) });
        SoftwareUpdateWindowModel model(QStringLiteral("0.1.0"));
        const QString state = QString::fromLatin1(c.state);
        if (state == u"checking")
            model.showChecking();
        else if (state == u"upToDate")
            model.showUpToDate();
        else if (state == u"available")
            model.showAvailable(QStringLiteral("0.2.0"), QStringLiteral("<i>notes</i>"), QStringLiteral("/tmp/x"));
        else
            model.showError(QStringLiteral("The update feed is larger than 1 MiB."));
        ASSERT_TRUE(snapshot.load(QStringLiteral("Lirwen.Updates"), QStringLiteral("SoftwareUpdateView"),
            { { QStringLiteral("model"), QVariant::fromValue(&model) } }))
            << snapshot.problemText().toStdString();
        snapshot.advance(16);
        EXPECT_EQ(snapshot.item("updateSpinner")->isVisible(), c.spinner) << c.state;
        EXPECT_EQ(snapshot.item("updateNotes")->isVisible(), c.notes) << c.state;
        EXPECT_EQ(snapshot.item("showDownloadButton")->isVisible(), c.showDownload) << c.state;
        EXPECT_EQ(snapshot.item("closeButton")->property("text").toString(), QString::fromLatin1(c.closeText));
        EXPECT_EQ(snapshot.item("updateTitle")->property("text").toString(), model.title());

        QSignalSpy closed(&model, &SoftwareUpdateWindowModel::closeRequested);
        QSignalSpy showDownload(&model, &SoftwareUpdateWindowModel::showDownloadRequested);
        if (c.showDownload) {
            EXPECT_TRUE(snapshot.click(QStringLiteral("showDownloadButton")));
            EXPECT_EQ(showDownload.count(), 1);
        }
        EXPECT_TRUE(snapshot.click(QStringLiteral("closeButton")));
        EXPECT_EQ(closed.count(), 1) << c.state;
        EXPECT_TRUE(snapshot.ok()) << snapshot.problemText().toStdString();
    }
}

// The update window over its model, in an engine set up as the program's.
class UpdateWindowTest : public ::testing::Test {
protected:
    ManualClock clock;
    QQmlEngine engine;
    // Set up before the window loads its view into the engine.
    const bool prepared = (prepareViewEngine(engine, clock), true);
    SoftwareUpdateWindowModel model { QStringLiteral("0.1.0") };
    SoftwareUpdateWindow window { engine, model };
};

TEST_F(UpdateWindowTest, TheWindowShowsTheViewAndItsButtonsHideIt)
{
    window.show();
    EXPECT_TRUE(window.isVisible());
    model.close();
    EXPECT_FALSE(window.isVisible());
    window.show(); // every check the user asks for brings it back
    EXPECT_TRUE(window.isVisible());
}

// The window is the program's own dialog: a title and a close button only, as high as an
// error needs; Escape closes it, Return presses its default button.
TEST_F(UpdateWindowTest, EscapeClosesReturnPressesTheDefaultAndNoMinimiseOrMaximise)
{
    QQuickWindow &shown = window.dialog().window();
    const Qt::WindowFlags flags = shown.flags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    QSignalSpy downloads(&model, &SoftwareUpdateWindowModel::showDownloadRequested);

    const struct {
        const char *name;
        Qt::Key key;
        bool offer;
        int downloads;
    } cases[] = {
        { "escapeOnError", Qt::Key_Escape, false, 0 },
        { "returnOnError", Qt::Key_Return, false, 0 },
        { "escapeOnOffer", Qt::Key_Escape, true, 0 },
        { "returnOnOffer", Qt::Key_Return, true, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        downloads.clear();
        if (c.offer)
            model.showAvailable(QStringLiteral("0.2.0"), QStringLiteral("Faster."), QStringLiteral("/tmp/x.tar.gz"));
        else
            model.showError(QStringLiteral("The update feed is not set up."));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        if (!c.offer) {
            EXPECT_LT(shown.height(), SoftwareUpdateWindow::height) << "no empty window around one line";
        }
        QTest::keyClick(&shown, c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(downloads.count(), c.downloads);
        if (c.downloads == 0) {
            EXPECT_FALSE(window.isVisible());
        }
        shown.hide();
    }
}
