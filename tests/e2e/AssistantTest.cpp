// Assistant mode through the whole program: a stored session whose account has the assistant
// and todo flags, the assistant chord (Right Alt with Right Super) held while speech plays
// into the virtual microphone, the conversation stream and the realtime peer on loopback, and
// the floating panel, another application's field and the todo hint read back by independent
// readers (AT-SPI, xdotool).
#include "E2eFixture.h"
#include "support/FakeEventStream.h"
#include "support/FakeRealtimePeer.h"
#include "support/PulseOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

constexpr int rightAltKeycode = 108; // dictation alone; with Right Super the assistant chord
constexpr int rightSuperKeycode = 134;
const QString streamPath = QStringLiteral("/conversation/stream");
const QString app = QStringLiteral("Pelko");

const QString selectionPreamble = QStringLiteral(
    "The user's macOS frontmost-app selection is below. Prefer addresses, names, threads, dates, and other details "
    "from it when they say things like \"this\", \"that\", \"him\", \"her\", \"them\", or imply the visible content "
    "without naming it explicitly.\n\nSELECTED TEXT:\n");
const QString requestHeader = QStringLiteral("\n\nUSER MESSAGE (spoken or typed instruction):\n");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

EventStreamScript &delta(EventStreamScript &script, const QString &text, std::chrono::milliseconds delay = 0ms)
{
    return script.event("message.delta", compact({ { "text", text } }), delay);
}

QJsonObject emailInput(const QString &to, const QString &subject, const QString &body)
{
    return { { "recipient_email", to }, { "subject", subject }, { "body", body } };
}

// An e-mail the assistant wants to send: the approval and the model's tool call for it.
EventStreamScript &approval(EventStreamScript &script, const QString &id, const QJsonObject &input)
{
    script.event("tool.approval_requested",
        compact({ { "approvalId", id }, { "toolCallId", "call-" + id }, { "toolName", "GMAIL_SEND_EMAIL" },
            { "input", input } }));
    const QJsonObject call { { "type", "tool-call" }, { "toolCallId", "call-" + id },
        { "toolName", "GMAIL_SEND_EMAIL" }, { "input", input } };
    return script.event("response.messages",
        compact({ { "messages",
            QJsonArray { QJsonObject { { "role", "assistant" }, { "content", QJsonArray { call } } } } } }));
}

// What the realtime peer recognised: `processed` is the answer's processed text (a tool call,
// or the request itself).
QJsonObject recognised(const QString &transcript, const QString &processed)
{
    return { { "type", "result" }, { "transcript", transcript }, { "processedTranscript", processed },
        { "transcriptionDuration", 0.2 }, { "processingDuration", 0.1 } };
}

// What the independent reader (AT-SPI) sees of the program at one moment: its showing elements.
class Shown {
public:
    Shown()
    {
        for (const QJsonValue &value : TestDesktop::atspiFind(app, QStringLiteral("*"), QStringLiteral("*"))) {
            const QJsonObject element = value.toObject();
            if (element.value("states").toArray().contains(QStringLiteral("showing")))
                m_elements << element;
        }
    }
    // Those of that role and name ("*": any).
    QList<QJsonObject> elements(const QString &role, const QString &name = QStringLiteral("*")) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &element : m_elements) {
            if ((role == u'*' || element.value("role").toString() == role)
                && (name == u'*' || element.value("name").toString() == name))
                found << element;
        }
        return found;
    }
    // Every text and name shown.
    QStringList texts() const
    {
        QStringList texts;
        for (const QJsonObject &element : m_elements) {
            if (!element.value("text").toString().isEmpty())
                texts << element.value("text").toString();
            else if (!element.value("name").toString().isEmpty())
                texts << element.value("name").toString();
        }
        return texts;
    }
    // The first text holding `fragment`; empty when none does.
    QString textWith(const QString &fragment) const
    {
        for (const QString &text : texts())
            if (text.contains(fragment))
                return text;
        return {};
    }
    bool shows(const QString &fragment) const { return !textWith(fragment).isEmpty(); }
    // Not loading: the send button is back and nothing is thinking.
    bool idle() const
    {
        return !elements(QStringLiteral("push button"), QStringLiteral("Send")).isEmpty()
            && elements(QStringLiteral("*"), QStringLiteral("Thinking")).isEmpty();
    }
    std::string described() const { return texts().join(u'|').toStdString(); }

