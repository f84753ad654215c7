// A history row's copy through the real clipboard, read back by xclip as another client.
#include "platform/Clock.h"
#include "platform/x11/QtPasteboard.h"
#include "snapshots/HistoryViewsFixture.h"
#include "support/TestDesktop.h"
#include "ui/DictationRowState.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::TestDesktop;

TEST(DictationRowCopyDesktopTest, AnotherClientPastesTheWholeTextOfTheShownMode)
{
    std::optional<test::DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, X11Platform);
    test::ManualClock clock;
    test::HistoryViewsFixture fixture(clock);
    QtPasteboard pasteboard;
    const DictationRowServices &f = fixture.services;
    const DictationRowServices services { f.recordings, f.history, f.remover, pasteboard, f.revealer, f.clock, f.locale,
        f.recordingsFolder, f.appNames, f.representation, f.icons };

    DictationItem item;
    item.id = QUuid::createUuid();
    item.timestamp = clock.now().addSecs(-60);
    item.enhancedText = QStringLiteral("  Grüße, \"Welt\" — <b>not bold</b> 😀\n") + QString(5000, QLatin1Char('x'));
    item.originalText = QStringLiteral("grüße welt");
    item.connectedPrecedingText = QStringLiteral("Before ");
    item.processingStatus = DictationProcessingStatus::Completed;
    fixture.setItems({ item });
    DictationRowState row(item, services);

    row.copyDisplayedText();
    // The whole formatted text, never the dimmed context nor the cut laid-out text.
    EXPECT_EQ(QString::fromUtf8(TestDesktop::xclipClipboard({ QStringLiteral("-o") })), item.enhancedText);
    row.selectDisplayMode(QStringLiteral("Original"));
    row.copyDisplayedText();
    EXPECT_EQ(QString::fromUtf8(TestDesktop::xclipClipboard({ QStringLiteral("-o") })), item.originalText);
}

} // namespace
} // namespace lirwen
