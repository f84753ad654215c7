#include "platform/x11/QtPasteboard.h"

#include "insertion/WebCustomData.h"
#include "support/TestDesktop.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

// Runs the clipboard harness on the test X server and talks to it a line at a time.
class ClipboardHarness {
public:
    explicit ClipboardHarness(const QString &display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(CLIPBOARD_HARNESS), {});
        m_started = m_process.waitForStarted(5000) && readLine() == u"ready";
    }
    ~ClipboardHarness()
    {
        send("quit");
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }
    bool started() const { return m_started; }
    void send(const char *command)
    {
        m_process.write(QByteArray(command) + '\n');
        m_process.waitForBytesWritten(1000);
    }
    QString readLine()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(5000))
                return {};
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
    bool m_started = false;
};

QByteArray xclip(const QString &display, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xclip"), args);
    p.waitForStarted(3000);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    // xclip -i keeps serving the selection in the background; -o returns.
    p.waitForFinished(5000);
    return p.readAllStandardOutput();
}

} // namespace

TEST(QtPasteboardTest, TypeNamesMapOntoTheDesktopsAndBack)
{
    EXPECT_EQ(QtPasteboard::desktopType(PasteboardType::webCustomData), QStringLiteral("chromium/x-web-custom-data"));
    EXPECT_EQ(QtPasteboard::programType(QStringLiteral("chromium/x-web-custom-data")), PasteboardType::webCustomData);
    EXPECT_EQ(QtPasteboard::desktopType(PasteboardType::string), QStringLiteral("text/plain"));
    EXPECT_EQ(QtPasteboard::programType(QStringLiteral("text/plain;charset=utf-8")), PasteboardType::string);
    EXPECT_EQ(QtPasteboard::desktopType(QStringLiteral("com.example.custom")), QStringLiteral("com.example.custom"));
}

TEST(QtPasteboardTest, OtherX11ClientsReadWhatWeWrite)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "needs xclip";
    // The display's one clipboard: desktop tests of other programs must not write it meanwhile.
    std::optional<test::DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, Display);
    const QString display = test::TestDesktop::display();
    ClipboardHarness harness(display);
    ASSERT_TRUE(harness.started());
    harness.send("write");
    const QString written = harness.readLine();
    ASSERT_TRUE(written.startsWith(u"written "));

    const QString targets = QString::fromUtf8(xclip(display,
        { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), QStringLiteral("TARGETS"),
            QStringLiteral("-o") }));
    for (const char *type :
        { "chromium/x-web-custom-data", "org.nspasteboard.ConcealedType", "x-kde-passwordManagerHint", "text/html" })
        EXPECT_TRUE(targets.contains(QLatin1String(type))) << type << " in " << targets.toStdString();
    EXPECT_EQ(xclip(display,
                  { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                      QStringLiteral("chromium/x-web-custom-data"), QStringLiteral("-o") }),
        makeWebCustomData({ { QStringLiteral("slack/texty"), QStringLiteral("{\"ops\":[]}") } }));
    EXPECT_EQ(xclip(display, { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o") }),
        QByteArray("Hello from Pelko"));
    EXPECT_EQ(xclip(display,
                  { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                      QStringLiteral("x-kde-passwordManagerHint"), QStringLiteral("-o") }),
        QByteArray("secret"));

    // Our own write counted once; another client taking the clipboard moves the count by one,
    // although the harness sees it both as the owner's change and as its own item gone.
    const qint64 count = written.mid(8).toLongLong();
    const auto countNow = [&] {
        harness.send("count");
        return harness.readLine().mid(6).toLongLong();
    };
    EXPECT_EQ(countNow(), count);
    xclip(display, { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i") }, "from xclip");
    // The owner change reaches the harness as an X event: give a loaded machine a few seconds.
    qint64 moved = count;
    QDeadlineTimer deadline(5000);
    while (moved == count && !deadline.hasExpired()) {
        moved = countNow();
        if (moved == count)
            QThread::msleep(20);
    }
    EXPECT_EQ(moved, count + 1);
    QThread::msleep(300);
    EXPECT_EQ(countNow(), count + 1);

    harness.send("read");
    EXPECT_TRUE(harness.readLine().startsWith(u"types "));
    EXPECT_EQ(harness.readLine(), QStringLiteral("text from xclip"));

    // Our own clear of our own item is one change too, also once the desktop has told of it.
    harness.send("write");
    const qint64 beforeClear = harness.readLine().mid(8).toLongLong();
    harness.send("clear");
    EXPECT_EQ(harness.readLine().mid(6).toLongLong(), beforeClear + 1);
    QThread::msleep(300);
    EXPECT_EQ(countNow(), beforeClear + 1);
    EXPECT_EQ(xclip(display, { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o") }),
        QByteArray());
}
