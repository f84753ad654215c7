// Quick fixes through the whole program: a stored session whose account has the quick-fix flag,
// a double tap of Right Shift seen by the real key source and coordinator, the loopback chat
// service's rewrite in another application's field with a clipboard manager reading along, and
// how each run ended as analytics reports it.
#include "E2eFixture.h"
#include "support/FakeRoutingService.h"
#include "support/RecordingHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// Beside the default Right Alt dictation shortcut the quick-fix default is Right Shift.
constexpr int rightShiftKeycode = 62;
const QString inferenceKey = QStringLiteral("sk-or-v1-e2e-inference-key");
const QString keysPath = QStringLiteral("/openrouter/keys");
const QString batchPath = QStringLiteral("/batch/");
// The rewrite arrives this long after the request when the test acts during the run.
constexpr std::chrono::milliseconds slowRewrite { 6000 };

enum class Target { Selection, WholeField, Password };
enum class During { Nothing, FocusMoves, Escape };

struct Case {
    const char *name;
    Target target;
    FakeReply chat;
    std::optional<FakeReply> keys; // none: the key endpoint hands out the key
    During during;
    QString firstAfter; // the first entry's text once the run is over
    QString result; // "quick_fix_finished"'s result
    QString error; // and its error code, when there is one
    QString notice; // the panel's text seen during the run; empty: none looked for
    QString endLog; // a log message that marks the run's end; empty: none
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<Case> cases()
{
    const QString unchanged = QStringLiteral("teh cat sat");
    return {
        { "selection", Target::Selection, FakeRoutingService::completion(QStringLiteral("The cat")), {},
            During::Nothing, QStringLiteral("The cat sat"), QStringLiteral("succeeded"), {},
            QStringLiteral("Quick fixed"), QStringLiteral("Quick Fix pasted rewritten text") },
        { "wholeField", Target::WholeField, FakeRoutingService::completion(QStringLiteral("The cat sat.")), {},
            During::Nothing, QStringLiteral("The cat sat."), QStringLiteral("succeeded"), {}, {},
            QStringLiteral("Quick Fix pasted rewritten text") },
        { "chatRefuses", Target::Selection,
            FakeReply::json({ { "error", QJsonObject { { "message", "Forbidden" } } } }, 403), {}, During::Nothing,
            unchanged, QStringLiteral("rewrite_failed"), QStringLiteral("http_403"),
            QStringLiteral("Couldn't rewrite text"), {} },
        { "keyRefused", Target::Selection, FakeRoutingService::completion(QStringLiteral("The cat")),
            FakeReply::json({ { "error", "Forbidden" } }, 403), During::Nothing, unchanged,
            QStringLiteral("rewrite_failed"), QStringLiteral("unknown"), QStringLiteral("Couldn't rewrite text"), {} },
        { "focusMovesDuringTheRewrite", Target::Selection,
            FakeRoutingService::completion(QStringLiteral("The cat")).after(slowRewrite), {}, During::FocusMoves,
            unchanged, QStringLiteral("insert_failed"), {}, QStringLiteral("Couldn't insert text"),
            QStringLiteral("Quick Fix target changed; nothing pasted") },
        { "escapeDuringTheRewrite", Target::Selection,
            FakeRoutingService::completion(QStringLiteral("The cat")).after(slowRewrite), {}, During::Escape, unchanged,
            QStringLiteral("cancelled"), {}, QStringLiteral("Quick fixing..."), {} },
        { "passwordEntry", Target::Password, FakeRoutingService::completion(QStringLiteral("The cat")), {},
            During::Nothing, unchanged, QStringLiteral("not_editable"), {},
            QStringLiteral("Click in a text field to use Quick Fix"), {} },
    };
}

class QuickFixTest : public E2eFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        E2eFixture::SetUp();
        if (IsSkipped())
            return;
        backend.setReply(keysPath, FakeReply::json({ { "key", inferenceKey } }));
        backend.setReply(batchPath, FakeReply::json({ { "status", 1 } }));
    }

    // The program pointed at the loopback chat service and analytics host, its windows readable
    // over the accessibility bus.
    PelkoLauncher::Options quickFixOptions() const
    {
        PelkoLauncher::Options o = options();
        o.environment.insert(QStringLiteral("PELKO_CHAT_BASE_URL"), backend.baseURL());
        o.environment.insert(QStringLiteral("PELKO_ANALYTICS_HOST"), backend.baseURL());
        o.environment.insert(QStringLiteral("PELKO_ANALYTICS_KEY"), QStringLiteral("phc_e2e"));
        o.environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return o;
    }

    static QString fieldText(GtkFields &fields, const char *name)
    {
        return fields.dump().value(QLatin1String(name)).toObject().value("text").toString();
    }

    // The events the program sent to the analytics host, in order.
    QList<QJsonObject> analyticsEvents(const QString &name) const
    {
        QList<QJsonObject> events;
        for (const RecordedRequest &request : backend.requests(batchPath)) {
            const QJsonObject body = QJsonDocument::fromJson(inflate(request.body)).object();
            for (const QJsonValue &event : body.value("batch").toArray())
                if (event.toObject().value("event").toString() == name)
                    events << event.toObject();
        }
        return events;
    }

    FakeRoutingService routing { &backend };
};

