#include "support/TestDesktop.h"
#include "support/ToolRun.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

QProcessEnvironment displayEnvironment()
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("PELKO_TEST_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

QList<QJsonObject> lines(const QByteArray &out)
{
    QList<QJsonObject> objects;
    for (const auto &line : out.split('\n'))
        if (!line.isEmpty())
            objects.append(QJsonDocument::fromJson(line).object());
    return objects;
}

// The real manager and window on the test X server, read back with xwininfo.
TEST(PelkoPanelDemoTest, AnOverrideRedirectWindowAtTheWorkAreasBottomCentreThatCardsEnd)
{
    std::optional<test::DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, Display);
    QProcess demo;
    demo.setProcessEnvironment(displayEnvironment());
    demo.start(QStringLiteral(PELKO_PANEL_DEMO_PATH),
        { QStringLiteral("--timeout"), QStringLiteral("60"), QStringLiteral("recording"),
            QStringLiteral("levels=0.3,0.8"), QStringLiteral("wait=3000"), QStringLiteral("processing"),
            QStringLiteral("error=The server could not be reached.") });
    ASSERT_TRUE(demo.waitForStarted(30'000));
    QByteArray out;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            demo.waitForReadyRead(100);
            out += demo.readAllStandardOutput();
            return out.contains('\n');
        },
        30'000));
    const QJsonObject first = lines(out).first();
    EXPECT_EQ(first.value(QStringLiteral("state")).toString(), QStringLiteral("recording"));
    EXPECT_TRUE(first.value(QStringLiteral("shown")).toBool());

    const auto info = test::runTool(QStringLiteral("xwininfo"),
        { QStringLiteral("-id"), first.value(QStringLiteral("window")).toString() }, displayEnvironment());
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QString text = QString::fromUtf8(info.out);
    const auto field = [&](const char *name) {
        const auto match = QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(\\S+)")).match(text);
        return match.captured(1);
    };
    EXPECT_EQ(field("Width"), QStringLiteral("400"));
    EXPECT_EQ(field("Height"), QStringLiteral("240"));
    EXPECT_EQ(field("Override Redirect State"), QStringLiteral("yes"));
    EXPECT_EQ(field("Map State"), QStringLiteral("IsViewable"));
    // Bottom centre of the work area the tool printed from Qt's screens.
    EXPECT_EQ(field("Absolute upper-left X"), QString::number(first.value(QStringLiteral("x")).toInt()));
    EXPECT_EQ(field("Absolute upper-left Y"), QString::number(first.value(QStringLiteral("y")).toInt()));

    // The error card ends itself after its 6 s countdown; the tool then exits 0.
    ASSERT_TRUE(demo.waitForFinished(60'000));
    out += demo.readAllStandardOutput();
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    QStringList states;
    for (const auto &line : lines(out))
        states << line.value(QStringLiteral("state")).toString();
    EXPECT_EQ(states,
        (QStringList { QStringLiteral("recording"), QStringLiteral("processing"), QStringLiteral("error"),
            QStringLiteral("idle") }));
    EXPECT_FALSE(lines(out).last().value(QStringLiteral("shown")).toBool());
}

// The demo's lines as they come, with the tool kept running between reads.
class DemoRun {
public:
    explicit DemoRun(const QStringList &steps, const QHash<QString, QString> &extra = {})
    {
        QProcessEnvironment env = displayEnvironment();
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            env.insert(it.key(), it.value());
        m_demo.setProcessEnvironment(env);
        m_demo.start(QStringLiteral(PELKO_PANEL_DEMO_PATH), steps);
    }
    ~DemoRun()
    {
        if (m_demo.state() != QProcess::NotRunning) {
            m_demo.kill();
            m_demo.waitForFinished(10'000);
        }
    }
    // Waits until the tool has printed at least `count` lines.
    QList<QJsonObject> linesUntil(int count, int timeoutMs = 30'000)
    {
        test::waitUntil(
            [&] {
                m_demo.waitForReadyRead(50);
                m_out += m_demo.readAllStandardOutput();
                return lines(m_out).size() >= count;
            },
            timeoutMs);
        return lines(m_out);
    }
    QProcess &process() { return m_demo; }

private:
    QProcess m_demo;
    QByteArray m_out;
};

// "Window shape extents:  WxH+X+Y" of xwininfo -shape; empty for an unshaped window.
QString boundingExtents(const QString &window)
{
    const auto info = test::runTool(
        QStringLiteral("xwininfo"), { QStringLiteral("-shape"), QStringLiteral("-id"), window }, displayEnvironment());
    return QRegularExpression(QStringLiteral("Window shape extents:\\s+(\\S+)"))
        .match(QString::fromUtf8(info.out))
        .captured(1);
}

void xdotool(const QStringList &arguments)
{
    const auto run = test::runTool(QStringLiteral("xdotool"), arguments, displayEnvironment());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// Without a compositing manager transparent pixels would show black: the outline follows the
// card. A press on the panel's transparent part keeps the fallback card; one outside ends it.
TEST(PelkoPanelDemoTest, OutlineFollowsTheCardAndOnlyAPressOutsideTheFrameEndsTheFallback)
{
    std::optional<test::DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, Display);
    DemoRun demo({ QStringLiteral("--timeout"), QStringLiteral("60"), QStringLiteral("fallback=Meet me at noon."),
        QStringLiteral("wait=40000") });
    auto shown = demo.linesUntil(1);
    ASSERT_FALSE(shown.isEmpty());
    const QJsonObject card = shown.first();
    ASSERT_EQ(card.value(QStringLiteral("state")).toString(), QStringLiteral("fallback"));
    EXPECT_TRUE(card.value(QStringLiteral("boundingShape")).toBool());
    const QString window = card.value(QStringLiteral("window")).toString();
    // The card (at most 360 wide) sits on the panel's bottom padding of 20.
    QString extents;
    test::waitUntil(
        [&] {
            extents = boundingExtents(window);
            return extents.startsWith(QStringLiteral("360x"));
        },
        10'000);
    EXPECT_TRUE(extents.startsWith(QStringLiteral("360x"))) << extents.toStdString();
    EXPECT_TRUE(extents.endsWith(
        QStringLiteral("+20+") + QString::number(240 - 20 - extents.section('x', 1).section('+', 0, 0).toInt())))
        << extents.toStdString();

    const int x = card.value(QStringLiteral("x")).toInt();
    const int y = card.value(QStringLiteral("y")).toInt();
    // The input shape is the card: over the transparent rest the pointer is on what lies beneath.
    const auto windowUnderPointer = [](int px, int py) {
        xdotool({ QStringLiteral("mousemove"), QString::number(px), QString::number(py) });
        const auto shell = test::runTool(QStringLiteral("xdotool"),
            { QStringLiteral("getmouselocation"), QStringLiteral("--shell") }, displayEnvironment());
        return QRegularExpression(QStringLiteral("WINDOW=(\\d+)"))
            .match(QString::fromUtf8(shell.out))
            .captured(1)
            .toULongLong();
    };
    const quint64 panelWindow = window.toULongLong(nullptr, 16);
    EXPECT_NE(windowUnderPointer(x + 5, y + 5), panelWindow);
    EXPECT_EQ(windowUnderPointer(x + 200, y + 240 - 20 - 30), panelWindow);
    xdotool({ QStringLiteral("mousemove"), QString::number(x + 5), QString::number(y + 5), QStringLiteral("click"),
        QStringLiteral("1") });
    test::waitUntil([] { return false; }, 1000);
    EXPECT_EQ(demo.linesUntil(2, 100).size(), 1) << "a press inside the frame ended the card";

    // A left press: a right one on the root window would open the window manager's menu.
    xdotool({ QStringLiteral("mousemove"), QString::number(std::max(0, x - 100)), QStringLiteral("10"),
        QStringLiteral("click"), QStringLiteral("1") });
    const auto after = demo.linesUntil(2);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.last().value(QStringLiteral("state")).toString(), QStringLiteral("idle"));
}

// Under a scale factor the outline is cut in the window's own pixels: the card keeps its whole
// scaled width, not its unscaled 360.
TEST(PelkoPanelDemoTest, AtScaleOneAndAHalfTheOutlineIsTheScaledCard)
{
    std::optional<test::DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, Display);
    DemoRun demo({ QStringLiteral("--timeout"), QStringLiteral("60"), QStringLiteral("fallback=Meet me at noon."),
                     QStringLiteral("wait=40000") },
        { { QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5") } });
    auto shown = demo.linesUntil(1);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_TRUE(shown.first().value(QStringLiteral("boundingShape")).toBool());
    const QString window = shown.first().value(QStringLiteral("window")).toString();
    QString extents;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            extents = boundingExtents(window);
            return extents.startsWith(QStringLiteral("540x"));
        },
        10'000))
        << extents.toStdString();
}

// With a compositing manager the window is drawn transparent and keeps its whole outline; the
// check is made at every show.
TEST(PelkoPanelDemoTest, WithACompositingManagerTheWindowIsNotCut)
{
    std::optional<test::DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, Display);
    if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
        GTEST_SKIP() << "xcompmgr is not installed";
    QProcess compositor;
    compositor.setProcessEnvironment(displayEnvironment());
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.waitForStarted(10'000));
    // xcompmgr takes the _NET_WM_CM_S0 selection once it runs; give it a moment.
    test::waitUntil([] { return false; }, 1000);
    {
        DemoRun demo({ QStringLiteral("--timeout"), QStringLiteral("60"), QStringLiteral("recording"),
            QStringLiteral("levels=0.5"), QStringLiteral("wait=40000") });
        const auto shown = demo.linesUntil(1);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_FALSE(shown.first().value(QStringLiteral("boundingShape")).toBool());
        test::waitUntil([] { return false; }, 500);
        EXPECT_EQ(boundingExtents(shown.first().value(QStringLiteral("window")).toString()), QString());
    }
    compositor.terminate();
    compositor.waitForFinished(10'000);
}

// The application being dictated into keeps the keyboard focus through every state of the
// panel and still receives what is typed; a switch of desktop leaves the panel on screen.
TEST(PelkoPanelDemoTest, TheOtherClientKeepsTheFocusThroughEveryState)
{
    std::optional<test::DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, Display);
    const QString title = QStringLiteral("Panel focus target");
    test::DesktopProgram entry(QStringLiteral("zenity"),
        { QStringLiteral("--entry"), QStringLiteral("--title=") + title, QStringLiteral("--text=") + title });
    const auto target = test::TestDesktop::waitForWindow(title);
    ASSERT_TRUE(target);
    test::TestDesktop::xdotool(
        { QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*target) });
    test::TestDesktop::settle(300);
    const auto focus = [] {
        return QString::fromUtf8(
            test::TestDesktop::run(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") }))
            .trimmed();
    };
    const QString focused = focus();

    DemoRun demo({ QStringLiteral("--timeout"), QStringLiteral("60"), QStringLiteral("recording"),
        QStringLiteral("levels=0.5"), QStringLiteral("wait=700"), QStringLiteral("processing"),
        QStringLiteral("wait=700"), QStringLiteral("error=Nope"), QStringLiteral("wait=700"),
        QStringLiteral("fallback=Typed text"), QStringLiteral("wait=40000") });
    QStringList states;
    for (int count = 1; count <= 4; ++count) {
        const auto lines = demo.linesUntil(count);
        ASSERT_EQ(lines.size(), count);
        states << lines.last().value(QStringLiteral("state")).toString();
        EXPECT_EQ(focus(), focused) << states.last().toStdString();
    }
    EXPECT_EQ(states,
        (QStringList { QStringLiteral("recording"), QStringLiteral("processing"), QStringLiteral("error"),
            QStringLiteral("fallback") }));

    test::TestDesktop::xdotool(
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("still mine") });
    test::TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    ASSERT_TRUE(entry.process().waitForFinished(20'000));
    EXPECT_EQ(QString::fromUtf8(entry.process().readAllStandardOutput()).trimmed(), QStringLiteral("still mine"));

    // Another desktop: the override-redirect panel stays on screen.
    test::TestDesktop::run(QStringLiteral("wmctrl"), { QStringLiteral("-s"), QStringLiteral("1") });
    test::TestDesktop::settle(500);
    const auto info = test::runTool(QStringLiteral("xwininfo"),
        { QStringLiteral("-id"), demo.linesUntil(4).last().value(QStringLiteral("window")).toString() },
        displayEnvironment());
    EXPECT_TRUE(QString::fromUtf8(info.out).contains(QStringLiteral("IsViewable")));
    test::TestDesktop::run(QStringLiteral("wmctrl"), { QStringLiteral("-s"), QStringLiteral("0") });
    test::TestDesktop::settle(300);
}

} // namespace
} // namespace lirwen