private:
    QList<QJsonObject> m_elements;
};

class AssistantTest : public E2eFixture {
protected:
    void SetUp() override
    {
        E2eFixture::SetUp();
        if (IsSkipped())
            return;
        if (!PulseOutput::available())
            GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
        auth.serveBackendAccountEndpoints();
        peer = std::make_unique<FakeRealtimePeer>(backend);
        peer->keepAliveInterval = realtimeKeepAlive;
        launcher = std::make_unique<PelkoLauncher>(assistantOptions());
        const QJsonObject flags { { "feature_flags", QJsonArray { "assistant_mode", "todos" } } };
        userID = signIn(*launcher, false, flags);
        ASSERT_FALSE(userID.isNull());
        completeOnboarding(*launcher);
        speech = launcher->profile() + QStringLiteral("/speech.wav");
        ASSERT_TRUE(recordSpeech(speech, QStringLiteral("Plan lunch.")));
    }

    void TearDown() override
    {
        // What the desktop showed, for the failure's report, while the program still runs.
        if (HasFailure() && launcher) {
            const QString shot = QDir::temp().filePath(
                QStringLiteral("pelko-assistant-failure-%1.png").arg(QCoreApplication::applicationPid()));
            TestDesktop::run(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), shot });
            QStringList last = launcher->messages();
            last = last.mid(std::max<qsizetype>(0, last.size() - 40));
            ADD_FAILURE() << "screen: " << shot.toStdString() << "\nlog (its last messages):\n"
                          << last.join(u'\n').toStdString();
        }
        E2eFixture::TearDown();
    }

    // The program's windows readable over the accessibility bus.
    PelkoLauncher::Options assistantOptions(const QString &profile = {}) const
    {
        PelkoLauncher::Options o = options();
        o.profile = profile;
        o.environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return o;
    }

    // Starts `pelko` and closes the main window it shows at launch, as the user would, so the
    // fields' window has the focus again with `field` focused.
    void startWithFocusIn(PelkoLauncher &pelko, GtkFields &fields, const QString &field)
    {
        ASSERT_TRUE(pelko.start());
        ASSERT_TRUE(pelko.waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")))
            << pelko.messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(TestDesktop::waitFor([] { return !visibleMainWindows().isEmpty(); }));
        // Asked again until it goes: a window shown but not yet managed misses the request.
        ASSERT_TRUE(TestDesktop::waitFor([] {
            TestDesktop::run(
                QStringLiteral("wmctrl"), { QStringLiteral("-F"), QStringLiteral("-c"), QStringLiteral("Pelko") });
            return TestDesktop::waitFor([] { return visibleMainWindows().isEmpty(); }, 2000);
        }));
        ASSERT_EQ(fields.command(QStringLiteral("focus ") + field), u"ok");
        ASSERT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::atspiFocus().value("name").toString() == field; }));
    }

    // Holds the assistant chord (or Right Alt alone, for a dictation) while the sentence plays,
    // then lets go.
    void speak(bool assistant = true)
    {
        ASSERT_TRUE(holdWhileSpeaking(
            assistant ? QList<int> { rightAltKeycode, rightSuperKeycode } : QList<int> { rightAltKeycode }, speech,
            *launcher));
    }

    // The conversation panel's window while it is shown; 0 otherwise.
    static quint64 conversationWindow()
    {
        return TestDesktop::run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QStringLiteral("^Pelko Conversation$") })
            .trimmed()
            .toULongLong();
    }

    // Without --sync, which waits for a motion that never comes when the pointer is there already.
    static void click(const QJsonObject &element)
    {
        const QJsonArray box = element.value("extents").toArray();
        ASSERT_EQ(box.size(), 4) << QJsonDocument(element).toJson().toStdString();
        const int x = box[0].toInt() + box[2].toInt() / 2;
        const int y = box[1].toInt() + box[3].toInt() / 2;
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("mousemove"), QString::number(x), QString::number(y),
            QStringLiteral("click"), QStringLiteral("1") }));
    }
    // Clicks the lowest showing element of that role and name: the newest message's.
    static void clickLowest(const QString &role, const QString &name)
    {
        std::optional<QJsonObject> target;
        ASSERT_TRUE(TestDesktop::waitFor([&] {
            for (const QJsonObject &element : Shown().elements(role, name)) {
                if (!target || element.value("extents")[1].toInt() > target->value("extents")[1].toInt())
                    target = element;
            }
            return target.has_value();
        })) << name.toStdString();
        click(*target);
    }
    // Clicks the panel's input and types a request, sent with Return.
    static void typeRequest(const QString &text)
    {
        clickLowest(QStringLiteral("*"), QStringLiteral("Ask anything"));
        ASSERT_TRUE(TestDesktop::waitFor(
            [] { return TestDesktop::atspiFocus().value("name").toString() == QStringLiteral("Ask anything"); }));
        ASSERT_TRUE(
            TestDesktop::xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text }));
        ASSERT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::atspiFocus().value("text").toString() == text; }));
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("Return") }));
    }
    // The todo hint's three counts (in progress, not started, completed) in the order the strip
    // shows them, top to bottom or left to right; nothing else of the program is shown then.
    static QStringList hintCounts() { return namesInReadingOrder(Shown().elements(QStringLiteral("label"))); }
    static void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("PELKO_E2E_SCREENSHOTS");
        if (!folder.isEmpty())
            TestDesktop::run(QStringLiteral("import"),
                { QStringLiteral("-window"), QStringLiteral("root"), folder + u'/' + name + QStringLiteral(".png") });
    }

    QList<QJsonArray> histories() const { return sentHistories(backend, streamPath); }

    std::unique_ptr<FakeRealtimePeer> peer;
    std::unique_ptr<PelkoLauncher> launcher;
    QUuid userID;
    QString speech;
};