// Looks for the panel's line from before the keys are pressed (a notice stays a second) until
// it shows.
class NoticeWatch {
public:
    explicit NoticeWatch(const QString &notice)
        : m_reader(TestDesktop::python(),
            { TestDesktop::scriptPath(QStringLiteral("atspi_find.py")), QStringLiteral("Pelko"),
                QStringLiteral("label"), notice, QStringLiteral("40") })
    {
    }
    // Once the reader has read the bus and looks again and again.
    bool looking()
    {
        QProcess &p = m_reader.process();
        return m_reader.started()
            && TestDesktop::waitFor(
                [&] {
                    m_err += p.readAllStandardError();
                    return m_err.contains("looking") || p.state() == QProcess::NotRunning;
                },
                30'000)
            && m_err.contains("looking");
    }
    // The reader ends as soon as it has seen the line.
    bool ended() { return m_reader.process().state() == QProcess::NotRunning; }
    bool sawShowing()
    {
        QProcess &p = m_reader.process();
        TestDesktop::waitFor([&] { return p.state() == QProcess::NotRunning; }, 45'000);
        for (const QJsonValue &element : QJsonDocument::fromJson(p.readAllStandardOutput().trimmed()).array()) {
            if (element.toObject().value(QStringLiteral("states")).toArray().contains(QStringLiteral("showing")))
                return true;
        }
        return false;
    }

private:
    DesktopProgram m_reader;
    QByteArray m_err;
};

TEST_P(QuickFixTest, TheShortcutRewritesTheFocusedFieldOrLeavesItAsItWas)
{
    const Case &c = GetParam();
    if (c.keys)
        backend.setReply(keysPath, *c.keys);
    routing.setReply(c.chat);
    PelkoLauncher launcher(quickFixOptions());
    const QJsonObject flags { { "feature_flags", QJsonArray { "quick_fix" } } };
    ASSERT_FALSE(signIn(launcher, false, flags).isNull());
    completeOnboarding(launcher);

    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command(QStringLiteral("set first teh cat sat")), u"ok");
    ASSERT_EQ(fields.command(QStringLiteral("set second the dog")), u"ok");
    ASSERT_EQ(fields.command(QStringLiteral("set password teh cat sat")), u"ok");
    ASSERT_EQ(fields.command(QStringLiteral("focus first")), u"ok");
    TestDesktop::settle(300);
    const QString fieldsWindow = TestDesktop::focusedWindow();

    ASSERT_TRUE(launcher.start());
    ASSERT_TRUE(launcher.waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")))
        << launcher.messages().join(QLatin1Char('\n')).toStdString();
    // The main window came up at launch: closed, as the user would, so the fields have the focus.
    ASSERT_TRUE(TestDesktop::waitFor([] { return !visibleMainWindows().isEmpty(); }));
    TestDesktop::run(QStringLiteral("wmctrl"), { QStringLiteral("-F"), QStringLiteral("-c"), QStringLiteral("Pelko") });
    ASSERT_TRUE(TestDesktop::waitFor([] { return visibleMainWindows().isEmpty(); }));

    const char *target = c.target == Target::Password ? "password" : "first";
    ASSERT_EQ(fields.command(QStringLiteral("focus %1").arg(QLatin1String(target))), u"ok");
    if (c.target == Target::Selection) {
        ASSERT_EQ(fields.command(QStringLiteral("select first 0 7")), u"ok");
    } else if (c.target == Target::WholeField) {
        ASSERT_EQ(fields.command(QStringLiteral("caret first 4")), u"ok");
    }
    ASSERT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::focusedWindow() == fieldsWindow; }));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::atspiFocus().value("name").toString() == target; }));
    TestDesktop::xclipClipboard({ QStringLiteral("-i") }, "before");
    // A clipboard manager reads every new clipboard meanwhile, the program's own items too.
    ClipboardReader manager;
    ASSERT_TRUE(TestDesktop::waitFor([&] { return manager.texts().contains(u"before"); }));

    std::optional<NoticeWatch> watch;
    if (!c.notice.isEmpty()) {
        watch.emplace(c.notice);
        ASSERT_TRUE(watch->looking());
    }
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"),
        QString::number(rightShiftKeycode), QString::number(rightShiftKeycode) }));

    if (c.during != During::Nothing) {
        ASSERT_TRUE(TestDesktop::waitFor([&] { return routing.requestCount() == 1; }));
        if (c.during == During::FocusMoves) {
            ASSERT_EQ(fields.command(QStringLiteral("focus second")), u"ok");
        } else {
            // Escape only once the busy line was seen: on a loaded machine the reader can
            // take longer to look than the key takes to end the line.
            if (watch) {
                ASSERT_TRUE(TestDesktop::waitFor([&] { return watch->ended(); }, 20'000));
            }
            // Keycode 9; xdotool would read a lone "9" as the digit's key.
            ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("Escape") }));
        }
        // The rewrite comes meanwhile.
        TestDesktop::settle(int(slowRewrite.count()) + 1000);
    }
    if (!c.endLog.isEmpty()) {
        EXPECT_TRUE(launcher.waitForLog(c.endLog)) << launcher.messages().join(QLatin1Char('\n')).toStdString();
    }
    if (watch) {
        EXPECT_TRUE(watch->sawShowing()) << c.notice.toStdString();
    }

    EXPECT_TRUE(TestDesktop::waitFor([&] { return fieldText(fields, "first") == c.firstAfter; }, 10'000))
        << fieldText(fields, "first").toStdString();
    EXPECT_EQ(fieldText(fields, "second"), QStringLiteral("the dog"));
    EXPECT_EQ(fieldText(fields, "password"), QStringLiteral("teh cat sat"));
    EXPECT_TRUE(TestDesktop::waitFor([] { return TestDesktop::xclipClipboard({ QStringLiteral("-o") }) == "before"; }));
    EXPECT_EQ(TestDesktop::focusedWindow(), fieldsWindow);

    const QList<RecordedRequest> chats = routing.requests();
    if (c.target == Target::Password) {
        EXPECT_TRUE(chats.isEmpty());
        // Not a key posted to the field: no select-all, no copy.
        for (const QString &message : launcher.messages())
            EXPECT_FALSE(message.contains(QStringLiteral("Cmd+"))) << message.toStdString();
    } else if (!c.keys) {
        ASSERT_EQ(chats.size(), 1);
        const QJsonObject body = chats.first().json();
        EXPECT_EQ(body.value("model").toString(), QStringLiteral("openai/gpt-oss-120b"));
        EXPECT_EQ(body.value("provider").toObject().value("only").toArray(), QJsonArray { "Groq" });
        const QJsonArray messages = body.value("messages").toArray();
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0].toObject().value("role").toString(), QStringLiteral("system"));
        EXPECT_EQ(messages[1].toObject().value("role").toString(), QStringLiteral("user"));
        EXPECT_EQ(messages[1].toObject().value("content").toString(),
            c.target == Target::Selection ? QStringLiteral("teh cat") : QStringLiteral("teh cat sat"));
        EXPECT_EQ(chats.first().header("Authorization"), "Bearer " + inferenceKey.toUtf8());
    } else {
        EXPECT_TRUE(chats.isEmpty());
    }

    // Analytics are sent as the program quits.
    EXPECT_EQ(launcher.stop(), 0);
    const QList<QJsonObject> finished = analyticsEvents(QStringLiteral("quick_fix_finished"));
    ASSERT_EQ(finished.size(), 1);
    const QJsonObject properties = finished.first().value("properties").toObject();
    EXPECT_EQ(properties.value("result").toString(), c.result);
    EXPECT_EQ(properties.value("error").toString(), c.error);
    if (c.target != Target::Password) {
        EXPECT_EQ(properties.value("had_existing_selection").toBool(), c.target == Target::Selection);
    }

    // The inference key reaches no log, stored setting or report; the user's text no log.
    for (const QString &path : { launcher.logPath(), launcher.settingsPath() }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray text = file.readAll();
        EXPECT_FALSE(text.contains(inferenceKey.toUtf8())) << path.toStdString();
        EXPECT_FALSE(text.contains("teh cat")) << path.toStdString();
        EXPECT_FALSE(text.contains("The cat")) << path.toStdString();
    }
    for (const RecordedRequest &request : backend.requests(batchPath))
        EXPECT_FALSE(inflate(request.body).contains(inferenceKey.toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, QuickFixTest, ::testing::ValuesIn(cases()), [](const auto &info) { return std::string(info.param.name); });

} // namespace
