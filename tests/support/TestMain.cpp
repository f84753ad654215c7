#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// Every suite runs headless, inside a private home, with an application object for the
// event loop that coroutines, timers and sockets need.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    lirwen::test::isolateFromUserFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
