#include "shortcuts/ShortcutRecorderViewModel.h"
#include "shortcuts/ShortcutRowModel.h"
#include "shortcuts/ShortcutViewModel.h"
#include "snapshots/ShortcutViewRig.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QVariantList>

namespace lirwen::test {

namespace {

using M = ModifierKey;

// X keycodes of the fake key source.
constexpr int altR = 108, controlL = 37, keyA = 38;

Shortcut keys(ModifierSet modifiers, std::optional<qint64> key = std::nullopt)
{
    return { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(modifiers) };
}

// The gallery's caps: every modifier, then A, Return, Esc, F5, Backspace, Delete, Home and Page Up.
QVariantList galleryCaps(ShortcutViewRig &rig)
{
    QVariantList caps;
    for (const ModifierKey modifier : ModifierKeys::allCases())
        caps << rig.views.modifierCap(rawValue(modifier));
    for (const int code : { 0, 36, 53, 96, 51, 117, 115, 116 })
        caps << rig.views.keyCap(code);
    return caps;
}

// held: the onboarding test's caps, lit while their keys are held.
SnapshotCase shortcutViewCase(const char *name, Shortcut shortcut, std::optional<ModifierSet> held = std::nullopt)
{
    return { QString::fromLatin1(name), [shortcut, held](SnapshotCaseContext &context) {
                auto *rig = new ShortcutViewRig(context.owner);
                auto *model = new ShortcutViewModel(shortcut, rig->layout, rig);
                if (held) {
                    model->setInteractive(true);
                    model->setPressed(*held, {});
                }
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(model) } };
            } };
}

SnapshotCase recorderCase(const char *name, ShortcutName shortcutName,
    std::function<void(ShortcutViewRig &, ShortcutRecorderViewModel &)> then)
{
    return { QString::fromLatin1(name), [shortcutName, then](SnapshotCaseContext &context) {
                auto *rig = new ShortcutViewRig(context.owner);
                auto *model
                    = new ShortcutRecorderViewModel(shortcutName, rig->monitor, rig->store, rig->layout, false, rig);
                then(*rig, *model);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(model) } };
            } };
}

SnapshotCase rowCase(const char *name, ShortcutRowDomain domain, std::function<void(ShortcutViewRig &)> before,
    std::function<void(ShortcutRowModel &)> then = {})
{
    return { QString::fromLatin1(name), [domain, before, then](SnapshotCaseContext &context) {
                auto *rig = new ShortcutViewRig(context.owner);
                if (before)
                    before(*rig);
                auto *model = new ShortcutRowModel(domain, rig->views.services(), rig);
                model->appeared();
                if (then)
                    then(*model);
                // The titles the settings pages give the rows.
                const QHash<QString, QString> titles { { QStringLiteral("dictation"), QStringLiteral("Dictation") },
                    { QStringLiteral("assistantMode"), QStringLiteral("Assistant mode") },
                    { QStringLiteral("openChat"), QStringLiteral("Open chat") },
                    { QStringLiteral("quickFix"), QStringLiteral("Shortcut") } };
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(model) },
                    { QStringLiteral("title"), titles.value(domain.shortcutName.rawValue) },
                    { QStringLiteral("subtitle"), QStringLiteral("Hold to use, double tap to keep it on") } };
            } };
}

} // namespace

