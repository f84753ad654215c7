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
        QString lines, notice;
    };
    // The Fn preset is not offered: Fn never reaches the program. A stored Fn shortcut loads
    // as it is, shows as the custom one with a note, and stays stored.
    const QString noFn = QStringLiteral("This keyboard does not send Fn: choose another shortcut.");
    for (const Case &c : { Case { keys({ M::RightOption }), D::Preset0, "0v", "" },
             Case { keys({ M::Function }), D::CurrentCustom, "0 2v", noFn },
             Case { keys({ M::RightOption, M::LeftShift }), D::CurrentCustom, "0 2v", "" },
             Case { keys({ M::RightOption }, 40), D::CurrentCustom, "0 2v", "" },
             Case { keys({ M::LeftControl }, 52), D::CurrentCustom, "0 2v",
                 "This keyboard does not send Key 52: choose another shortcut." } }) {
        rig.store.save(c.stored, ShortcutName::dictation());
        const auto before = rig.defaults.dataValue(ShortcutName::dictation().storageKey());
        auto dictation = row(D::dictation());
        EXPECT_EQ(dictation->option(), c.option) << c.lines.toStdString();
        EXPECT_EQ(dictation->hasCustomShortcut(), c.option == D::CurrentCustom);
        EXPECT_EQ(lines(*dictation), c.lines);
        EXPECT_EQ(dictation->selectionShortcut()->displayedShortcut(), c.stored);
        EXPECT_EQ(dictation->notice(), c.notice);
        EXPECT_EQ(rig.defaults.dataValue(ShortcutName::dictation().storageKey()), before);
    }
    // Replaced like any other: the note goes.
    rig.store.save(keys({ M::Function }), ShortcutName::dictation());
    auto dictation = row(D::dictation());
    QSignalSpy notice(dictation.get(), &ShortcutRowModel::noticeChanged);
    dictation->select(D::Preset0);
    EXPECT_EQ(dictation->notice(), QString());
    EXPECT_EQ(notice.count(), 1);
}

TEST_F(RowTest, ChoosingAnOption)
{
    auto assistant = row(D::assistant());
    assistant->setShowingShortcutPicker(true);
    // A preset another name uses already is stored all the same.
    rig.store.save(keys({ M::RightOption, M::RightCommand }), ShortcutName::dictation());
    assistant->select(D::Preset0);
    EXPECT_FALSE(assistant->showingShortcutPicker());
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::RightOption, M::RightCommand }));
    EXPECT_EQ(assistant->option(), D::Preset0);
    // The Fn preset is not offered: choosing it anyway writes nothing.
    assistant->select(D::Preset1);
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::RightOption, M::RightCommand }));
    EXPECT_EQ(assistant->option(), D::Preset0);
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
    EXPECT_EQ(lines(*assistant).remove('v'), "0"); // its recommended Fn preset is not offered
    EXPECT_EQ(lines(*conversation).remove('v'), "0 1*");
    rig.store.save(keys({ M::RightOption }), ShortcutName::dictation());
    EXPECT_EQ(lines(*assistant).remove('v'), "0*");
    auto dictation = row(D::dictation());
    EXPECT_EQ(lines(*dictation).remove('v'), "0");
}

TEST_F(RowTest, ThePairingQuestionInSettings)
{
    auto dictation = row(D::dictation());
    auto assistant = row(D::assistant());
    auto conversation = row(D::conversation());
    // Fn is no preset here, but a stored Fn shortcut (recorded elsewhere) pairs as before.
    const Shortcut fn = keys({ M::Function });
    rig.store.save(fn, ShortcutName::dictation());
    EXPECT_TRUE(dictation->showingRecommendedPairingAlert());
    dictation->useRecommended();
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::Function, M::LeftControl }));
    EXPECT_EQ(stored(ShortcutName::openChat()), keys({ M::LeftControl }));
    EXPECT_EQ(assistant->option(), D::CurrentCustom);
    EXPECT_EQ(conversation->option(), D::Preset1);
    // Fn again: the same as the last one seen, no question.
    rig.store.save(fn, ShortcutName::dictation());
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    // Back to Right Alt: asked again; "Not Now" leaves the others alone.
    dictation->select(D::Preset0);
    EXPECT_TRUE(dictation->showingRecommendedPairingAlert());
    dictation->dismissRecommendedPairingAlert();
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::Function, M::LeftControl }));
    rig.store.save(fn, ShortcutName::dictation());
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

