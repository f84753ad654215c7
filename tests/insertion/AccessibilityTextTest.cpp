#include "insertion/AccessibilityText.h"

#include "insertion/PasteTargetSnapshot.h"
#include "insertion/SelectionHelper.h"
#include "support/FakeAccessibilityClient.h"
#include "support/FakeWorkspace.h"

#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

struct EditableCase {
    const char *name;
    std::optional<QString> role;
    std::optional<bool> enabled;
    std::optional<bool> readOnly;
    bool rangeReadable;
    std::optional<bool> valueSettable;
    std::optional<bool> rangeSettable;
    bool accepted;
    std::optional<bool> secret = std::nullopt;
};

class EditableTextElementTest : public ::testing::TestWithParam<EditableCase> { };

TEST_P(EditableTextElementTest, DecidesByStateRoleAndWhatIsSettable)
{
    const EditableCase &c = GetParam();
    FakeAccessibilityClient client;
    auto element = makeFakeElement(c.role);
    element->enabled = c.enabled;
    element->readOnly = c.readOnly;
    element->valueSettable = c.valueSettable;
    element->rangeSettable = c.rangeSettable;
    if (c.rangeReadable)
        element->selectedRange = TextRange { 0, 0 };
    element->secret = c.secret;
    const auto result = AccessibilityText(client).editableTextElement(handle(element));
    EXPECT_EQ(result.has_value(), c.accepted);
    if (result) {
        EXPECT_EQ(result->role, c.role);
    }
}

const QString field = AccessibilityRole::textField;
INSTANTIATE_TEST_SUITE_P(Cases, EditableTextElementTest,
    ::testing::Values(EditableCase { "textField", field, true, false, false, {}, {}, true },
        EditableCase { "textAreaWithUnreadableStates", AccessibilityRole::textArea, {}, {}, false, {}, {}, true },
        EditableCase { "comboBox", AccessibilityRole::comboBox, {}, {}, false, {}, {}, true },
        EditableCase { "disabledField", field, false, {}, true, true, true, false },
        EditableCase { "readOnlyField", field, true, true, true, true, true, false },
        EditableCase {
            "passwordEvenWhenSettable", AccessibilityRole::secureTextField, true, false, true, true, true, false },
        EditableCase { "entryThatSaysItIsSecret", field, true, false, true, true, true, false, true },
        EditableCase { "noRoleSettableValue", std::nullopt, {}, {}, true, true, {}, true },
        EditableCase { "otherRoleSettableRange", QString("atspi:paragraph"), {}, {}, true, false, true, true },
        EditableCase { "otherRoleUnreadableRange", QString("atspi:paragraph"), {}, {}, false, true, true, false },
        EditableCase { "otherRoleNothingSettable", QString("atspi:terminal"), {}, {}, true, false, false, false }),
    [](const auto &info) { return std::string(info.param.name); });

// A chain of plain groups `depth` levels deep with a text field at its bottom.
std::shared_ptr<FakeElement> nestedField(int depth)
{
    auto root = makeFakeElement(QStringLiteral("AXGroup"));
    auto current = root;
    for (int i = 1; i < depth; ++i) {
        auto child = makeFakeElement(QStringLiteral("AXGroup"));
        current->children.append(child);
        current = child;
    }
    current->children.append(makeFakeElement(AccessibilityRole::textField));
    return root;
}

} // namespace

TEST(AccessibilityTextTest, SearchFindsAFieldSixLevelsDownButNotSeven)
{
    FakeAccessibilityClient client;
    const AccessibilityText text(client);
    EXPECT_TRUE(text.findEditableTextElement(handle(nestedField(6))));
    EXPECT_FALSE(text.findEditableTextElement(handle(nestedField(7))));
}

TEST(AccessibilityTextTest, SearchStopsAfterOneHundredTwentyVisits)
{
    FakeAccessibilityClient client;
    const AccessibilityText text(client);
    // The container is the first visit: the 119th child is the last one tested.
    for (const auto &[fieldIndex, found] : { std::pair { 118, true }, std::pair { 119, false } }) {
        auto container = makeFakeElement(QStringLiteral("AXGroup"));
        for (int i = 0; i < 200; ++i)
            container->children.append(
                makeFakeElement(i == fieldIndex ? AccessibilityRole::textArea : QStringLiteral("AXGroup")));
        EXPECT_EQ(text.findEditableTextElement(handle(container)).has_value(), found) << fieldIndex;
    }
}

