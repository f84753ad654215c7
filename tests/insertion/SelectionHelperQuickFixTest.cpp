// Quick-fix capture and replacement over the scripted accessibility tree, the in-memory
// pasteboard and the recording key poster, whose chords the fake application answers.
#include "insertion/AccessibilityText.h"
#include "insertion/PasteEngine.h"
#include "insertion/SelectionHelper.h"
#include "insertion/WebCustomData.h"
#include "support/FakeAccessibilityClient.h"
#include "support/FakeKeyEventPoster.h"
#include "support/FakeWorkspace.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"
#include "support/RecordingSystemLog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

using Event = FakeKeyEventPoster::Event;

class SelectionHelperQuickFixTest : public ::testing::Test {
public:
    SelectionHelperQuickFixTest()
    {
        workspace.bringUp({ 7, 4242, "Gedit", "gedit", "org.gnome.gedit", "Text Editor" });
        field = makeFakeElement(AccessibilityRole::textField);
        field->value = QStringLiteral("teh cat sat");
        field->selectedRange = TextRange { 0, 7 };
        other = makeFakeElement(AccessibilityRole::textField);
        other->value = QStringLiteral("other");
        auto window = makeFakeElement(AccessibilityRole::window);
        window->children = { field, other };
        accessibility.registerApplication(4242, window, field);
        PasteboardItem user;
        user.set(PasteboardType::string, "user's clipboard");
        pasteboard.otherApplicationWrites({ user });
        poster.setOnPosted([this](const Event &e) { applicationSees(e); });
    }

    // The focused field of the fake application answers Control+A, Control+C and Control+V.
    void applicationSees(const Event &e)
    {
        if (e.kind != Event::Kind::Chord)
            return;
        const std::shared_ptr<FakeElement> focused = accessibility.applications[4242].focusedElement;
        if (e.key == KeyEventPoster::Key::A) {
            focused->selectedRange = TextRange { 0, focused->value->size() };
        } else if (e.key == KeyEventPoster::Key::C && copies) {
            const TextRange range = focused->selectedRange.value_or(TextRange {});
            PasteboardItem item;
            item.set(PasteboardType::string,
                copiedText.value_or(focused->value->mid(range.location, range.length)).toUtf8());
            if (!customData.isEmpty())
                item.set(PasteboardType::webCustomData, makeWebCustomData(customData));
            QTimer::singleShot(0, [this, item] { pasteboard.otherApplicationWrites({ item }); });
        } else if (e.key == KeyEventPoster::Key::V) {
            QTimer::singleShot(0, [this, focused] {
                const auto bytes = pasteboard.readAsApplication(PasteboardType::string, 4242);
                pastedCustomData = pasteboard.data(0, PasteboardType::webCustomData);
                const TextRange range = focused->selectedRange.value_or(TextRange {});
                focused->value
                    = focused->value->replace(range.location, range.length, QString::fromUtf8(bytes.value_or("")));
            });
        }
    }

    template <typename T> T drive(QCoro::Task<T> task)
    {
        for (int i = 0; i < 400 && !task.isReady(); ++i) {
            clock.advance(5ms);
            for (int j = 0; j < 3; ++j) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                QCoreApplication::processEvents();
            }
        }
        EXPECT_TRUE(task.isReady());
        return QCoro::waitFor(std::move(task));
    }
    int chords(KeyEventPoster::Key key) const
    {
        return int(std::count_if(poster.events().begin(), poster.events().end(),
            [&](const Event &e) { return e.kind == Event::Kind::Chord && e.key == key; }));
    }
    QByteArray userClipboard() const { return pasteboard.data(0, PasteboardType::string).value_or("<none>"); }
    void settle()
    {
        for (int i = 0; i < 300; ++i) {
            clock.advance(5ms);
            QCoreApplication::processEvents();
        }
    }

    ManualClock clock;
    FakeWorkspace workspace;
    FakeAccessibilityClient accessibility;
    InMemoryPasteboard pasteboard;
    FakeKeyEventPoster poster { clock };
    PasteEngine engine { pasteboard, poster, clock };
    SelectionHelper helper { workspace, accessibility, engine, clock };
    std::shared_ptr<FakeElement> field;
    std::shared_ptr<FakeElement> other;
    bool copies = true;
    std::optional<QString> copiedText;
    QList<QPair<QString, QString>> customData;
    std::optional<QByteArray> pastedCustomData;
};

// The custom data of the last paste as its map of type names to JSON objects.
QMap<QString, QJsonObject> pastedDocuments(const std::optional<QByteArray> &bytes)
{
    QMap<QString, QJsonObject> documents;
    if (!bytes)
        return documents;
    const auto map = parseWebCustomData(*bytes);
    if (!map)
        return { { QStringLiteral("<unreadable>"), {} } };
    for (auto it = map->cbegin(); it != map->cend(); ++it)
        documents.insert(it.key(), QJsonDocument::fromJson(it.value().toUtf8()).object());
    return documents;
}

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

