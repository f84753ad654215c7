// The paste engine against real X11 programs on the test display: the GTK fields fixture,
// mousepad, xterm, and xclip as another clipboard client and as a reader that ignores the
// concealment hint. Our clipboard is Qt's on xcb; the keys go out through XTest.
#include "insertion/PasteEngine.h"
#include "platform/x11/QtPasteboard.h"
#include "platform/x11/XTestKeyEventPoster.h"
#include "support/TestDesktop.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

class PasteEngineDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PELKO_TAKE_TEST_DESKTOP(lock, X11Platform);
        poster = std::make_unique<XTestKeyEventPoster>(ledger, TestDesktop::display().toUtf8());
        ASSERT_TRUE(poster->isAvailable());
        engine = std::make_unique<PasteEngine>(pasteboard, *poster, clock);
        userCopies("user's clipboard");
        ASSERT_EQ(clipboardNow(), "user's clipboard");
    }
    void TearDown() override
    {
        // A restore still pending belongs to this test.
        if (engine)
            waitFor([&] { return !engine->hasPendingRestore(); }, 3000);
    }

    static QByteArray xclip(const QStringList &args, const QByteArray &input = {})
    {
        QProcess process;
        process.setProcessEnvironment(TestDesktop::environment());
        process.start(
            QStringLiteral("xclip"), QStringList { QStringLiteral("-selection"), QStringLiteral("clipboard") } + args);
        process.waitForStarted(5000);
        if (!input.isEmpty())
            process.write(input);
        process.closeWriteChannel();
        // xclip -i forks a server and returns; -o returns what it read.
        while (!process.waitForFinished(50))
            QCoreApplication::processEvents();
        return process.readAllStandardOutput();
    }
    // Another program takes the clipboard; we wait until our pasteboard has seen it.
    void userCopies(const QByteArray &text)
    {
        const qint64 count = pasteboard.changeCount();
        xclip({ QStringLiteral("-i") }, text);
        waitFor([&] { return pasteboard.changeCount() != count; }, 10000);
    }
    static QByteArray clipboardNow() { return xclip({ QStringLiteral("-o") }); }
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            TestDesktop::settle(20);
        }
        return true;
    }
    static bool waitForText(GtkFields &fields, const char *name, const QString &text)
    {
        return waitFor([&] { return fieldText(fields, name) == text; }, 10000);
    }
    static QString fieldText(GtkFields &fields, const char *name)
    {
        return fields.dump().value(QLatin1String(name)).toObject().value("text").toString();
    }
    // The fixture started with the field focused and its window holding the keyboard focus.
    std::unique_ptr<GtkFields> focusedFields(const char *field)
    {
        auto fields = std::make_unique<GtkFields>();
        if (!fields->ready() || fields->command(QStringLiteral("focus ") + QLatin1String(field)) != u"ok")
            return nullptr;
        if (!waitFor([&] { return poster->focusedWindowProcess() == fields->pid(); }))
            return nullptr;
        TestDesktop::settle(200);
        return fields;
    }
    PasteOutcome paste(const QString &text) { return QCoro::waitFor(engine->pasteText(text, std::nullopt)); }

    std::optional<DesktopLock> lock;
    SystemClock clock;
    PostedKeyLedger ledger { clock };
    QtPasteboard pasteboard;
    std::unique_ptr<XTestKeyEventPoster> poster;
    std::unique_ptr<PasteEngine> engine;
};

} // namespace

TEST_F(PasteEngineDesktopTest, TheTextArrivesUntrimmedAndTheUserClipboardComesBack)
{
    auto fields = focusedFields("text");
    ASSERT_TRUE(fields);
    const PasteboardSnapshot before = savePasteboard(pasteboard);
    const PasteOutcome outcome = paste(QStringLiteral("  hi \n"));
    EXPECT_TRUE(outcome.success) << "focused process " << poster->focusedWindowProcess().value_or(-1) << ", fixture "
                                 << fields->pid();
    EXPECT_TRUE(waitForText(*fields, "text", QStringLiteral("  hi \n"))) << fieldText(*fields, "text").toStdString();
    ASSERT_TRUE(waitFor([&] { return !engine->hasPendingRestore(); }));
    EXPECT_EQ(savePasteboard(pasteboard), before);
    EXPECT_EQ(clipboardNow(), "user's clipboard");
    EXPECT_GE(*engine->lastPasteTimes().restoredAfter - *engine->lastPasteTimes().readAfter, Duration(500ms));
}

