#include "insertion/AccessibilityPastedFieldReader.h"

#include "support/FakeAccessibilityClient.h"
#include "support/FakeWorkspace.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace test;

// Two applications, each a window with one text field.
struct ReaderFixture {
    FakeWorkspace workspace;
    FakeAccessibilityClient client;
    RunningApplication editor { 7, 100, "Editor", "editor", "desktop:editor", "Editor" };
    RunningApplication chat { 8, 200, "Chat", "chat", "desktop:chat", "Chat" };
    std::shared_ptr<FakeElement> editorWindow = makeFakeElement(AccessibilityRole::window);
    std::shared_ptr<FakeElement> editorField = makeFakeElement(AccessibilityRole::textArea);
    std::shared_ptr<FakeElement> chatWindow = makeFakeElement(AccessibilityRole::window);
    std::shared_ptr<FakeElement> chatField = makeFakeElement(AccessibilityRole::textField);

    ReaderFixture()
    {
        workspace.running = { editor, chat };
        workspace.frontmost = editor;
        editorWindow->children = { editorField };
        chatWindow->children = { chatField };
        editorField->value = QStringLiteral("restart the cubernetes pod");
        chatField->value = QStringLiteral("lunch at noon?");
        chatField->application = QStringLiteral("chat");
        chatWindow->application = QStringLiteral("chat");
        client.registerApplication(100, editorWindow, editorField);
        client.registerApplication(200, chatWindow, chatField);
    }

    PasteTargetSnapshot editorTarget() { return *PasteTargetSnapshot::captureFrontmost(workspace, client); }
};

TEST(AccessibilityPastedFieldReaderTest, WithoutATargetKeepsToTheFieldOfItsBaseline)
{
    ReaderFixture f;
    AccessibilityPastedFieldReader reader(f.client, f.workspace, std::nullopt);
    const FieldRead first = reader.readNewField();
    ASSERT_TRUE(first.succeeded());
    EXPECT_EQ(first.text, QStringLiteral("restart the cubernetes pod"));
    // The user switches to the chat: polls still read the editor's field alone.
    f.workspace.frontmost = f.chat;
    f.editorField->value = QStringLiteral("restart the Kubernetes pod");
    EXPECT_EQ(reader.readField().text, QStringLiteral("restart the Kubernetes pod"));
    // A new attempt picks the field of whatever is in front now.
    EXPECT_EQ(reader.readNewField().text, QStringLiteral("lunch at noon?"));
    EXPECT_EQ(reader.readField().text, QStringLiteral("lunch at noon?"));
}

TEST(AccessibilityPastedFieldReaderTest, WithATargetReadsItsFieldWhateverIsInFront)
{
    ReaderFixture f;
    AccessibilityPastedFieldReader reader(f.client, f.workspace, f.editorTarget());
    f.workspace.frontmost = f.chat;
    EXPECT_EQ(reader.readNewField().text, QStringLiteral("restart the cubernetes pod"));
    EXPECT_EQ(f.workspace.frontmostReads, 1) << "only the target's own capture";
}

TEST(AccessibilityPastedFieldReaderTest, FailuresAndAGoneApplication)
{
    ReaderFixture f;
    AccessibilityPastedFieldReader reader(f.client, f.workspace, f.editorTarget());
    EXPECT_EQ(reader.readField().kind, FieldRead::Kind::Failed) << "no field picked yet";
    ASSERT_TRUE(reader.readNewField().succeeded());

    f.editorField->failing = { "value" };
    EXPECT_EQ(reader.readField().kind, FieldRead::Kind::Failed);
    f.editorField->failing.clear();
    f.editorField->value = QString();
    const FieldRead empty = reader.readField();
    EXPECT_TRUE(empty.succeeded() && empty.text.isEmpty()) << "an empty field is a successful read";

    f.editorField->timesOut = true;
    const int before = f.client.timedOutCalls();
    EXPECT_EQ(reader.readField().kind, FieldRead::Kind::Failed);
    EXPECT_EQ(f.client.timedOutCalls() - before, 1) << "a hung target costs one time-out a read";
    f.editorField->timesOut = false;

    // A workspace that lists nothing cannot tell: this test's own process still runs.
    PasteTargetSnapshot ownProcess = f.editorTarget();
    ownProcess.application.processIdentifier = qint32(QCoreApplication::applicationPid());
    AccessibilityPastedFieldReader alive(f.client, f.workspace, ownProcess);
    const QList<RunningApplication> running = std::exchange(f.workspace.running, {});
    EXPECT_TRUE(alive.readNewField().succeeded());
    f.workspace.running = running;

    f.workspace.running = { f.chat };
    EXPECT_EQ(reader.readField().kind, FieldRead::Kind::Gone);
    EXPECT_EQ(reader.readNewField().kind, FieldRead::Kind::Gone);
}

TEST(AccessibilityPastedFieldReaderTest, NoFrontmostApplicationOrNoEditableFieldFails)
{
    ReaderFixture f;
    f.workspace.frontmost.reset();
    AccessibilityPastedFieldReader reader(f.client, f.workspace, std::nullopt);
    EXPECT_EQ(reader.readNewField().kind, FieldRead::Kind::Failed);

    f.workspace.frontmost = f.editor;
    f.editorField->role = AccessibilityRole::secureTextField;
    f.editorField->value = QStringLiteral("hunter2 restart the cubernetes pod");
    EXPECT_EQ(reader.readNewField().kind, FieldRead::Kind::Failed) << "password fields are never read";
    // A role that cannot be read (a slow password entry) is not taken for a text field.
    f.editorField->failing = { "role" };
    f.editorField->selectedRange = TextRange { 0, 0 };
    f.editorField->valueSettable = true;
    EXPECT_EQ(reader.readNewField().kind, FieldRead::Kind::Failed);
    f.editorField->failing.clear();
    f.editorField->role = AccessibilityRole::textArea;
    f.editorField->readOnly = true;
    EXPECT_EQ(reader.readNewField().kind, FieldRead::Kind::Failed);
}

TEST(AccessibilityPastedFieldReaderTest, ValuesAreCutAndOddTextIsRead)
{
    ReaderFixture f;
    AccessibilityPastedFieldReader reader(f.client, f.workspace, std::nullopt);
    f.editorField->value = QString(600000, u'x');
    EXPECT_EQ(reader.readNewField().text.size(), 500000);
    const QString odd = QStringLiteral("\u0301a") + QChar(0xDC00)
        + QStringLiteral("\u200B\u05E9\u05DC\u05D5\u05DD \U0001F468\u200D\U0001F469");
    f.editorField->value = odd;
    EXPECT_EQ(reader.readField().text, odd);
}

} // namespace
} // namespace lirwen
