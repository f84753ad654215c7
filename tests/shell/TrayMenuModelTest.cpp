#include "shell/TrayMenuModel.h"

#include "account/AuthenticationManager.h"
#include "app/AppInfo.h"
#include "audio/AudioInputDeviceManager.h"
#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "platform/Env.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/TrayMenu.h"
#include "support/AuthManagerFixture.h"
#include "support/FakeAppDisplayNames.h"
#include "support/FakeAudioDeviceList.h"
#include "support/InMemoryKeychain.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using Action = TrayMenuModel::Action;

namespace {

DictationItem item(const QString &text, DictationProcessingStatus status = DictationProcessingStatus::Completed)
{
    DictationItem result;
    result.id = QUuid::createUuid();
    result.enhancedText = text;
    result.processingStatus = status;
    return result;
}

TEST(TrayLastDictationTest, IsTheNewestUsableItemAsStored)
{
    using Status = DictationProcessingStatus;
    EXPECT_EQ(TrayMenuModel::lastDictationText({ item(QStringLiteral("failed"), Status::Failed),
                  item(QStringLiteral("  hello\n")), item(QStringLiteral("older")) }),
        QStringLiteral("  hello\n"));
    EXPECT_EQ(TrayMenuModel::lastDictationText({ item(QStringLiteral(" \n\t ")) }), std::nullopt);
    EXPECT_EQ(TrayMenuModel::lastDictationText({}), std::nullopt);
}

TEST(TrayIconNameTest, FollowsTheDeviceNames)
{
    const auto icon = [](const char *name, const char *uid = "x") {
        return TrayMenuModel::iconName({ 1, QString::fromLatin1(name), QString::fromLatin1(uid) });
    };
    EXPECT_EQ(icon("Ada's AIRPODS Pro"), QStringLiteral("airpodspro"));
    EXPECT_EQ(icon("Built-in Audio Analog Stereo"), QStringLiteral("laptopcomputer"));
    EXPECT_EQ(icon("MacBook Pro Microphone"), QStringLiteral("laptopcomputer"));
    EXPECT_EQ(icon("iPhone Microphone"), QStringLiteral("iphone"));
    EXPECT_EQ(icon("USB Mic", "alsa_input.usb"), QStringLiteral("hifispeaker.fill"));
}

class TrayMenuModelTest : public AuthManagerFixture {
protected:
    TrayMenuModelTest()
    {
        makeBundleManager();
        runTask(history.setUser(QUuid::createUuid(), false));
        model = std::make_unique<TrayMenuModel>(history, *manager, devices, pasteboard, center,
            TrayMenuModel::Hooks {
                .showMainWindow = [this] { calls << QStringLiteral("show"); },
                .openSettings = [this] { calls << QStringLiteral("settings"); },
                .checkForUpdates = [this] { calls << QStringLiteral("checkForUpdates"); },
                .canCheckForUpdates = [this] { return updaterConfigured; },
                .confirmSignOut = [this] { calls << QStringLiteral("confirmSignOut"); },
                .quit = [this] { calls << QStringLiteral("quit"); },
                .hasLastQuickFix = [] { return false; },
                .showLastQuickFix = [this] { calls << QStringLiteral("showLastQuickFix"); },
            });
    }

    void signIn(bool anonymous)
    {
        AuthUser user;
        user.id = QUuid::createUuid();
        user.isAnonymous = anonymous;
        manager->setCurrentUser(user);
    }

    std::optional<TrayMenuModel::Entry> entry(Action action) const
    {
        for (const auto &e : model->entries())
            if (e.action == action)
                return e;
        return std::nullopt;
    }

