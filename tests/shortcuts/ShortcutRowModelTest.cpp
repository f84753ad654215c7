#include "shortcuts/ShortcutRowModel.h"

#include "snapshots/ShortcutViewRig.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using M = ModifierKey;
using D = ShortcutRowDomain;

namespace {

constexpr int altR = 108, controlL = 37;

Shortcut keys(ModifierSet modifiers, std::optional<qint64> key = std::nullopt)
{
    return { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(modifiers) };
}

// "option checked" per picker line, "*" when recommended: "0 1* 2✓".
QString lines(ShortcutRowModel &row)
{
    row.setShowingShortcutPicker(true);
    QStringList out;
    for (const QVariant &line : row.pickerLines()) {
        const QVariantMap map = line.toMap();
        out << QString::number(map.value("option").toInt()) + (map.value("recommended").toBool() ? "*" : "")
                + (map.value("checked").toBool() ? "v" : "");
    }
    row.setShowingShortcutPicker(false);
    return out.join(' ');
}

class RowTest : public testing::Test {
protected:
    std::unique_ptr<ShortcutRowModel> row(D domain, bool showsAlert = true)
    {
        auto model = std::make_unique<ShortcutRowModel>(std::move(domain), rig.views.services());
        model->setShowsRecommendedPairingAlert(showsAlert);
        model->appeared();
        return model;
    }
    std::optional<Shortcut> stored(const ShortcutName &name)
    {
        const auto data = rig.defaults.dataValue(name.storageKey());
        return data ? std::optional<Shortcut>(Shortcut::fromJson(*data)) : std::nullopt;
    }
    ShortcutViewRig rig;
};

TEST_F(RowTest, TheStoredShortcutChoosesTheSelection)
{
    struct Case {
        Shortcut stored;
        int option;
        QString lines;
    };
    for (const Case &c :
        { Case { keys({ M::RightOption }), D::Preset0, "0v 1" }, Case { keys({ M::Function }), D::Preset1, "0 1v" },
            Case { keys({ M::RightOption, M::LeftShift }), D::CurrentCustom, "0 1 2v" },
            Case { keys({ M::RightOption }, 40), D::CurrentCustom, "0 1 2v" } }) {
        rig.store.save(c.stored, ShortcutName::dictation());
        auto dictation = row(D::dictation());
        EXPECT_EQ(dictation->option(), c.option) << c.lines.toStdString();
        EXPECT_EQ(dictation->hasCustomShortcut(), c.option == D::CurrentCustom);
        EXPECT_EQ(lines(*dictation), c.lines);
        EXPECT_EQ(dictation->selectionShortcut()->displayedShortcut(), c.stored);
    }
}

TEST_F(RowTest, ChoosingAnOption)
{
    auto assistant = row(D::assistant());
    assistant->setShowingShortcutPicker(true);
    // A preset another name uses already is stored all the same.
    assistant->select(D::Preset0);
    rig.store.save(keys({ M::RightOption, M::RightCommand }), ShortcutName::dictation());
    assistant->select(D::Preset1);
    EXPECT_FALSE(assistant->showingShortcutPicker());
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::Function, M::LeftControl }));
    EXPECT_EQ(assistant->option(), D::Preset1);
    // The custom line (checked) writes nothing.
    rig.store.save(keys({ M::LeftShift }, 40), ShortcutName::assistantMode());
    EXPECT_EQ(assistant->option(), D::CurrentCustom); // reloaded by its own name's change
    const auto before = rig.defaults.dataValue(ShortcutName::assistantMode().storageKey());
    assistant->setShowingShortcutPicker(true);
    assistant->select(D::CurrentCustom);
    EXPECT_FALSE(assistant->showingShortcutPicker());
    EXPECT_EQ(rig.defaults.dataValue(ShortcutName::assistantMode().storageKey()), before);
    // "Customize..." switches to the recorder.
    assistant->select(D::SetCustom);
    EXPECT_TRUE(assistant->isRecordingCustom());
    ASSERT_NE(assistant->recorder(), nullptr);
    EXPECT_TRUE(assistant->recorder()->autoStartOnAppear());
}

TEST_F(RowTest, DoubleTapIsShownBeforeAPresetOnlyForOpenChatAndQuickFix)
{
    auto conversation = row(D::conversation());
    auto quickFix = row(D::quickFix());
    auto assistant = row(D::assistant());
    EXPECT_TRUE(conversation->selectionShowsDoubleTap());
    EXPECT_TRUE(quickFix->selectionShowsDoubleTap());
    EXPECT_FALSE(assistant->selectionShowsDoubleTap());
    rig.store.save(keys({ M::LeftControl }, 40), ShortcutName::openChat());
    EXPECT_FALSE(conversation->selectionShowsDoubleTap());
}