TEST(AccessibilityTextTest, VisibleChildrenComeFirstAndAnEmptyListFallsBackToAll)
{
    FakeAccessibilityClient client;
    const AccessibilityText text(client);
    auto container = makeFakeElement();
    auto hidden = makeFakeElement(AccessibilityRole::textField);
    auto shown = makeFakeElement(AccessibilityRole::textField);
    container->children = { hidden, shown };
    container->visibleChildren = QList { shown };
    EXPECT_EQ(text.findEditableTextElement(handle(container))->element, handle(shown));
    container->visibleChildren = QList<std::shared_ptr<FakeElement>> {};
    EXPECT_EQ(text.findEditableTextElement(handle(container))->element, handle(hidden));
}

TEST(AccessibilityTextTest, ValuesAreCutToTheirFirstCharactersWithoutReadingFarMore)
{
    FakeAccessibilityClient client;
    const AccessibilityText text(client);
    auto element = makeFakeElement(AccessibilityRole::textArea);
    element->value = QString(600000, QLatin1Char('a'));
    EXPECT_EQ(text.axValueText(handle(element), 500000)->size(), 500000);

    // Characters of several code units: "é" decomposed, and a surrogate pair.
    element->value = QString(QStringLiteral("e\u0301😀")).repeated(10);
    bool wasCut = false;
    EXPECT_EQ(
        text.axValueText(handle(element), 5, &wasCut), QString(QStringLiteral("e\u0301😀")).repeated(2) + "e\u0301");
    EXPECT_TRUE(wasCut);
    element->value = QStringLiteral("short");
    EXPECT_EQ(text.axValueText(handle(element), 500000, &wasCut), QStringLiteral("short"));
    EXPECT_FALSE(wasCut);
    element->value.reset();
    EXPECT_FALSE(text.axValueText(handle(element), 10));
}

TEST(AccessibilityTextTest, AnEmptySelectionIsEmptyTextNotAbsent)
{
    FakeAccessibilityClient client;
    auto element = makeFakeElement(AccessibilityRole::textField);
    element->value = QStringLiteral("abc");
    element->selectedRange = TextRange { 1, 0 };
    EXPECT_EQ(AccessibilityText(client).selectedText(handle(element)), QString());
}

TEST(AccessibilityTextTest, MarkerContextIsAbsentWithoutMarkersAndReadWithThem)
{
    FakeAccessibilityClient client;
    const AccessibilityText text(client);
    auto element = makeFakeElement(AccessibilityRole::textArea);
    element->markerText = QStringLiteral("Dear Sam,\nThanks for");
    element->markerSelection = TextMarkerRange { { 16 }, { 16 } };
    TextMarkerContext context = text.textMarkerContext(handle(element));
    EXPECT_FALSE(context.paragraphText || context.leftLineText || context.textBeforeCaret);

    client.markers = { true, true };
    context = text.textMarkerContext(handle(element));
    EXPECT_EQ(context.textBeforeCaret, QStringLiteral("Dear Sam,\nThanks"));
    EXPECT_EQ(context.leftLineText, QStringLiteral("Thanks for"));
    client.markers = { true, false };
    EXPECT_FALSE(text.textMarkerContext(handle(element)).textBeforeCaret);
}

TEST(PasteTargetSnapshotTest, WithoutAccessibilityTheApplicationAndItsNamesStay)
{
    FakeWorkspace workspace;
    FakeAccessibilityClient client;
    workspace.bringUp({ 7, 4242, "Mousepad", "mousepad", "desktop:org.xfce.mousepad", "Mousepad" });
    auto window = makeFakeElement(AccessibilityRole::window);
    auto field = makeFakeElement(AccessibilityRole::textArea);
    window->children = { field };
    client.registerApplication(4242, window, field);

    auto snapshot = PasteTargetSnapshot::captureFrontmost(workspace, client);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->focusedElement, handle(field));
    EXPECT_EQ(snapshot->focusedWindow, handle(window));

    client.available = false;
    snapshot = PasteTargetSnapshot::captureFrontmost(workspace, client);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->processIdentifier, 4242);
    EXPECT_EQ(snapshot->bundleIdentifier, QStringLiteral("desktop:org.xfce.mousepad"));
    EXPECT_EQ(snapshot->localizedName, QStringLiteral("Mousepad"));
    EXPECT_FALSE(snapshot->focusedElement || snapshot->focusedWindow);

    workspace.frontmost.reset();
    EXPECT_FALSE(PasteTargetSnapshot::captureFrontmost(workspace, client));
}

