#include "insertion/RetroactiveEditSelection.h"

#include "support/FakeAccessibilityClient.h"

#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

struct FindCase {
    const char *name;
    QString value;
    QString target;
    QString suffix;
    qsizetype caret;
    std::optional<TextRange> expected;
};

class FindEditRangeTest : public ::testing::TestWithParam<FindCase> { };

TEST_P(FindEditRangeTest, FindsTheTargetThatEndsWhereTheSuffixBeforeTheCaretBegins)
{
    const FindCase &c = GetParam();
    EXPECT_EQ(RetroactiveEditSelection::findEditRange(c.value, c.target, c.suffix, c.caret), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindEditRangeTest,
    ::testing::Values(FindCase { "caretAtTheEnd", "I met Jon today", "Jon", " today", 15, TextRange { 6, 3 } },
        FindCase { "caretInsideTheSuffix", "I met Jon today", "Jon", " today", 10, TextRange { 6, 3 } },
        FindCase { "caretTooEarly", "I met Jon today", "Jon", " today", 3, std::nullopt },
        FindCase { "equalDistanceTheEarlierWins", "ab xab", "ab", "", 4, TextRange { 0, 2 } },
        FindCase { "nearestToTheCaret", "Jon x Jon x", "Jon", " x", 11, TextRange { 6, 3 } },
        FindCase { "emptyTargetAndSuffix", "abc", "", "", 3, std::nullopt },
        FindCase { "longerThanTheValue", "ab", "abc", "", 2, std::nullopt },
        FindCase { "caretPastTheEndIsClamped", "I met Jon", "Jon", "", 99, TextRange { 6, 3 } },
        FindCase { "negativeCaret", "Jon", "Jon", "", -5, TextRange { 0, 3 } },
        FindCase { "canonicallyEqualTarget", QStringLiteral("a Cafe\u0301 b"), QStringLiteral("Caf\u00e9"), " b", 9,
            TextRange { 2, 5 } }),
    [](const auto &info) { return std::string(info.param.name); });

struct EditFixture {
    FakeAccessibilityClient client;
    std::shared_ptr<FakeElement> field = makeFakeElement(AccessibilityRole::textField);
    PasteTargetSnapshot snapshot;
    RetroactiveEditSelection selection { client };
    EditFixture()
    {
        snapshot.client = &client;
        snapshot.focusedElement = handle(field);
    }
    // Markers only: the value gives nothing.
    void markersOnly(const QString &text, qsizetype caret)
    {
        client.markers = { true, true };
        field->value.reset();
        field->markerText = text;
        field->markerSelection = TextMarkerRange { { caret }, { caret } };
    }
    QString markerSelectionText() const
    {
        return field->markerText->mid(field->markerSelection->start.token,
            field->markerSelection->end.token - field->markerSelection->start.token);
    }
};

} // namespace

TEST(RetroactiveEditSelectionTest, SelectsThroughTheRangeAndPutsTheCaretAtTheEndAfterThePaste)
{
    EditFixture f;
    f.field->value = QStringLiteral("I met Jon today");
    f.field->selectedRange = TextRange { 15, 0 };
    const auto range = f.selection.retroactiveEditRange({ "Jon", "John", " today" }, f.snapshot);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->location, 6);
    EXPECT_TRUE(range->caretWasAtEnd);
    EXPECT_EQ(f.field->selectedRange, (TextRange { 6, 3 }));
    f.field->value = QStringLiteral("I met John today");
    f.selection.setInsertionSelection(*range, 4);
    EXPECT_EQ(f.field->selectedRange, (TextRange { 16, 0 }));
}