TEST_F(PasteEngineDesktopTest, AnEntryThatNeverReadsFailsAfterTheWaitWithTheClipboardBackAtOnce)
{
    auto fields = focusedFields("no-paste");
    ASSERT_TRUE(fields);
    QElapsedTimer elapsed;
    elapsed.start();
    const PasteOutcome outcome = paste(QStringLiteral("never read"));
    const qint64 ms = elapsed.elapsed();
    EXPECT_FALSE(outcome.success);
    EXPECT_GE(ms, 760);
    EXPECT_LE(ms, 840 + 400); // a loaded machine may be late to wake, never early
    EXPECT_FALSE(engine->hasPendingRestore());
    EXPECT_EQ(pasteboard.string(), QStringLiteral("user's clipboard"));
    EXPECT_EQ(fieldText(*fields, "no-paste"), QString());
}

TEST_F(PasteEngineDesktopTest, ANewCopyDuringTheRestoreDelayIsKept)
{
    auto fields = focusedFields("first");
    ASSERT_TRUE(fields);
    EXPECT_TRUE(paste(QStringLiteral("pasted")).success);
    xclip({ QStringLiteral("-i") }, "NEW");
    TestDesktop::settle(1000);
    EXPECT_EQ(clipboardNow(), "NEW");
}

TEST_F(PasteEngineDesktopTest, AReaderOtherThanTheFocusedWindowDoesNotCount)
{
    auto fields = focusedFields("no-paste");
    ASSERT_TRUE(fields);
    // A clipboard manager that ignores the hint reads the new clipboard during the wait.
    QByteArray managerRead;
    QTimer::singleShot(150, [&] { managerRead = clipboardNow(); });
    const PasteOutcome outcome = paste(QStringLiteral("secret text"));
    EXPECT_EQ(managerRead, "secret text");
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("user's clipboard"));
}

TEST_F(PasteEngineDesktopTest, APasteWhileRightAltIsHeldArrivesAsAPaste)
{
    auto fields = focusedFields("first");
    ASSERT_TRUE(fields);
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keydown"), QStringLiteral("108") }));
    TestDesktop::settle(200);
    const PasteOutcome outcome = paste(QStringLiteral("with Alt held"));
    TestDesktop::xdotool({ QStringLiteral("keyup"), QStringLiteral("108") });
    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(waitForText(*fields, "first", QStringLiteral("with Alt held")));
}

TEST_F(PasteEngineDesktopTest, TypingGivesEveryCharacter)
{
    auto fields = focusedFields("first");
    ASSERT_TRUE(fields);
    EXPECT_TRUE(engine->typeTextWithUnicodeEvents(QStringLiteral("é😀ßж")));
    EXPECT_TRUE(waitForText(*fields, "first", QStringLiteral("é😀ßж"))) << fieldText(*fields, "first").toStdString();
}

TEST_F(PasteEngineDesktopTest, CopyingTheSelectionReturnsItAndRestoresTheClipboard)
{
    auto fields = focusedFields("first");
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->command(QStringLiteral("set first Hello world")), u"ok");
    ASSERT_EQ(fields->command(QStringLiteral("select first 6 11")), u"ok");
    TestDesktop::settle(200);
    const auto copied = QCoro::waitFor(engine->copySelectedText(0.3));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text, "world");
    EXPECT_EQ(clipboardNow(), "user's clipboard");
}

