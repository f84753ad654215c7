#include "kit/ViewSetup.h"
#include "shell/SoftwareUpdateWindow.h"
#include "shell/SoftwareUpdateWindowModel.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QQmlEngine>
#include <QSignalSpy>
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
        ASSERT_TRUE(snapshot.load(QStringLiteral("Lirwen.Shell"), QStringLiteral("SoftwareUpdateView"),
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

TEST(SoftwareUpdateViewTest, TheWindowShowsTheViewAndItsButtonsHideIt)
{
    ManualClock clock;
    QQmlEngine engine;
    prepareViewEngine(engine, clock);
    SoftwareUpdateWindowModel model(QStringLiteral("0.1.0"));
    SoftwareUpdateWindow window(engine, model);
    window.show();
    EXPECT_TRUE(window.isVisible());
    model.close();
    EXPECT_FALSE(window.isVisible());
    window.show(); // every check the user asks for brings it back
    EXPECT_TRUE(window.isVisible());
}