TEST(RetroactiveEditSelectionTest, NotAtTheEndTheCaretGoesAfterReplacementAndSuffix)
{
    EditFixture f;
    f.field->value = QStringLiteral("I met Jon today, ok");
    f.field->selectedRange = TextRange { 15, 0 };
    const auto range = f.selection.retroactiveEditRange({ "Jon", "John", " today" }, f.snapshot);
    ASSERT_TRUE(range);
    EXPECT_FALSE(range->caretWasAtEnd);
    f.selection.setInsertionSelection(*range, 4);
    EXPECT_EQ(f.field->selectedRange, (TextRange { 16, 0 }));
}

TEST(RetroactiveEditSelectionTest, ADifferentSelectedTextPutsTheSelectionBackAndTriesTheMarkers)
{
    EditFixture f;
    f.field->value = QStringLiteral("I met Jon today");
    f.field->selectedRange = TextRange { 15, 0 };
    f.field->selectedTextAfterSet = QStringLiteral("something else");
    EXPECT_FALSE(f.selection.retroactiveEditRange({ "Jon", "John", " today" }, f.snapshot));
    EXPECT_EQ(f.field->selectedRange, (TextRange { 15, 0 }));
    EXPECT_EQ(f.field->rangeSets, 2);
}

TEST(RetroactiveEditSelectionTest, EmptyTargetOrNoElementGivesNothing)
{
    EditFixture f;
    f.field->value = QStringLiteral("abc");
    f.field->selectedRange = TextRange { 3, 0 };
    EXPECT_FALSE(f.selection.retroactiveEditRange({ "", "x", "" }, f.snapshot));
    f.snapshot.focusedElement.reset();
    EXPECT_FALSE(f.selection.retroactiveEditRange({ "abc", "x", "" }, f.snapshot));
}

TEST(RetroactiveEditSelectionTest, MarkerWalkFindsTheTargetBeforeTheSuffix)
{
    EditFixture f;
    f.markersOnly(QStringLiteral("I met Jon today and more"), 15);
    const auto range = f.selection.retroactiveEditRange({ "Jon", "John", " today" }, f.snapshot);
    ASSERT_TRUE(range);
    EXPECT_FALSE(range->location);
    EXPECT_FALSE(range->caretWasAtEnd);
    EXPECT_EQ(f.markerSelectionText(), QStringLiteral("Jon"));

    // After the paste the caret stands after "John": it moves over exactly the suffix.
    f.field->markerText = QStringLiteral("I met John today and more");
    f.field->markerSelection = TextMarkerRange { { 10 }, { 10 } };
    f.selection.setInsertionSelection(*range, 4);
    EXPECT_EQ(f.field->markerSelection, (TextMarkerRange { { 16 }, { 16 } }));
}

TEST(RetroactiveEditSelectionTest, MarkerWalkWithAnEmptySuffixLooksDirectlyBeforeTheCaret)
{
    EditFixture f;
    f.markersOnly(QStringLiteral("I met Jon"), 9);
    const auto range = f.selection.retroactiveEditRange({ "Jon", "John", "" }, f.snapshot);
    ASSERT_TRUE(range);
    EXPECT_TRUE(range->caretWasAtEnd);
    EXPECT_EQ(f.markerSelectionText(), QStringLiteral("Jon"));
    f.field->markerText = QStringLiteral("I met John");
    f.selection.setInsertionSelection(*range, 4);
    EXPECT_EQ(f.field->markerSelection, (TextMarkerRange { { 10 }, { 10 } }));
}

TEST(RetroactiveEditSelectionTest, MarkerWalkGivesUpWhenTheSuffixIsNotWithinItsLengthAndSixteen)
{
    EditFixture f;
    f.markersOnly(QStringLiteral("Jon") + QString(30, QLatin1Char('x')) + QStringLiteral(" today"), 39);
    EXPECT_FALSE(f.selection.retroactiveEditRange({ "Jon", "John", " nowhere" }, f.snapshot));
    EXPECT_EQ(f.field->markerSets, 0);
    // Without the marker functions there is no marker route at all.
    f.client.markers = { true, false };
    EXPECT_FALSE(f.selection.retroactiveEditRange({ "Jon", "John", " today" }, f.snapshot));
}