TEST_F(PasteEngineDesktopTest, TwoPastesCloseTogetherLeaveTheUserClipboard)
{
    auto fields = focusedFields("first");
    ASSERT_TRUE(fields);
    EXPECT_TRUE(paste(QStringLiteral("one ")).success);
    TestDesktop::settle(200);
    EXPECT_TRUE(paste(QStringLiteral("two")).success);
    EXPECT_TRUE(waitForText(*fields, "first", QStringLiteral("one two")));
    ASSERT_TRUE(waitFor([&] { return !engine->hasPendingRestore(); }));
    EXPECT_EQ(clipboardNow(), "user's clipboard");
}

TEST_F(PasteEngineDesktopTest, MousepadTakesThePaste)
{
    DesktopProgram mousepad(QStringLiteral("mousepad"), { QStringLiteral("--disable-server") });
    ASSERT_TRUE(mousepad.started());
    ASSERT_TRUE(waitFor([&] { return poster->focusedWindowProcess() == mousepad.pid(); }, 30000));
    TestDesktop::settle(500);
    EXPECT_TRUE(paste(QStringLiteral("  hi \n")).success);
    EXPECT_TRUE(waitFor([&] { return TestDesktop::atspiFocus().value("text").toString() == u"  hi \n"; }, 10000))
        << QJsonDocument(TestDesktop::atspiFocus()).toJson().toStdString();
}

namespace {

// xterm running cat into a file, with or without the resource that makes Control+Shift+V paste.
struct XtermIntoFile {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("pasted"));
    std::unique_ptr<DesktopProgram> xterm;
    explicit XtermIntoFile(bool pasteResource, const QString &title)
    {
        QStringList args { QStringLiteral("-title"), title };
        if (pasteResource)
            args << QStringLiteral("-xrm")
                 << QStringLiteral(
                        "XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)");
        args << QStringLiteral("-e") << QStringLiteral("sh") << QStringLiteral("-c")
             << QStringLiteral("stty -icanon -echo; exec cat > '%1'").arg(path);
        xterm = std::make_unique<DesktopProgram>(QStringLiteral("xterm"), args);
    }
    QByteArray contents() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(PasteEngineDesktopTest, AnXtermWithThePasteResourceTakesThePaste)
{
    XtermIntoFile terminal(true, QStringLiteral("Pelko xterm paste"));
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko xterm paste"));
    ASSERT_TRUE(window);
    TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window) });
    ASSERT_TRUE(waitFor([&] { return poster->focusedWindowClass() == u"XTerm"; }));
    EXPECT_EQ(poster->pasteChordName(), "Shift+Insert");
    TestDesktop::settle(500);
    EXPECT_TRUE(paste(QStringLiteral("  hi \n")).success);
    EXPECT_TRUE(waitFor([&] { return terminal.contents() == "  hi \n"; }, 10000)) << terminal.contents().toStdString();
}

// A stock xterm pastes the primary selection on Shift+Insert; the user's selection comes back.
TEST_F(PasteEngineDesktopTest, AStockXtermTakesThePasteFromThePrimarySelection)
{
    XtermIntoFile terminal(false, QStringLiteral("Pelko stock xterm"));
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko stock xterm"));
    ASSERT_TRUE(window);
    TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window) });
    ASSERT_TRUE(waitFor([&] { return poster->focusedWindowClass() == u"XTerm"; }));
    EXPECT_EQ(poster->pasteChordName(), "Shift+Insert");
    TestDesktop::settle(500);
    QGuiApplication::clipboard()->setText(QStringLiteral("user's selection"), QClipboard::Selection);
    EXPECT_TRUE(paste(QStringLiteral("echo pasted")).success);
    EXPECT_TRUE(waitFor([&] { return terminal.contents() == "echo pasted"; }, 5000))
        << terminal.contents().toStdString();
    EXPECT_TRUE(
        waitFor([] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == u"user's selection"; }, 5000));
    EXPECT_TRUE(waitFor([&] { return clipboardNow() == "user's clipboard"; }, 5000));
}