    QTemporaryDir folder;
    DictationHistoryDatabaseStorage storage { folder.path() };
    FakeAppDisplayNames appNames {};
    DictationHistory history { { defaults, nullptr, storage, clock, appNames } };
    FakeAudioDeviceList deviceList { center };
    AudioInputDeviceManager devices { deviceList, center, defaults };
    InMemoryPasteboard pasteboard;
    std::unique_ptr<TrayMenuModel> model;
    QStringList calls;
    bool updaterConfigured = false;
};

TEST_F(TrayMenuModelTest, ListsTheEntriesInOrderWithoutShortcuts)
{
    QStringList titles;
    for (const auto &e : model->entries())
        titles << (e.action ? e.title : QStringLiteral("-"));
    EXPECT_EQ(titles,
        QStringList({ QStringLiteral("Copy Last Dictation"), QStringLiteral("Show Last Quick Fix"), QStringLiteral("-"),
            QStringLiteral("Open Pelko"), QStringLiteral("Settings…"), QStringLiteral("Check for Updates…"),
            QStringLiteral("-"), QStringLiteral("Microphone"), QStringLiteral("-"), QStringLiteral("Sign Out"),
            QStringLiteral("Quit") }));
    // Nothing dictated and no quick fix: both disabled.
    EXPECT_FALSE(entry(Action::CopyLastDictation)->enabled);
    EXPECT_FALSE(entry(Action::ShowLastQuickFix)->enabled);
}

TEST_F(TrayMenuModelTest, SignOutIsThereOnlyForAnAccount)
{
    QSignalSpy changed(model.get(), &TrayMenuModel::changed);
    EXPECT_FALSE(entry(Action::SignOut)->present);
    signIn(true);
    EXPECT_FALSE(entry(Action::SignOut)->present);
    signIn(false);
    EXPECT_TRUE(entry(Action::SignOut)->present);
    EXPECT_GE(changed.size(), 2);
    model->trigger(Action::SignOut);
    EXPECT_EQ(calls, QStringList { QStringLiteral("confirmSignOut") });
}

TEST_F(TrayMenuModelTest, CheckForUpdatesIsThereOnlyWithAConfiguredUpdater)
{
    EXPECT_FALSE(entry(Action::CheckForUpdates)->present);
    model->trigger(Action::CheckForUpdates);
    EXPECT_TRUE(calls.isEmpty());
    updaterConfigured = true;
    EXPECT_TRUE(entry(Action::CheckForUpdates)->present);
    EXPECT_TRUE(entry(Action::CheckForUpdates)->enabled);
    model->trigger(Action::CheckForUpdates);
    EXPECT_EQ(calls, QStringList { QStringLiteral("checkForUpdates") });
}

TEST_F(TrayMenuModelTest, CopiesTheLastDictationUnchanged)
{
    runTask(history.addItem(item(QStringLiteral("  hello\n"))));
    runTask(history.addItem(item(QStringLiteral("broken"), DictationProcessingStatus::Failed)));
    ASSERT_TRUE(entry(Action::CopyLastDictation)->enabled);
    model->trigger(Action::CopyLastDictation);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("  hello\n"));
}

TEST_F(TrayMenuModelTest, TheEntriesRunTheirCommands)
{
    model->trigger(Action::OpenMainWindow);
    model->trigger(Action::Settings);
    EXPECT_EQ(calls, QStringList({ QStringLiteral("show"), QStringLiteral("settings") }));
    // "openMainWindow" from anywhere shows the window too.
    center.post(QStringLiteral("openMainWindow"));
    EXPECT_EQ(calls.count(QStringLiteral("show")), 2);
    model->trigger(Action::Quit);
    EXPECT_EQ(calls.last(), QStringLiteral("quit"));
}