TEST_F(AssistantTest, ASpokenRequestStreamsBesideTheFieldAndItsApprovalsSendWhatTheCardShows)
{
    EventStreamScript plan;
    delta(plan, QStringLiteral("Here is **the plan**:\n\n"));
    delta(plan, QStringLiteral("- lunch with *Ada*\n"), 200ms);
    // The rest comes once the test has read what the panel shows meanwhile.
    const auto planRest = std::make_shared<EventStreamGate>();
    delta(plan.waitFor(planRest), QStringLiteral("- at noon\n"));
    plan.event("message.completed", "{}");
    const QJsonObject draft = emailInput(
        QStringLiteral("ada@example.com"), QStringLiteral("Lunch"), QStringLiteral("Call me at 5551234 before noon."));
    EventStreamScript write;
    delta(write, QStringLiteral("I drafted the e-mail."));
    approval(write, QStringLiteral("ap-1"), draft);
    // The stream runs on after the approval arrived, until the test has tried the card: it waits
    // for the end.
    const auto writeEnd = std::make_shared<EventStreamGate>();
    write.waitFor(writeEnd).event("message.completed", "{}");
    EventStreamScript sent;
    delta(sent, QStringLiteral("Sent. Shall I tell Bob?"));
    approval(sent, QStringLiteral("ap-2"),
        emailInput(QStringLiteral("bob@example.com"), QStringLiteral("Lunch"), QStringLiteral("Ada and I meet.")));
    sent.event("message.completed", "{}");
    EventStreamScript refused;
    delta(refused, QStringLiteral("I did not write to Bob."));
    refused.event("message.completed", "{}");
    backend.setHandler(streamPath, eventStreamsInTurn({ plan, write, sent, refused }));
    peer->resultOnFinish = recognised(QStringLiteral("plan lunch with her"), QStringLiteral("Plan lunch with her."));

    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command(QStringLiteral("set first Meet Ada at noon tomorrow")), u"ok");
    startWithFocusIn(*launcher, fields, QStringLiteral("first"));
    ASSERT_EQ(fields.command(QStringLiteral("select first 5 16")), u"ok"); // "Ada at noon"
    const QString fieldsWindow = TestDesktop::focusedWindow();

    speak();

    // The request: the selection and the spoken words in the texts the backend expects.
    ASSERT_TRUE(TestDesktop::waitFor([&] { return backend.requestCount(streamPath) == 1; }, 30'000))
        << launcher->messages().join(u'\n').toStdString();
    const RecordedRequest request = backend.requests(streamPath).first();
    EXPECT_FALSE(QUuid::fromString(request.json().value("conversationId").toString()).isNull());
    EXPECT_EQ(
        request.json().value("conversationId").toString(), request.json().value("conversationId").toString().toUpper());
    EXPECT_EQ(request.header("Accept"), QByteArray("text/event-stream"));
    const QJsonArray first = histories().first();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].toObject().value("role").toString(), QStringLiteral("user"));
    EXPECT_EQ(first[0].toObject().value("content").toString(),
        selectionPreamble + QStringLiteral("Ada at noon") + requestHeader + QStringLiteral("plan lunch with her"));
    // The recording went in assistant mode with the selection as its context.
    const QList<QJsonObject> finishes = peer->frames(QStringLiteral("finish"));
    ASSERT_EQ(finishes.size(), 1);
    EXPECT_EQ(finishes[0].value("mode").toString(), QStringLiteral("assistant"));
    EXPECT_TRUE(finishes[0].value("contextText").toString().contains(QStringLiteral("Ada at noon")))
        << finishes[0].value("contextText").toString().toStdString();
    EXPECT_FALSE(finishes[0].value("conversationPanelOpen").toBool());

    // The panel shows up; the field keeps the keyboard focus.
    ASSERT_TRUE(TestDesktop::waitFor([] { return conversationWindow() != 0; }));
    const quint64 panelWindow = conversationWindow();
    // What arrived so far, rendered: the request, its context and the first chunks.
    EXPECT_TRUE(TestDesktop::waitFor([] { return Shown().shows(QStringLiteral("lunch with Ada")); }))
        << Shown().described();
    const Shown partial;
    QStringList texts = partial.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("plan lunch with her"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Ada at noon"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(partial.textWith(QStringLiteral("the plan")).startsWith(QStringLiteral("Here is the plan:")))
        << texts.join(u'|').toStdString();
    EXPECT_FALSE(partial.textWith(QStringLiteral("lunch with Ada")).contains(QStringLiteral("at noon")));
    EXPECT_FALSE(texts.join(u'|').contains(u'*')) << texts.join(u'|').toStdString();
    EXPECT_EQ(TestDesktop::focusedWindow(), fieldsWindow);
    EXPECT_EQ(TestDesktop::atspiFocus().value("name").toString(), QStringLiteral("first"));
    // Then the rest.
    planRest->open();
    EXPECT_TRUE(TestDesktop::waitFor([] {
        const Shown now;
        return now.textWith(QStringLiteral("lunch with Ada")).contains(QStringLiteral("at noon")) && now.idle();
    })) << Shown().described();
    screenshot(QStringLiteral("assistant-streamed-answer"));
    EXPECT_EQ(TestDesktop::focusedWindow(), fieldsWindow);

    // The input takes a dictation into itself; Return sends it.
    peer->resultOnFinish = recognised(QStringLiteral("write to her"), QStringLiteral("Write to her."));
    clickLowest(QStringLiteral("*"), QStringLiteral("Ask anything"));
    ASSERT_TRUE(TestDesktop::waitFor(
        [] { return TestDesktop::atspiFocus().value("name").toString() == QStringLiteral("Ask anything"); }));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::focusedWindow().toULongLong() == panelWindow; }))
        << TestDesktop::focusedWindow().toStdString();
    speak(false);
    ASSERT_TRUE(TestDesktop::waitFor(
        [] { return TestDesktop::atspiFocus().value("text").toString() == QStringLiteral("Write to her."); }, 30'000))
        << TestDesktop::atspiFocus().value("text").toString().toStdString();
    // The pasteboard is restored after the paste.
    TestDesktop::settle(1000);
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("Return") }));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return backend.requestCount(streamPath) == 2; }));
    EXPECT_EQ(histories()[1].last().toObject().value("content").toString(), QStringLiteral("Write to her."));

    // The approval card: the fields as plain text, no decision while the stream runs.
    ASSERT_TRUE(TestDesktop::waitFor([] { return Shown().shows(QStringLiteral("Call me at 5551234 before noon.")); }))
        << Shown().described();
    texts = Shown().texts();
    for (const char *shownText : { "Send email", "Review required", "ada@example.com", "Lunch" })
        EXPECT_TRUE(texts.contains(QLatin1String(shownText))) << shownText << " in " << texts.join(u'|').toStdString();
    // Approve takes no click while the stream runs (Qt 6.4 reports no disabled state on the bus).
    const QList<QJsonObject> approveButtons
        = Shown().elements(QStringLiteral("push button"), QStringLiteral("Approve"));
    ASSERT_EQ(approveButtons.size(), 1);
    click(approveButtons.first());
    TestDesktop::settle(500);
    EXPECT_TRUE(Shown().shows(QStringLiteral("Review required")));
    EXPECT_EQ(backend.requestCount(streamPath), 2);
    writeEnd->open();
    ASSERT_TRUE(TestDesktop::waitFor([] { return Shown().idle(); }));
    screenshot(QStringLiteral("assistant-approval-card"));

    // The subject edited, then Approve: the approval carries the fields as shown.
    std::optional<QJsonObject> subject;
    for (const QJsonObject &element : Shown().elements(QStringLiteral("*")))
        if (element.value("text").toString() == QStringLiteral("Lunch"))
            subject = element;
    ASSERT_TRUE(subject);
    click(*subject);
    ASSERT_TRUE(TestDesktop::waitFor([] { return TestDesktop::atspiFocus().value("text").toString() == "Lunch"; }));
    // The field has the view's focus at once; the keys reach it once the window manager has
    // given the panel the keyboard, which comes later.
    ASSERT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::focusedWindow().toULongLong() == panelWindow; }))
        << TestDesktop::focusedWindow().toStdString();
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+a") }));
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
        QStringLiteral("Lunch on Friday") }));
    ASSERT_TRUE(TestDesktop::waitFor([] {
        return TestDesktop::atspiFocus().value("text").toString() == QStringLiteral("Lunch on Friday");
    })) << "the focused field reads: "
        << TestDesktop::atspiFocus().value("text").toString().toStdString();
    clickLowest(QStringLiteral("push button"), QStringLiteral("Approve"));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return backend.requestCount(streamPath) == 3; }))
        << launcher->messages().join(u'\n').toStdString();
    const QJsonArray third = histories()[2];
    const QJsonObject answer = third.last().toObject();
    EXPECT_EQ(answer.value("role").toString(), QStringLiteral("tool"));
    EXPECT_EQ(answer.value("content").toArray(),
        (QJsonArray { QJsonObject { { "type", "tool-approval-response" }, { "approvalId", "ap-1" },
            { "approved", true }, { "reason", "User approved the action" } } }));
    std::optional<QJsonObject> sentInput;
    for (const QJsonValue &message : third)
        for (const QJsonValue &part : message.toObject().value("content").toArray())
            if (part.toObject().value("toolCallId").toString() == QStringLiteral("call-ap-1"))
                sentInput = part.toObject().value("input").toObject();
    ASSERT_TRUE(sentInput);
    EXPECT_EQ(*sentInput,
        (QJsonObject { { "recipient_email", "ada@example.com" }, { "extra_recipients", QJsonArray() },
            { "subject", "Lunch on Friday" }, { "body", "Call me at 5551234 before noon." } }));

    // Cancel on the next card: the refusal goes back.
    ASSERT_TRUE(TestDesktop::waitFor([] {
        const Shown now;
        return now.shows(QStringLiteral("bob@example.com")) && now.idle();
    }));
    clickLowest(QStringLiteral("push button"), QStringLiteral("Cancel"));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return backend.requestCount(streamPath) == 4; }));
    EXPECT_EQ(histories()[3].last().toObject().value("content").toArray(),
        (QJsonArray { QJsonObject { { "type", "tool-approval-response" }, { "approvalId", "ap-2" },
            { "approved", false }, { "reason", "User denied the action" } } }));
    EXPECT_TRUE(TestDesktop::waitFor([] {
        const Shown now;
        return now.shows(QStringLiteral("I did not write to Bob.")) && now.idle();
    }));
    // Scrolled back up, the cards show the decisions.
    const QRect panelFrame = TestDesktop::windowGeometry(panelWindow);
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("mousemove"), QString::number(panelFrame.center().x()),
        QString::number(panelFrame.center().y()) }));
    for (const char *decision : { "Cancelled", "Approved" }) {
        EXPECT_TRUE(TestDesktop::waitFor([&] {
            TestDesktop::xdotool({ QStringLiteral("click"), QStringLiteral("4") });
            return Shown().shows(QLatin1String(decision));
        })) << decision
            << " in " << Shown().described();
    }

    // Escape closes the panel and gives the focus back to the field.
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("Escape") }));
    EXPECT_TRUE(TestDesktop::waitFor([] { return conversationWindow() == 0; }));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::focusedWindow() == fieldsWindow; }));
    EXPECT_EQ(
        fields.dump().value("first").toObject().value("text").toString(), QStringLiteral("Meet Ada at noon tomorrow"));
    EXPECT_EQ(launcher->stop(), 0);

    // The spoken request's record names the application it was made in.
    std::optional<QString> source;
    for (const DictationItem &item : storedHistory(*launcher, userID))
        if (item.originalText == QStringLiteral("plan lunch with her"))
            source = item.sourceAppBundleId.value_or(QString());
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->isEmpty());
    EXPECT_FALSE(source->contains(QStringLiteral("pelko"), Qt::CaseInsensitive)) << source->toStdString();
}