TEST_F(RowTest, TheQuickFixRecommendationFollowsTheDictationShortcut)
{
    struct Case {
        Shortcut dictation;
        QString lines;
    };
    auto quickFix = row(D::quickFix());
    for (const Case &c :
        { Case { keys({ M::RightOption }), "0* 1" }, Case { keys({ M::RightOption, M::RightCommand }), "0* 1" },
            Case { keys({ M::Function }), "0 1*" }, Case { keys({ M::LeftOption }), "0 1*" },
            Case { keys({ M::RightOption, M::LeftShift }), "0 1*" }, Case { keys({}, 96), "0 1*" } }) {
        rig.store.save(c.dictation, ShortcutName::dictation());
        // Quick fix itself stays on a stored preset so the check mark does not move.
        rig.store.save(keys({ M::LeftShift }), ShortcutName::quickFix());
        EXPECT_EQ(lines(*quickFix).remove('v'), c.lines) << c.dictation.displayString().toStdString();
    }
    auto assistant = row(D::assistant());
    auto conversation = row(D::conversation());
    rig.store.save(keys({ M::Function }), ShortcutName::dictation());
    EXPECT_EQ(lines(*assistant).remove('v'), "0 1*");
    EXPECT_EQ(lines(*conversation).remove('v'), "0 1*");
    rig.store.save(keys({ M::RightOption }), ShortcutName::dictation());
    EXPECT_EQ(lines(*assistant).remove('v'), "0* 1");
    auto dictation = row(D::dictation());
    EXPECT_EQ(lines(*dictation).remove('v'), "0 1");
}

TEST_F(RowTest, ThePairingQuestionInSettings)
{
    auto dictation = row(D::dictation());
    auto assistant = row(D::assistant());
    auto conversation = row(D::conversation());
    dictation->select(D::Preset1); // {Fn}
    EXPECT_TRUE(dictation->showingRecommendedPairingAlert());
    dictation->useRecommended();
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::Function, M::LeftControl }));
    EXPECT_EQ(stored(ShortcutName::openChat()), keys({ M::LeftControl }));
    EXPECT_EQ(assistant->option(), D::Preset1);
    EXPECT_EQ(conversation->option(), D::Preset1);
    // Fn again: the same as the last one seen, no question.
    dictation->select(D::Preset1);
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    // Back to Right Option: asked again; "Not Now" leaves the others alone.
    dictation->select(D::Preset0);
    EXPECT_TRUE(dictation->showingRecommendedPairingAlert());
    dictation->dismissRecommendedPairingAlert();
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::Function, M::LeftControl }));
    dictation->select(D::Preset1);
    dictation->dismissRecommendedPairingAlert();
    dictation->select(D::Preset0);
    dictation->useRecommended();
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::RightOption, M::RightCommand }));
    EXPECT_EQ(stored(ShortcutName::openChat()), keys({ M::RightCommand }));
    // A custom shortcut that is no preset: no question.
    rig.store.save(keys({ M::LeftOption }), ShortcutName::dictation());
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    // Details without a usable name are ignored.
    rig.notifications.post(Notifications::shortcutDidChange);
    rig.notifications.post(Notifications::shortcutDidChange, { { "shortcutName", 3 } });
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
}

TEST_F(RowTest, ThePairingInOnboardingAndWithoutTheFeature)
{
    auto onboarding = row(D::dictation(), false);
    onboarding->select(D::Preset1);
    EXPECT_FALSE(onboarding->showingRecommendedPairingAlert());
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::Function, M::LeftControl }));
    onboarding.reset();

    rig.flags.flags.clear();
    rig.store.resetToDefault(ShortcutName::assistantMode());
    auto settings = row(D::dictation(), true);
    settings->select(D::Preset0);
    EXPECT_FALSE(settings->showingRecommendedPairingAlert());
    settings->useRecommended();
    EXPECT_EQ(stored(ShortcutName::assistantMode()), std::nullopt);
    auto quiet = row(D::dictation(), false);
    quiet->select(D::Preset1);
    EXPECT_EQ(stored(ShortcutName::assistantMode()), std::nullopt);
}

TEST_F(RowTest, ARecordedPresetIsShownAsThePresetAndAsksForThePairing)
{
    auto dictation = row(D::dictation());
    dictation->select(D::SetCustom);
    dictation->recorder()->appeared();
    rig.source.press(controlL);
    rig.source.release(controlL);
    EXPECT_FALSE(dictation->isRecordingCustom());
    EXPECT_EQ(dictation->option(), D::CurrentCustom);
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    dictation->select(D::SetCustom);
    dictation->recorder()->appeared();
    rig.source.press(altR);
    rig.source.release(altR);
    EXPECT_EQ(dictation->option(), D::Preset0);
    EXPECT_TRUE(dictation->showingRecommendedPairingAlert());
}

TEST_F(RowTest, RecordingTheStoredShortcutLeavesRecordingMode)
{
    auto dictation = row(D::dictation());
    QSignalSpy recording(dictation.get(), &ShortcutRowModel::isRecordingCustomChanged);
    dictation->select(D::SetCustom);
    dictation->recorder()->appeared();
    EXPECT_TRUE(dictation->recorder()->isMonitoring());
    rig.source.press(altR);
    rig.source.release(altR);
    EXPECT_FALSE(dictation->isRecordingCustom());
    EXPECT_EQ(recording.count(), 2);
    EXPECT_EQ(dictation->option(), D::Preset0);
}