TEST_F(PasteEngineDesktopTest, TheProviderIsToldWhoReads)
{
    QList<PasteboardRead> reads;
    PasteboardItem item;
    item.lazyTypes = { PasteboardType::string };
    item.provider = [&](const QString &, const PasteboardRead &read) {
        reads << read;
        return QByteArray("lazy");
    };
    pasteboard.clearContents();
    pasteboard.writeItems({ item });
    EXPECT_EQ(pasteboard.string(), QStringLiteral("lazy"));
    ASSERT_EQ(reads.size(), 1);
    EXPECT_TRUE(reads[0].ownProcess);

    // xclip reads through the X server: not ours, and its process is named.
    QProcess reader;
    reader.setProcessEnvironment(TestDesktop::environment());
    reader.start(
        QStringLiteral("xclip"), { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o") });
    ASSERT_TRUE(reader.waitForStarted(5000));
    const qint64 readerPid = reader.processId();
    while (!reader.waitForFinished(20))
        QCoreApplication::processEvents();
    EXPECT_EQ(reader.readAllStandardOutput(), "lazy");
    ASSERT_GE(reads.size(), 2);
    EXPECT_FALSE(reads.last().ownProcess);
    EXPECT_EQ(reads.last().requestorProcess, readerPid);

    // A read by one of our own windows afterwards is this process's, not the last requestor's.
    const qsizetype before = reads.size();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("lazy"));
    ASSERT_EQ(reads.size(), before + 1);
    EXPECT_FALSE(reads.last().ownProcess);
    EXPECT_EQ(reads.last().requestorProcess, QCoreApplication::applicationPid());
}

// A late copy after the copy wait is undone also while our own item was on the clipboard, as
// it is after every paste: the other program's one write is one change.
TEST_F(PasteEngineDesktopTest, ALateCopyAfterTheWaitIsUndone)
{
    auto fields = focusedFields("first");
    ASSERT_TRUE(fields);
    EXPECT_TRUE(paste(QStringLiteral("pasted")).success);
    ASSERT_TRUE(waitFor([&] { return !engine->hasPendingRestore(); }));
    ASSERT_EQ(clipboardNow(), "user's clipboard");

    // Nothing is selected: the field copies nothing, and then someone copies a little late.
    const auto copied = QCoro::waitFor(engine->copySelectedText(0.3));
    EXPECT_FALSE(copied);
    xclip({ QStringLiteral("-i") }, "late copy");
    TestDesktop::settle(800);
    EXPECT_FALSE(engine->hasPendingRestore());
    EXPECT_EQ(clipboardNow(), "user's clipboard");
}

namespace {

// A window of this process that pastes on Control+V as our own text fields do: it reads the
// clipboard inside the process, through no selection request.
class OwnField final : public QWindow {
public:
    QString text;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier)
            text += QGuiApplication::clipboard()->text();
    }
};

} // namespace

// A paste into one of our own windows succeeds although a clipboard manager read the
// clipboard just before and reads it all the time.
TEST_F(PasteEngineDesktopTest, APasteIntoOurOwnWindowCountsWhileAClipboardManagerReads)
{
    OwnField field;
    field.setTitle(QStringLiteral("Pelko own field"));
    field.resize(300, 100);
    field.show();
    const auto window = TestDesktop::waitForWindow(field.title());
    ASSERT_TRUE(window);
    TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window) });
    ASSERT_TRUE(waitFor([&] { return poster->focusedWindowProcess() == QCoreApplication::applicationPid(); }));
    ClipboardReader manager;
    ASSERT_TRUE(waitFor([&] { return manager.texts().contains(u"user's clipboard"); }));

    for (const QString &text : { QStringLiteral("one "), QStringLiteral("two") }) {
        EXPECT_TRUE(paste(text).success) << text.toStdString();
        ASSERT_TRUE(waitFor([&] { return !engine->hasPendingRestore(); }));
    }
    EXPECT_EQ(field.text, "one two");
    EXPECT_TRUE(manager.texts().contains(u"one ") || manager.texts().contains(u"two"))
        << manager.texts().join(u'|').toStdString();
    EXPECT_EQ(clipboardNow(), "user's clipboard");
}
