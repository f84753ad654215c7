#include "platform/xdg/XdgAutostartLoginItem.h"

#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

class XdgAutostartLoginItemTest : public ::testing::Test {
protected:
    QString folder() const { return m_dir.path() + QStringLiteral("/autostart"); }
    void writeEntry(const QByteArray &text)
    {
        QDir().mkpath(folder());
        QFile file(folder() + QStringLiteral("/pelko.desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_dir;
};

TEST_F(XdgAutostartLoginItemTest, OnWritesTheEntryAndOffRemovesIt)
{
    XdgAutostartLoginItem item(folder(), QStringLiteral("/usr/bin/pelko"));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(item.setEnabled(false));
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
    QFile file(item.entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
        "[Desktop Entry]\nType=Application\nName=Pelko\nExec=\"/usr/bin/pelko\"\nX-GNOME-Autostart-enabled=true\n");
    file.close();
    ASSERT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(QFile::exists(item.entryPath()));
}

TEST_F(XdgAutostartLoginItemTest, HiddenUnreadableOrADirectoryReadsOffAndOnRewritesOurEntry)
{
    XdgAutostartLoginItem item(folder(), QStringLiteral("/usr/bin/pelko"));
    writeEntry("[Desktop Entry]\nType=Application\nExec=pelko\nHidden = true\n");
    EXPECT_FALSE(item.isEnabled());
    writeEntry("[Desktop Entry]\nExec=pelko\n[Desktop Action x]\nHidden=true\n");
    EXPECT_TRUE(item.isEnabled()); // another group's key hides nothing

    writeEntry("[Desktop Entry]\nHidden=true\n");
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());

    QFile::setPermissions(item.entryPath(), QFileDevice::Permissions());
    if (!QFile(item.entryPath()).open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(item.isEnabled()); // as root every file reads
    }
    QFile::remove(item.entryPath());

    ASSERT_TRUE(QDir().mkpath(item.entryPath()));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(item.setEnabled(false)); // a directory is not ours to remove
    EXPECT_TRUE(QFileInfo(item.entryPath()).isDir());
}

TEST_F(XdgAutostartLoginItemTest, TheExecLineOfAnOddPathValidatesAndParsesBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const QStringList paths { QStringLiteral("/opt/My Apps/pelko"), QStringLiteral("/opt/say \"hi\"/pelko"),
        QStringLiteral("/opt/100%/pelko"), QStringLiteral("/opt/a\\b/$HOME/`x`/pelko"),
        QStringLiteral("/opt/it's/pelko") };
    // GLib reads the value as a string, then the quoting as a shell does; "%%" is a field code.
    const QString parse = QStringLiteral(
        "import sys\nfrom gi.repository import GLib\nk = GLib.KeyFile()\nk.load_from_file(sys.argv[1], 0)\n"
        "v = k.get_string('Desktop Entry', 'Exec').replace('%%', '%')\nprint(GLib.shell_parse_argv(v)[1][0], "
        "end='')\n");
    for (const QString &path : paths) {
        XdgAutostartLoginItem item(folder(), path);
        ASSERT_TRUE(item.setEnabled(true)) << path.toStdString();
        const test::ToolRun validate = test::runTool(QStringLiteral("desktop-file-validate"), { item.entryPath() });
        EXPECT_EQ(validate.exitCode, 0) << path.toStdString() << validate.out.toStdString();
        EXPECT_TRUE(validate.out.trimmed().isEmpty()) << validate.out.toStdString();
        const test::ToolRun parsed
            = test::runTool(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), parse, item.entryPath() });
        EXPECT_EQ(QString::fromUtf8(parsed.out), path) << parsed.err.toStdString();
    }
}

} // namespace
} // namespace lirwen