TEST_F(SelectionHelperQuickFixTest, ASelectionIsCapturedAndReplacedInPlace)
{
    const auto capture = drive(helper.captureQuickFixTarget());
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->text, "teh cat");
    EXPECT_TRUE(capture->hadExistingSelection);
    EXPECT_EQ(capture->format.kind, QuickFixTextFormat::Kind::Plain);
    EXPECT_EQ(capture->replacementLength, 7);
    EXPECT_EQ(chords(KeyEventPoster::Key::A), 0);
    EXPECT_EQ(chords(KeyEventPoster::Key::C), 1);
    EXPECT_EQ(userClipboard(), "user's clipboard");

    EXPECT_TRUE(drive(helper.replaceQuickFixText(QStringLiteral("the cat"), *capture)));
    EXPECT_EQ(field->value, "the cat sat");
    EXPECT_EQ(chords(KeyEventPoster::Key::A), 0);
    settle();
    EXPECT_EQ(userClipboard(), "user's clipboard");
}

TEST_F(SelectionHelperQuickFixTest, WithoutSelectionTheWholeFieldIsTakenAndReplaced)
{
    field->selectedRange = TextRange { 3, 0 };
    const auto capture = drive(helper.captureQuickFixTarget());
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->text, "teh cat sat");
    EXPECT_FALSE(capture->hadExistingSelection);
    EXPECT_EQ(chords(KeyEventPoster::Key::A), 1);

    field->selectedRange = TextRange { 11, 0 }; // the user clicked at the end meanwhile
    EXPECT_TRUE(drive(helper.replaceQuickFixText(QStringLiteral("The cat sat."), *capture)));
    EXPECT_EQ(chords(KeyEventPoster::Key::A), 2);
    EXPECT_EQ(field->value, "The cat sat.");
}

TEST_F(SelectionHelperQuickFixTest, NothingSelectableGivesNoCapture)
{
    field->selectedRange = TextRange { 0, 0 };
    field->value = QString();
    EXPECT_FALSE(drive(helper.captureQuickFixTarget()));
    EXPECT_EQ(chords(KeyEventPoster::Key::C), 0);
}

// The focus, the process or the selection moved while the rewrite ran: no key, no paste.
TEST_F(SelectionHelperQuickFixTest, AChangedTargetGetsNothing)
{
    const std::function<void(SelectionHelperQuickFixTest &)> changes[] = {
        [](SelectionHelperQuickFixTest &t) { t.accessibility.applications[4242].focusedElement = t.other; },
        [](SelectionHelperQuickFixTest &t) {
            t.field->selectedRange = TextRange { 2, 3 };
        },
        [](SelectionHelperQuickFixTest &t) { t.workspace.frontmost->processIdentifier = 5555; },
    };
    for (const auto &change : changes) {
        field->value = QStringLiteral("teh cat sat");
        field->selectedRange = TextRange { 0, 7 };
        accessibility.applications[4242].focusedElement = field;
        workspace.frontmost->processIdentifier = 4242;
        const auto capture = drive(helper.captureQuickFixTarget());
        ASSERT_TRUE(capture);
        change(*this);
        const int pastesBefore = chords(KeyEventPoster::Key::V);
        EXPECT_FALSE(drive(helper.replaceQuickFixText(QStringLiteral("the cat"), *capture)));
        EXPECT_EQ(chords(KeyEventPoster::Key::V), pastesBefore);
        EXPECT_EQ(field->value, "teh cat sat");
        EXPECT_EQ(other->value, "other");
    }
}

TEST_F(SelectionHelperQuickFixTest, TheCopyWinsOverTheAccessibilityText)
{
    copiedText = QStringLiteral("teh cat (whole)");
    auto capture = drive(helper.captureQuickFixTarget());
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->text, "teh cat (whole)");

    // A blank or missing copy leaves the accessibility text.
    for (const std::optional<QString> &blank :
        { std::optional<QString>(QStringLiteral("  ")), std::optional<QString>() }) {
        copiedText = blank;
        copies = blank.has_value();
        capture = drive(helper.captureQuickFixTarget());
        ASSERT_TRUE(capture);
        EXPECT_EQ(capture->text, "teh cat");
    }
}

TEST_F(SelectionHelperQuickFixTest, RichCopiesComeBackInTheirForm)
{
    const QString slack
        = QStringLiteral(R"({"ops":[{"insert":"teh "},{"insert":"cat","attributes":{"bold":true}},{"insert":"\n"}]})");
    customData = { { QStringLiteral("slack/texty"), slack },
        { QStringLiteral("application/x-lexical-editor"), QStringLiteral("{}") } };
    const auto capture = drive(helper.captureQuickFixTarget());
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->format.kind, QuickFixTextFormat::Kind::SlackMarkdown);
    EXPECT_EQ(capture->text, "teh **cat**\n");

    EXPECT_TRUE(drive(helper.replaceQuickFixText(QStringLiteral("the **cat**\n"), *capture)));
    EXPECT_EQ(field->value, "the cat\n sat");
    const QMap<QString, QJsonObject> documents = pastedDocuments(pastedCustomData);
    EXPECT_EQ(documents.keys(), QStringList { "slack/texty" });
    EXPECT_EQ(documents.value(QStringLiteral("slack/texty")),
        json(R"({"ops":[{"insert":"the "},{"insert":"cat","attributes":{"bold":true}},{"insert":"\n"}]})"))
        << QJsonDocument(documents.value(QStringLiteral("slack/texty"))).toJson().toStdString();
}

