#include "platform/glib/DefaultMainContext.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

// Every suite runs headless, inside a private home, with an application object for the
// event loop that coroutines, timers and sockets need.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    lirwen::test::isolateFromUserFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Desktop suites on Qt's X11 platform run against the test display, never the user's.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
        const QByteArray display = qgetenv("PELKO_TEST_DISPLAY");
        if (display.isEmpty()) {
            std::fprintf(stderr,
                "No test display (PELKO_TEST_DISPLAY): the desktop tests skip. "
                "Run them under scripts/with-test-services.sh.\n");
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else {
            qputenv("DISPLAY", display);
        }
    }
    // Widgets as well: the tray's menu and the alerts are widgets.
    // As the program does: GLib's default main context on a thread of its own.
    lirwen::DefaultMainContext::leaveToOwnThread();
    QApplication app(argc, argv);
    lirwen::DefaultMainContext::start();
    return RUN_ALL_TESTS();
}