TEST(PasteTargetSnapshotTest, TheTargetIsTheFocusedFieldElseOneBelowItElseBelowTheWindow)
{
    FakeAccessibilityClient client;
    auto window = makeFakeElement(AccessibilityRole::window);
    auto group = makeFakeElement(QStringLiteral("AXGroup"));
    auto inner = makeFakeElement(AccessibilityRole::textField);
    auto other = makeFakeElement(AccessibilityRole::textArea);
    PasteTargetSnapshot snapshot;
    snapshot.client = &client;
    snapshot.focusedWindow = handle(window);
    window->children = { other };
    snapshot.focusedElement = handle(inner);
    EXPECT_EQ(snapshot.targetTextElement()->element, handle(inner));
    group->children = { inner };
    snapshot.focusedElement = handle(group);
    EXPECT_EQ(snapshot.targetTextElement()->element, handle(inner));
    group->children.clear();
    EXPECT_EQ(snapshot.targetTextElement()->element, handle(other));
}

TEST(PasteTargetSnapshotTest, AHungApplicationCostsOneTimeOutAnOperation)
{
    FakeAccessibilityClient client;
    auto window = makeFakeElement(AccessibilityRole::window);
    auto field = makeFakeElement(AccessibilityRole::textArea);
    field->timesOut = true;
    window->children = { field, makeFakeElement(AccessibilityRole::textField) };
    PasteTargetSnapshot snapshot;
    snapshot.client = &client;
    snapshot.focusedElement = handle(field);
    snapshot.focusedWindow = handle(window);
    EXPECT_FALSE(snapshot.precedingText(500000));
    EXPECT_EQ(client.timedOutCalls(), 1);
    EXPECT_FALSE(snapshot.precedingText(500000));
    EXPECT_EQ(client.timedOutCalls(), 2); // the next operation tries again, once
}

namespace {

struct SelectionFixture {
    FakeWorkspace workspace;
    FakeAccessibilityClient client;
    std::shared_ptr<FakeElement> field = makeFakeElement(AccessibilityRole::textField);
    SelectionHelper helper { workspace, client };
    SelectionFixture()
    {
        workspace.bringUp({ 3, 99, "Fields", "fields", "desktop:fields", "Fields" });
        auto window = makeFakeElement(AccessibilityRole::window);
        window->children = { field };
        client.registerApplication(99, window, field);
        field->value = QStringLiteral("teh cat sat");
    }
};

} // namespace

TEST(SelectionHelperTest, ACaretWithoutSelectionGivesNothingAnUnreadableRangeTheSelectedText)
{
    SelectionFixture f;
    f.field->selectedRange = TextRange { 4, 0 };
    f.field->selectedTextAfterSet = QStringLiteral("would answer");
    f.field->rangeSets = 1;
    EXPECT_FALSE(f.helper.selectedTextOfFocusedElement());
    f.field->failing = { "selectedTextRange" };
    EXPECT_EQ(f.helper.selectedTextOfFocusedElement(), QStringLiteral("would answer"));
    f.field->failing.clear();
    f.field->rangeSets = 0;
    f.field->selectedRange = TextRange { 0, 3 };
    EXPECT_EQ(f.helper.selectedTextOfFocusedElement(), QStringLiteral("teh"));
    f.field->selectedRange = TextRange { 0, 0 };
    EXPECT_FALSE(f.helper.selectedTextOfFocusedElement());
}

TEST(SelectionHelperTest, APasswordFieldNeverGivesText)
{
    SelectionFixture f;
    f.field->role = AccessibilityRole::secureTextField;
    f.field->selectedRange = TextRange { 0, 3 };
    EXPECT_FALSE(f.helper.selectedTextOfFocusedElement());
    f.field->failing = { "selectedTextRange" };
    EXPECT_FALSE(f.helper.selectedTextOfFocusedElement());
    EXPECT_TRUE(f.helper.systemFocusedElement());
}