TEST_F(AssistantTest, AStreamCutARefusalAndAServerErrorEachShowTheirErrorAndTheNextRequestWorks)
{
    EventStreamScript cut;
    delta(cut, QStringLiteral("The first half"));
    cut.end = EventStreamScript::End::Abort;
    EventStreamScript unauthorised;
    unauthorised.status = 401;
    EventStreamScript failing;
    failing.status = 500;
    EventStreamScript answered;
    delta(answered, QStringLiteral("Back again."));
    answered.event("message.completed", "{}");
    backend.setHandler(streamPath, eventStreamsInTurn({ cut, unauthorised, failing, answered }));
    peer->resultOnFinish = recognised(QStringLiteral("plan lunch"), QStringLiteral("Plan lunch."));

    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    startWithFocusIn(*launcher, fields, QStringLiteral("first"));
    speak();

    // Cut mid-answer: what arrived stays, the error shows, nothing is loading.
    ASSERT_TRUE(TestDesktop::waitFor([] { return conversationWindow() != 0; }, 30'000))
        << launcher->messages().join(u'\n').toStdString();
    EXPECT_TRUE(TestDesktop::waitFor([] {
        const Shown now;
        return now.shows(QStringLiteral("The first half"))
            && now.shows(QStringLiteral("The network connection was lost.")) && now.idle();
    })) << Shown().described();

    struct Failure {
        const char *request;
        const char *error;
    };
    for (const Failure &failure : { Failure { "Try again", "API error (401): Conversation stream failed" },
             Failure { "And again", "API error (500): Conversation stream failed" } }) {
        typeRequest(QLatin1String(failure.request));
        EXPECT_TRUE(TestDesktop::waitFor([&] {
            const Shown now;
            return now.shows(QLatin1String(failure.error)) && now.idle();
        })) << failure.error
            << " in " << Shown().described();
    }
    screenshot(QStringLiteral("assistant-error"));

    typeRequest(QStringLiteral("Once more"));
    EXPECT_TRUE(TestDesktop::waitFor([] {
        const Shown now;
        return now.shows(QStringLiteral("Back again.")) && now.idle();
    })) << Shown().described();
    EXPECT_FALSE(Shown().shows(QStringLiteral("Conversation stream failed")));
    // Every request reached the model history; the failed turns added nothing to it.
    ASSERT_EQ(backend.requestCount(streamPath), 4);
    QStringList sent;
    const QJsonArray last = histories().last();
    for (const QJsonValue &message : last)
        sent << message.toObject().value("role").toString() + u':' + message.toObject().value("content").toString();
    EXPECT_EQ(sent, (QStringList { "user:plan lunch", "user:Try again", "user:And again", "user:Once more" }));
    EXPECT_EQ(launcher->stop(), 0);
}

TEST_F(AssistantTest, TheLocalToolsTypeIntoTheFieldAndAddATodoToAHintThatKeepsItsPlace)
{
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    startWithFocusIn(*launcher, fields, QStringLiteral("first"));
    const QString fieldsWindow = TestDesktop::focusedWindow();

    // The todo hint: shown without the focus, docked right with nothing counted yet.
    std::optional<quint32> hint = TestDesktop::waitForWindow(QStringLiteral("Pelko Todo Status"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(TestDesktop::focusedWindow(), fieldsWindow);
    EXPECT_TRUE(TestDesktop::waitFor([] {
        return hintCounts() == QStringList { "0", "0", "0" };
    })) << hintCounts().join(u',').toStdString();

    peer->resultOnFinish = recognised(QStringLiteral("remind me to call the bank"),
        QStringLiteral(R"({"tool_name":"create_todo","tool_arguments":{"text":"Call the bank"}})"));
    speak();
    EXPECT_TRUE(TestDesktop::waitFor(
        [] {
            return hintCounts() == QStringList { "0", "1", "0" };
        },
        30'000))
        << hintCounts().join(u',').toStdString();
    EXPECT_EQ(TestDesktop::focusedWindow(), fieldsWindow);
    EXPECT_EQ(conversationWindow(), 0u);

    peer->resultOnFinish = recognised(QStringLiteral("type hello from the assistant"),
        QStringLiteral(R"(Sure: {"tool_name":"type","tool_arguments":"Hello from the assistant."})"));
    speak();
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            return fields.dump().value("first").toObject().value("text").toString()
                == QStringLiteral("Hello from the assistant.");
        },
        30'000))
        << fields.dump().value("first").toObject().value("text").toString().toStdString();
    EXPECT_EQ(TestDesktop::focusedWindow(), fieldsWindow);
    EXPECT_EQ(conversationWindow(), 0u);
    EXPECT_EQ(backend.requestCount(streamPath), 0);

    // Dragged to the top edge; the focus stays where it was.
    const QRect docked = TestDesktop::windowGeometry(*hint);
    const auto pointer = [](const QStringList &arguments) { return TestDesktop::xdotool(arguments); };
    ASSERT_TRUE(pointer({ QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(docked.center().x()),
        QString::number(docked.center().y()) }));
    ASSERT_TRUE(pointer({ QStringLiteral("mousedown"), QStringLiteral("1") }));
    for (const QPoint step : { QPoint(-20, 0), QPoint(-200, 0), QPoint(-400, -200) })
        ASSERT_TRUE(pointer(
            { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(docked.center().x() + step.x()),
                QString::number(qMax(20, docked.center().y() + step.y())) }));
    ASSERT_TRUE(pointer({ QStringLiteral("mousemove"), QStringLiteral("--sync"),
        QString::number(docked.center().x() - 400), QStringLiteral("30") }));
    ASSERT_TRUE(pointer({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    QRect moved;
    ASSERT_TRUE(TestDesktop::waitFor([&] {
        moved = TestDesktop::windowGeometry(*hint);
        return moved.width() > moved.height();
    })) << moved.x()
        << "," << moved.y() << " " << moved.width() << "x" << moved.height();
    EXPECT_EQ(TestDesktop::focusedWindow(), fieldsWindow);
    EXPECT_EQ(launcher->stop(), 0);

    // The next launch shows the hint where it was left, with the todo still counted.
    PelkoLauncher again(assistantOptions(launcher->profile()));
    startWithFocusIn(again, fields, QStringLiteral("second"));
    hint = TestDesktop::waitForWindow(QStringLiteral("Pelko Todo Status"));
    ASSERT_TRUE(hint);
    EXPECT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::windowGeometry(*hint) == moved; }))
        << TestDesktop::windowGeometry(*hint).x() << "," << TestDesktop::windowGeometry(*hint).y() << " moved "
        << moved.x() << "," << moved.y() << " " << moved.width() << "x" << moved.height();
    EXPECT_TRUE(TestDesktop::waitFor([] {
        return hintCounts() == QStringList { "0", "1", "0" };
    })) << hintCounts().join(u',').toStdString();
    EXPECT_EQ(TestDesktop::atspiFocus().value("name").toString(), QStringLiteral("second"));
    EXPECT_EQ(again.stop(), 0);
}

} // namespace