// Away from Right Alt and back with the related shortcuts still on their recommendation: no
// question, since "Use recommended" would change nothing; once they are off it, it is asked
// and the answer stores them.
TEST_F(RowTest, ThePairingQuestionComesOnlyWhenTheRelatedShortcutsAreOffTheRecommendation)
{
    auto dictation = row(D::dictation());
    rig.store.save(keys({ M::RightShift }), ShortcutName::dictation());
    dictation->select(D::Preset0);
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());

    rig.store.save(keys({ M::LeftControl, M::LeftOption }), ShortcutName::assistantMode());
    rig.store.save(keys({ M::RightShift }), ShortcutName::dictation());
    dictation->select(D::Preset0);
    ASSERT_TRUE(dictation->showingRecommendedPairingAlert());
    dictation->useRecommended();
    EXPECT_EQ(stored(ShortcutName::assistantMode()), keys({ M::RightOption, M::RightCommand }));
    EXPECT_EQ(stored(ShortcutName::openChat()), keys({ M::RightCommand }));
}

// A question still open when the key moves on to one that pairs with nothing is withdrawn,
// and one that is back on the same key is asked again only by a new change.
TEST_F(RowTest, AnOpenPairingQuestionGoesWhenALaterChangeMakesItMoot)
{
    auto dictation = row(D::dictation());
    rig.store.save(keys({ M::LeftControl }), ShortcutName::openChat());
    rig.store.save(keys({ M::RightShift }), ShortcutName::dictation());
    dictation->select(D::Preset0);
    ASSERT_TRUE(dictation->showingRecommendedPairingAlert());
    rig.store.save(keys({ M::RightShift }), ShortcutName::dictation());
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    dictation->select(D::Preset0);
    ASSERT_TRUE(dictation->showingRecommendedPairingAlert());
    dictation->useRecommended();
    EXPECT_EQ(stored(ShortcutName::openChat()), keys({ M::RightCommand }));
}

TEST_F(RowTest, ThePairingInOnboardingAndWithoutTheFeature)
{
    auto onboarding = row(D::dictation(), false);
    rig.store.save(keys({ M::Function }), ShortcutName::dictation());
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
    rig.store.save(keys({ M::Function }), ShortcutName::dictation());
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
    // The assistant's shortcut off its recommendation, so storing it would change something.
    rig.store.save(keys({ M::LeftControl, M::LeftOption }), ShortcutName::assistantMode());
    dictation->select(D::SetCustom);
    dictation->recorder()->appeared();
    rig.source.press(altR);
    rig.source.release(altR);
    EXPECT_EQ(dictation->option(), D::Preset0);
    EXPECT_TRUE(dictation->showingRecommendedPairingAlert());
}

TEST_F(RowTest, WhereRightAltIsAltGrTheDefaultIsRightCtrlAndAStoredRightAltGetsALine)
{
    auto dictation = row(D::dictation());
    auto quickFix = row(D::quickFix());
    QSignalSpy changed(&rig.notifications, &NotificationCenter::posted);
    rig.layout.altGr = true;
    rig.notifications.post(Notifications::keyboardLayoutDidChange);
    // Nothing stored: the default moved, and everyone who follows the dictation shortcut is told.
    EXPECT_EQ(dictation->selectionShortcut()->displayedShortcut(), keys({ M::RightControl }));
    EXPECT_EQ(dictation->notice(), QString());
    EXPECT_EQ(quickFix->selectionShortcut()->displayedShortcut(), keys({ M::RightShift }));
    ASSERT_EQ(changed.count(), 2); // posted inside the layout change's delivery, so seen first
    EXPECT_EQ(changed.at(0).at(0), Notifications::shortcutDidChange);
    EXPECT_EQ(changed.at(0).at(1).toMap().value("shortcutName"), "dictation");
    EXPECT_FALSE(rig.defaults.contains(ShortcutName::dictation().storageKey())); // nothing written
    // Back to Right Alt by the layout alone: no choice of the user's, so no pairing question,
    // and in onboarding nothing stored for the related shortcuts.
    auto onboarding = row(D::dictation(), false);
    rig.layout.altGr = false;
    rig.notifications.post(Notifications::keyboardLayoutDidChange);
    EXPECT_EQ(dictation->selectionShortcut()->displayedShortcut(), keys({ M::RightOption }));
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    EXPECT_FALSE(rig.defaults.contains(ShortcutName::assistantMode().storageKey()));
    rig.layout.altGr = true;
    rig.notifications.post(Notifications::keyboardLayoutDidChange);
    changed.clear();

    const QString line = QStringLiteral(
        "Right Alt is AltGr on this keyboard layout and types characters: choose another shortcut here.");
    dictation->select(D::Preset0);
    EXPECT_EQ(dictation->notice(), line);
    rig.store.save(keys({ M::RightOption, M::LeftShift }), ShortcutName::dictation());
    dictation->reloadSelection();
    EXPECT_EQ(dictation->notice(), line);
    // Back to a layout without AltGr: the line goes; a stored shortcut posts no change.
    changed.clear();
    rig.layout.altGr = false;
    rig.notifications.post(Notifications::keyboardLayoutDidChange);
    EXPECT_EQ(dictation->notice(), QString());
    EXPECT_EQ(changed.count(), 1);
    // The other rows never carry the line.
    rig.layout.altGr = true;
    EXPECT_EQ(row(D::assistant())->notice(), QString());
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
    // The open-chat row: two presets to move between (the dictation row keeps one on Linux).
    auto row = std::make_unique<ShortcutRowModel>(D::conversation(), rig.views.services());
    ViewSnapshot view(ViewSnapshot::Options { QSize(560, 300) });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("ShortcutRowStage"),
        { { "model", QVariant::fromValue(row.get()) }, { "title", "Open chat" }, { "subtitle", "" } }))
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
    ASSERT_TRUE(row->showingShortcutPicker());
    QQuickItem *focused = view.window()->activeFocusItem();
    ASSERT_TRUE(focused);
    EXPECT_TRUE(focused->objectName().startsWith(QStringLiteral("pickerLine_"))) << focused->objectName().toStdString();
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_FALSE(row->showingShortcutPicker());
    // A key that pairs with others would offer them first; Escape declines.
    if (row->showingRecommendedPairingAlert())
        press(Qt::Key_Escape);
    EXPECT_FALSE(row->showingRecommendedPairingAlert());
    EXPECT_TRUE(control->hasActiveFocus());
    EXPECT_NE(stored(ShortcutName::openChat()), std::nullopt);

    press(Qt::Key_Return);
    ASSERT_TRUE(row->showingShortcutPicker());
    for (int i = 0; i < 6 && !view.item("customize")->hasActiveFocus(); ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_TRUE(row->isRecordingCustom());
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

} // namespace