void registerShortcutsCases(SnapshotCatalog &catalog)
{
    catalog.add({ QStringLiteral("shortcuts.caps"), QStringLiteral("Lirwen.Snapshots"), QStringLiteral("KeyCapGallery"),
        QSize(1180, 460), { Appearance::Light, Appearance::Dark },
        { { QStringLiteral("all"), [](SnapshotCaseContext &context) {
               auto *rig = new ShortcutViewRig(context.owner);
               return QVariantMap { { QStringLiteral("caps"), galleryCaps(*rig) } };
           } } } });
    catalog.add({ QStringLiteral("shortcuts.view"), QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("ShortcutViewStage"), QSize(520, 160), { Appearance::Light },
        { shortcutViewCase("rightOption", keys({ M::RightOption })),
            shortcutViewCase("commandShiftK", keys({ M::LeftShift, M::LeftCommand }, 40)),
            shortcutViewCase("fnControl", keys({ M::Function, M::LeftControl })),
            shortcutViewCase("keyOnly", keys({}, 96)), shortcutViewCase("empty", keys({})),
            shortcutViewCase(
                "heldKeys", keys({ M::RightOption, M::RightCommand }), ModifierSet { M::RightOption }) } });
    catalog.add({ QStringLiteral("shortcuts.recorder"), QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("ShortcutRecorderStage"), QSize(480, 110), { Appearance::Light, Appearance::Dark },
        { recorderCase("rest", ShortcutName::dictation(), [](auto &, auto &) {}),
            recorderCase("restWithReset", ShortcutName::dictation(),
                [](ShortcutViewRig &rig, auto &model) {
                    rig.store.save(keys({ M::LeftControl }, 40), ShortcutName::dictation());
                    model.recorder().setStoredShortcut(rig.store.load(ShortcutName::dictation()));
                }),
            recorderCase("noShortcut", ShortcutName::showLastQuickFix(), [](auto &, auto &) {}),
            recorderCase(
                "recordingEmpty", ShortcutName::dictation(), [](auto &, auto &model) { model.beginRecording(); }),
            recorderCase("recordingKeys", ShortcutName::dictation(),
                [](ShortcutViewRig &rig, auto &model) {
                    model.beginRecording();
                    rig.source.press(controlL);
                    rig.source.press(altR);
                }),
            recorderCase("recordingMessage", ShortcutName::dictation(), [](ShortcutViewRig &rig, auto &model) {
                model.beginRecording();
                rig.source.press(keyA);
            }) } });
    catalog.add({ QStringLiteral("shortcuts.rows"), QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("ShortcutRowsStage"), QSize(560, 260), { Appearance::Light },
        { { QStringLiteral("defaults"), [](SnapshotCaseContext &context) {
               auto *rig = new ShortcutViewRig(context.owner);
               return QVariantMap { { QStringLiteral("views"), QVariant::fromValue(&rig->views) } };
           } } } });
    const auto customDictation = [](ShortcutViewRig &rig) {
        rig.store.save(keys({ M::RightOption, M::LeftShift }), ShortcutName::dictation());
    };
    const auto openPicker = [](ShortcutRowModel &model) { model.setShowingShortcutPicker(true); };
    catalog.add({ QStringLiteral("shortcuts.row"), QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("ShortcutRowStage"), QSize(560, 300), { Appearance::Light },
        { rowCase("dictation", ShortcutRowDomain::dictation(), {}),
            rowCase("dictationPicker", ShortcutRowDomain::dictation(), {}, openPicker),
            rowCase("dictationCustom", ShortcutRowDomain::dictation(), customDictation),
            rowCase("dictationCustomPicker", ShortcutRowDomain::dictation(), customDictation, openPicker),
            rowCase("dictationRecording", ShortcutRowDomain::dictation(), {},
                [](ShortcutRowModel &model) { model.select(ShortcutRowDomain::SetCustom); }),
            // Open chat off the recommendation: the preset's offer has something to change.
            rowCase(
                "pairingAlert", ShortcutRowDomain::dictation(),
                [customDictation](ShortcutViewRig &rig) {
                    customDictation(rig);
                    rig.store.save(keys({ M::LeftControl }, 40), ShortcutName::openChat());
                },
                [](ShortcutRowModel &model) { model.select(ShortcutRowDomain::Preset0); }),
            // Fn stored earlier: shown, with the line that this keyboard does not send it.
            rowCase("dictationFn", ShortcutRowDomain::dictation(),
                [](ShortcutViewRig &rig) { rig.store.save(keys({ M::Function }), ShortcutName::dictation()); }),
            rowCase(
                "dictationFnPicker", ShortcutRowDomain::dictation(),
                [](ShortcutViewRig &rig) { rig.store.save(keys({ M::Function }), ShortcutName::dictation()); },
                openPicker),
            // Right Alt is AltGr: Right Ctrl by default, the line for a stored Right Alt.
            rowCase("dictationAltGrDefault", ShortcutRowDomain::dictation(),
                [](ShortcutViewRig &rig) { rig.layout.altGr = true; }),
            rowCase("dictationAltGr", ShortcutRowDomain::dictation(),
                [](ShortcutViewRig &rig) {
                    rig.layout.altGr = true;
                    rig.store.save(keys({ M::RightOption }), ShortcutName::dictation());
                }),
            rowCase("assistant", ShortcutRowDomain::assistant(), {}),
            rowCase("assistantPicker", ShortcutRowDomain::assistant(), {}, openPicker),
            rowCase("conversation", ShortcutRowDomain::conversation(), {}),
            rowCase("conversationPicker", ShortcutRowDomain::conversation(), {}, openPicker),
            rowCase("quickFix", ShortcutRowDomain::quickFix(), {}),
            rowCase("quickFixPicker", ShortcutRowDomain::quickFix(), {}, openPicker) } });
}

} // namespace lirwen::test