// A Lexical copy goes to the rewrite as text with its mention; the rewrite goes back as a Lexical
// document while the mention is in it, as plain text alone once it was lost, in the same format.
TEST_F(SelectionHelperQuickFixTest, LexicalCopiesComeBackWithTheirMentionsOrAsPlainText)
{
    const RecordingSystemLog log;
    field->value = QStringLiteral("teh @Ann sat");
    field->selectedRange = TextRange { 0, 8 };
    customData = { { QStringLiteral("application/x-lexical-editor"),
        QStringLiteral(R"({"namespace":"chat","nodes":[{"type":"paragraph","children":[)"
                       R"({"type":"text","text":"teh "},{"type":"mention","text":"Ann","id":"u1"}]}]})") } };
    const auto capture = drive(helper.captureQuickFixTarget());
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->format.kind, QuickFixTextFormat::Kind::Lexical);
    EXPECT_EQ(capture->text, "teh @Ann");
    EXPECT_TRUE(log.contains(QStringLiteral("[SelectionHelper] [selectionTextPreferringCopy(fallback:)] Quick Fix read "
                                            "Lexical mentions from the copy text=<redacted>")));

    EXPECT_TRUE(drive(helper.replaceQuickFixText(QStringLiteral("the @Ann"), *capture)));
    EXPECT_EQ(field->value, "the @Ann sat");
    const QMap<QString, QJsonObject> documents = pastedDocuments(pastedCustomData);
    EXPECT_EQ(documents.keys(), QStringList { "application/x-lexical-editor" });
    EXPECT_EQ(documents.value(QStringLiteral("application/x-lexical-editor")),
        json(R"({"namespace":"chat","nodes":[{"type":"paragraph","children":[{"type":"text","text":"the ",)"
             R"("detail":0,"format":0,"mode":"normal","style":"","version":1},)"
             R"({"type":"mention","text":"Ann","id":"u1"}]}]})"))
        << QJsonDocument(documents.value(QStringLiteral("application/x-lexical-editor"))).toJson().toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("lost a Lexical mention")));

    EXPECT_TRUE(drive(helper.replaceQuickFixText(QStringLiteral("the Ann"), *capture)));
    EXPECT_EQ(field->value, "the Ann sat");
    EXPECT_EQ(pastedCustomData, std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "[SelectionHelper] [replaceQuickFixText(_:in:)] Quick Fix output lost a Lexical mention; pasting plain text")));
    const QList<RecordingSystemLog::Line> lines = log.lines();
    EXPECT_TRUE(lines.last().text.endsWith(
        QStringLiteral("[SelectionHelper] [replaceQuickFixText(_:in:)] Quick Fix pasted rewritten text format=lexical "
                       "success=true text=<redacted>")))
        << lines.last().text.toStdString();
}

TEST_F(SelectionHelperQuickFixTest, SelectionTextFallsBackForRangesOutsideTheValue)
{
    field->selectedTextAfterSet = std::nullopt;
    const AccessibilityElement element = handle(field);
    EXPECT_EQ(helper.selectionText(element, 4, 3), "cat");
    for (const auto &[location, length] : { std::pair<qint64, qint64> { 9, 5 }, { -1, 2 }, { 2, -1 } })
        EXPECT_EQ(helper.selectionText(element, location, length), "teh cat") << location << "," << length;
}

// One rule for the editable test and the selection readers: only a known password field is
// refused; an element whose role cannot be read is judged by what it offers.
TEST_F(SelectionHelperQuickFixTest, TheSelectionIsReadWhereTheEditableTestAccepts)
{
    const struct {
        const char *name;
        std::optional<QString> role;
        bool read;
    } cases[] = {
        { "textField", AccessibilityRole::textField, true },
        { "noRole", std::nullopt, true },
        { "password", AccessibilityRole::secureTextField, false },
    };
    for (const auto &c : cases) {
        field->role = c.role;
        field->valueSettable = true;
        field->selectedRange = TextRange { 0, 7 };
        EXPECT_EQ(AccessibilityText(accessibility).editableTextElement(handle(field)).has_value(), c.read) << c.name;
        EXPECT_EQ(helper.existingSelectionCapture().has_value(), c.read) << c.name;
        EXPECT_EQ(helper.selectedTextOfFocusedElement(), c.read ? std::optional<QString>("teh cat") : std::nullopt)
            << c.name;
    }

    // Quick fix in a field without a readable role takes its selection, no Control+A.
    field->role = std::nullopt;
    const auto capture = drive(helper.captureQuickFixTarget());
    ASSERT_TRUE(capture);
    EXPECT_TRUE(capture->hadExistingSelection);
    EXPECT_EQ(capture->text, "teh cat");
    EXPECT_EQ(chords(KeyEventPoster::Key::A), 0);
    EXPECT_EQ(field->selectedRange, (TextRange { 0, 7 }));
}