namespace {

// The offer of the related shortcuts, brought up by a click in the picker, holds the keyboard:
// Escape is "Not Now" and gives the keyboard back to the row; Return answers with the button
// Tab reached, else "Use recommended".
TEST_F(RowTest, TheRelatedShortcutsOfferHoldsTheKeyboard)
{
    auto dictation = std::make_unique<ShortcutRowModel>(D::dictation(), rig.views.services());
    ViewSnapshot view(ViewSnapshot::Options { QSize(560, 400) });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("ShortcutRowStage"),
        { { "model", QVariant::fromValue(dictation.get()) }, { "title", "Dictation" }, { "subtitle", "" } }))
        << view.problemText().toStdString();
    view.window()->requestActivate();
    const Shortcut offRecommendation = keys({ M::LeftControl });
    auto awayAndBack = [&] {
        rig.store.save(offRecommendation, ShortcutName::openChat());
        rig.store.save(keys({ M::RightControl }), ShortcutName::dictation());
        ASSERT_FALSE(dictation->showingRecommendedPairingAlert());
        ASSERT_TRUE(view.click("pickerControl"));
        view.advance(300);
        ASSERT_TRUE(view.click("pickerLine_rightOption"));
        view.advance(300);
        ASSERT_TRUE(dictation->showingRecommendedPairingAlert());
        QQuickItem *focus = view.window()->activeFocusItem();
        bool inAlert = false;
        for (QQuickItem *i = focus; i; i = i->parentItem())
            inAlert = inAlert || i->objectName() == QStringLiteral("pairingAlertContent");
        EXPECT_TRUE(inAlert) << "the keyboard is on " << (focus ? focus->objectName().toStdString() : "nothing");
    };

    awayAndBack();
    QTest::keyClick(view.window(), Qt::Key_Escape);
    view.advance(300);
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    EXPECT_EQ(stored(ShortcutName::openChat()), offRecommendation);
    EXPECT_TRUE(view.item("pickerControl")->hasActiveFocus());

    // Return on "Not Now", reached by Tab, is "Not Now".
    awayAndBack();
    for (int i = 0; i < 3 && !view.item("notNow")->hasActiveFocus(); ++i) {
        QTest::keyClick(view.window(), Qt::Key_Tab);
        view.advance(100);
    }
    ASSERT_TRUE(view.item("notNow")->hasActiveFocus());
    QTest::keyClick(view.window(), Qt::Key_Return);
    view.advance(300);
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    EXPECT_EQ(stored(ShortcutName::openChat()), offRecommendation);

    awayAndBack();
    QTest::keyClick(view.window(), Qt::Key_Return);
    view.advance(300);
    EXPECT_FALSE(dictation->showingRecommendedPairingAlert());
    EXPECT_EQ(stored(ShortcutName::openChat()), keys({ M::RightCommand }));
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

} // namespace
