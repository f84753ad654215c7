#include "platform/xdg/DesktopFileRevealer.h"

#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QUrl>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

// The desktop's file manager as far as revealing goes: it records ShowItems.
class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

} // namespace

TEST(FileRevealer, AsksTheFileManagerOnTheSessionBusWithTheFilesURI)
{
    // A connection of its own, so the call crosses the bus like one from another program.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("file-manager"));
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    FakeFileManager manager;
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    DesktopFileRevealer revealer;
    revealer.reveal(QStringLiteral("/tmp/Recordings/a b#1.ogg"));
    EXPECT_TRUE(test::waitUntil([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown,
        QStringList { QUrl::fromLocalFile(QStringLiteral("/tmp/Recordings/a b#1.ogg")).toString(QUrl::FullyEncoded) });
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

#include "DesktopFileRevealerTest.moc"