TEST_F(RowTest, TwoRowsNeverBothRecordAndAClosingPageStrandsNoOne)
{
    auto dictation = row(D::dictation());
    auto assistant = row(D::assistant());
    dictation->select(D::SetCustom);
    dictation->recorder()->appeared();
    assistant->select(D::SetCustom);
    assistant->recorder()->appeared();
    // The first gave way and shows its picker again.
    EXPECT_FALSE(dictation->isRecordingCustom());
    EXPECT_TRUE(assistant->recorder()->isMonitoring());
    // The page of the dictation row closes: the assistant row still records.
    dictation.reset();
    EXPECT_TRUE(assistant->recorder()->recorder().holdsHook());
    EXPECT_TRUE(rig.source.grabs().wholeKeyboard);
    rig.source.press(controlL);
    rig.source.release(controlL);
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::LeftControl }));
    EXPECT_FALSE(rig.source.grabs().wholeKeyboard);
}

} // namespace

namespace {

TEST_F(RowTest, TheRowViewGoesFromPickerToRecorderAndBack)
{
    auto dictation = std::make_unique<ShortcutRowModel>(D::dictation(), rig.views.services());
    ViewSnapshot view(ViewSnapshot::Options { QSize(560, 300) });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("ShortcutRowStage"),
        { { "model", QVariant::fromValue(dictation.get()) }, { "title", "Dictation" }, { "subtitle", "" } }))
        << view.problemText().toStdString();
    ASSERT_TRUE(view.click("pickerControl"));
    view.advance(300);
    EXPECT_TRUE(dictation->showingShortcutPicker());
    ASSERT_TRUE(view.click("customize"));
    view.advance(300);
    EXPECT_FALSE(dictation->showingShortcutPicker());
    ASSERT_TRUE(dictation->isRecordingCustom());
    EXPECT_TRUE(dictation->recorder()->isMonitoring()); // the recorder view started it on appearing
    EXPECT_TRUE(view.item("rowRecorder") && view.item("rowRecorder")->isVisible());
    rig.source.press(altR);
    rig.source.release(altR);
    view.advance(300);
    EXPECT_FALSE(dictation->isRecordingCustom());
    EXPECT_TRUE(view.item("pickerControl")->isVisible());
    // A press outside closes the picker.
    ASSERT_TRUE(view.click("pickerControl"));
    view.advance(300);
    EXPECT_TRUE(dictation->showingShortcutPicker());
    view.click(QPointF(20, 280));
    view.advance(300);
    EXPECT_FALSE(dictation->showingShortcutPicker());
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

// Without a pointer: Tab reaches the control, Space opens the picker on the checked line,
// Down and Space choose another, and the keyboard is back on the control; Customize... by
// Return starts the recorder.
TEST_F(RowTest, ThePickerIsWorkedByKeysAlone)
{
    auto dictation = std::make_unique<ShortcutRowModel>(D::dictation(), rig.views.services());
    ViewSnapshot view(ViewSnapshot::Options { QSize(560, 300) });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("ShortcutRowStage"),
        { { "model", QVariant::fromValue(dictation.get()) }, { "title", "Dictation" }, { "subtitle", "" } }))
        << view.problemText().toStdString();
    view.window()->requestActivate();
    auto press = [&](Qt::Key key) {
        QTest::keyClick(view.window(), key);
        view.advance(300);
    };
    QQuickItem *control = view.item("pickerControl");
    for (int i = 0; i < 5 && !control->hasActiveFocus(); ++i)
        press(Qt::Key_Tab);
    ASSERT_TRUE(control->hasActiveFocus());
    if (const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR"); !folder.isEmpty())
        view.grab().save(folder + QStringLiteral("/ShortcutRow-focused.png"));
    press(Qt::Key_Space);
    if (const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR"); !folder.isEmpty())
        view.grab().save(folder + QStringLiteral("/ShortcutRow-picker.png"));
    ASSERT_TRUE(dictation->showingShortcutPicker());
    QQuickItem *focused = view.window()->activeFocusItem();
    ASSERT_TRUE(focused);
    EXPECT_TRUE(focused->objectName().startsWith(QStringLiteral("pickerLine_"))) << focused->objectName().toStdString();
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_FALSE(dictation->showingShortcutPicker());
    // A new dictation key offers the related shortcuts first; Escape declines.
    if (dictation->showingRecommendedPairingAlert())
        press(Qt::Key_Escape);
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    EXPECT_TRUE(control->hasActiveFocus());
    EXPECT_NE(stored(ShortcutName::dictation()), std::nullopt);

    press(Qt::Key_Return);
    ASSERT_TRUE(dictation->showingShortcutPicker());
    for (int i = 0; i < 6 && !view.item("customize")->hasActiveFocus(); ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_TRUE(dictation->isRecordingCustom());
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

} // namespace