TEST_F(TrayMenuModelTest, TheMicrophoneRowsFollowTheSelection)
{
    deviceList.setDevices({ { 1, QStringLiteral("USB Mic"), QStringLiteral("usb") },
        { 2, QStringLiteral("AirPods"), QStringLiteral("pods") } });
    deviceList.setDefault(FakeAudioDeviceList::Device { 1, QStringLiteral("USB Mic"), QStringLiteral("usb") });
    ASSERT_TRUE(waitUntil([&] { return devices.inputDevices().size() == 2 && devices.currentSystemDefault(); }));
    auto checked = [this] {
        QStringList tags;
        for (const auto &row : model->microphoneRows())
            if (row.checked)
                tags << row.tag;
        return tags;
    };
    const QList<TrayMenuModel::MicrophoneRow> rows = model->microphoneRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].title, QStringLiteral("Default (USB Mic)"));
    EXPECT_EQ(rows[0].iconName, QStringLiteral("microphone.fill"));
    EXPECT_EQ(rows[2].iconName, QStringLiteral("airpodspro"));
    EXPECT_EQ(checked(), QStringList { TrayMenuModel::systemDefaultTag });

    model->chooseMicrophone(QStringLiteral("pods"));
    EXPECT_EQ(checked(), QStringList { QStringLiteral("pods") });
    // A device gone meanwhile: the choice is ignored.
    model->chooseMicrophone(QStringLiteral("gone"));
    EXPECT_EQ(checked(), QStringList { QStringLiteral("pods") });
    // A stored device that is not connected marks no row.
    devices.setSelectedDeviceUID(QStringLiteral("unplugged"));
    EXPECT_TRUE(checked().isEmpty());
    model->chooseMicrophone(TrayMenuModel::systemDefaultTag);
    EXPECT_EQ(checked(), QStringList { TrayMenuModel::systemDefaultTag });
}

// The menu the tray shows, grabbed for a look when PELKO_SNAPSHOT_DIR names a folder.
TEST_F(TrayMenuModelTest, TheTrayMenuFollowsTheModel)
{
    deviceList.setDevices({ { 1, QStringLiteral("Built-in Audio"), QStringLiteral("builtin") },
        { 2, QStringLiteral("AirPods Pro"), QStringLiteral("pods") },
        { 3, QStringLiteral("Blue Yeti"), QStringLiteral("yeti") } });
    ASSERT_TRUE(waitUntil([&] { return devices.inputDevices().size() == 3; }));
    TrayMenu tray(*model);
    QStringList shown;
    for (const QAction *action : tray.menu().actions())
        shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_FALSE(shown.contains(QStringLiteral("Sign Out")));
    const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR");
    if (!folder.isEmpty()) {
        tray.menu().adjustSize();
        tray.menu().grab().save(QDir(folder).filePath(QStringLiteral("TrayMenu-signedOut.png")));
    }
    signIn(false);
    runTask(history.addItem(item(QStringLiteral("hello"))));
    shown.clear();
    for (const QAction *action : tray.menu().actions())
        shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_TRUE(shown.contains(QStringLiteral("Sign Out")));
    EXPECT_TRUE(tray.menu().actions().first()->isEnabled());
    EXPECT_FALSE(TrayMenu::trayIcon().pixmap(24).isNull());
    EXPECT_FALSE(TrayMenu::trayIcon().pixmap(48).isNull());

    if (!folder.isEmpty()) {
        tray.menu().adjustSize();
        tray.menu().grab().save(QDir(folder).filePath(QStringLiteral("TrayMenu-signedIn.png")));
        QMenu *microphones = tray.menu().actions()[6]->menu();
        ASSERT_TRUE(microphones);
        microphones->adjustSize();
        microphones->grab().save(QDir(folder).filePath(QStringLiteral("TrayMenu-microphones.png")));
        TrayMenu::trayIcon().pixmap(48).save(QDir(folder).filePath(QStringLiteral("TrayIcon-48.png")));
    }
}

// The tray's and the menu's icons are drawn at each size asked for, not scaled from another,
// and show their mark there.
TEST(TrayIconTest, IsDrawnAtTheSizeAskedFor)
{
    const auto inked = [](const QPixmap &pixmap) {
        const QImage image = pixmap.toImage();
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                pixels += qAlpha(image.pixel(x, y)) > 128;
        return pixels;
    };
    for (const QIcon &icon : { TrayMenu::trayIcon(), TrayMenu::symbolIcon(QStringLiteral("mic")) }) {
        EXPECT_FALSE(icon.availableSizes().isEmpty());
        for (const int size : { 16, 24, 48 }) {
            const QPixmap pixmap = icon.pixmap(size);
            EXPECT_EQ(pixmap.size(), QSize(size, size));
            EXPECT_GT(inked(pixmap), size * size / 20) << size;
            // Asked again, the same drawing.
            EXPECT_EQ(icon.pixmap(size).cacheKey(), pixmap.cacheKey());
        }
    }
}

} // namespace
