#include "snapshots/LanguageRig.h"
#include "snapshots/LearnRig.h"
#include "snapshots/MicrophoneRig.h"
#include "snapshots/PermissionsRig.h"
#include "snapshots/ShortcutSectionRig.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QCoreApplication>

namespace lirwen::test {

namespace {

using Status = AudioAuthorizationStatus;

const QString onboardingModule = QStringLiteral("Lirwen.Onboarding");
// The onboarding window's content below its header.
constexpr QSize stepSize(1000, 720);

SnapshotCase permissionsCase(const char *name, Status microphone, bool trusted,
    const QString &step = PermissionsSetupViewModel::permissionsStep, std::function<void(PermissionsRig &)> then = {})
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new PermissionsRig(context.owner);
                rig->microphone.status = microphone;
                rig->accessibility.setTrusted(trusted);
                PermissionsSetupViewModel &model = rig->make(step);
                if (then)
                    then(*rig);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } };
            } };
}

void clickAccessibility(PermissionsRig &rig)
{
    rig.model->accessibilityRow()->click();
    QCoreApplication::processEvents();
}

using Device = AudioDeviceList::Device;

const QList<Device> sheetDevices { { 1, QStringLiteral("MacBook Pro Microphone"), QStringLiteral("mb") },
    { 2, QStringLiteral("USB Audio Device"), QStringLiteral("usb") },
    { 3, QStringLiteral("Jo's AirPods Pro"), QStringLiteral("bluez") } };

// rms < 0: nothing plays.
SnapshotCase microphoneCase(const char *name, QList<Device> devices, std::function<void(MicrophoneRig &)> then)
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new MicrophoneRig(devices, context.owner);
                MicrophoneSetupViewModel &model = rig->make();
                then(*rig);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } };
            } };
}

std::function<void(MicrophoneRig &)> showing(float rms)
{
    return [rms](MicrophoneRig &rig) { rig.showRMS(rms); };
}

SnapshotCase languageCase(const char *name, const char *locale, std::function<void(LanguageSettingsViewModel &)> then)
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new LanguageRig(QString::fromLatin1(locale), context.owner);
                LanguageSettingsViewModel &model = rig->make();
                then(model);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } };
            } };
}

// X keycode of Right Alt on the fake key source.
constexpr int altR = 108;

SnapshotCase shortcutCase(const char *name, std::function<void(ShortcutSectionRig &)> then)
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new ShortcutSectionRig(context.owner);
                rig->step->appeared();
                then(*rig);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(rig->step) },
                    { QStringLiteral("sectionModel"), QVariant::fromValue(rig->section) } };
            } };
}

SnapshotCase learnCase(const char *name, const QString &step, std::function<void(LearnRig &)> then)
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new LearnRig(context.owner);
                LearnViewModel &model = rig->make(step);
                then(*rig);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } };
            } };
}

} // namespace

void registerOnboardingCases(SnapshotCatalog &catalog)
{
    catalog.add({ QStringLiteral("onboarding.permissions"), onboardingModule, QStringLiteral("PermissionsSetupView"),
        stepSize, { Appearance::Light },
        { permissionsCase("neither", Status::NotDetermined, false),
            permissionsCase("microphoneDenied", Status::Denied, false),
            permissionsCase("microphoneGranted", Status::Authorized, false),
            permissionsCase("awaitingReturn", Status::Authorized, false, PermissionsSetupViewModel::permissionsStep,
                clickAccessibility),
            permissionsCase("needsSettings", Status::Authorized, false, PermissionsSetupViewModel::permissionsStep,
                [](PermissionsRig &rig) {
                    clickAccessibility(rig);
                    rig.clock.advance(PermissionStepRowModel::accessibilityRecheckDelay);
                }),
            // A desktop with no accessibility page the program can open: the hint, no button.
            permissionsCase("needsSettingsNoPage", Status::Authorized, false,
                PermissionsSetupViewModel::permissionsStep,
                [](PermissionsRig &rig) {
                    rig.settings.opens = false;
                    clickAccessibility(rig);
                    rig.clock.advance(PermissionStepRowModel::accessibilityRecheckDelay);
                }),
            permissionsCase("accessibilityOnly", Status::NotDetermined, true),
            permissionsCase("bothGranted", Status::Authorized, true),
            permissionsCase("privacy", Status::Authorized, true, PermissionsSetupViewModel::privacyStep) } });
    catalog.add({ QStringLiteral("onboarding.microphone"), onboardingModule, QStringLiteral("MicrophoneSetupView"),
        stepSize, { Appearance::Light },
        { microphoneCase("silent", sheetDevices, [](MicrophoneRig &) {}),
            microphoneCase("half", sheetDevices, showing(0.0316228f)),
            microphoneCase("full", sheetDevices, showing(1.0f)),
            microphoneCase("denied", sheetDevices,
                [](MicrophoneRig &rig) {
                    rig.access.status = AudioAuthorizationStatus::Denied;
                    runTask(rig.model->monitor().startMonitoring());
                }),
            microphoneCase("sheet", sheetDevices,
                [](MicrophoneRig &rig) {
                    rig.model->choose(1);
                    rig.model->openPicker();
                }),
            microphoneCase("sheetEmpty", {}, [](MicrophoneRig &rig) { rig.model->openPicker(); }) } });
    catalog.add({ QStringLiteral("onboarding.languages"), onboardingModule, QStringLiteral("LanguageSettingsView"),
        stepSize, { Appearance::Light },
        { languageCase(
              "english", "en_US", [](LanguageSettingsViewModel &model) { model.toggle(QStringLiteral("fr")); }),
            languageCase("german", "de_DE", [](LanguageSettingsViewModel &) {}),
            languageCase("noMatches", "en_US",
                [](LanguageSettingsViewModel &model) { model.setSearchText(QStringLiteral("klingon")); }),
            languageCase("noneTicked", "en_US",
                [](LanguageSettingsViewModel &model) { model.toggle(QStringLiteral("en")); }) } });
    const QList<SnapshotCase> shortcutCases { shortcutCase("dark", [](ShortcutSectionRig &) {}),
        shortcutCase("lit", [](ShortcutSectionRig &rig) { rig.source.press(altR); }),
        shortcutCase("modal", [](ShortcutSectionRig &rig) { rig.step->changeShortcutTapped(); }),
        // Right Alt is AltGr on the layout and still the stored shortcut: the line under the advice.
        shortcutCase("altGr", [](ShortcutSectionRig &rig) {
            rig.store.save({ std::nullopt, { ModifierKey::RightOption } }, ShortcutName::dictation());
            rig.layout.altGr = true;
            rig.notifications.post(Notifications::keyboardLayoutDidChange);
        }) };
    catalog.add({ QStringLiteral("onboarding.shortcut"), QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("ShortcutStepStage"), stepSize, { Appearance::Light }, shortcutCases });
    catalog.add({ QStringLiteral("onboarding.learn"), onboardingModule, QStringLiteral("LearnView"), stepSize,
        { Appearance::Light },
        { learnCase("message", LearnViewModel::learnMessage, [](LearnRig &) {}),
            learnCase("messageFocused", LearnViewModel::learnMessage,
                [](LearnRig &rig) { rig.model->setFocusedField(LearnViewModel::learnMessage); }),
            learnCase("messageTried", LearnViewModel::learnMessage,
                [](LearnRig &rig) {
                    rig.model->appeared();
                    rig.model->setMessageText(QStringLiteral("Yes, it works great."));
                    rig.addDictation();
                }),
            learnCase("composeFiveLines", LearnViewModel::learnMessage,
                [](LearnRig &rig) {
                    rig.model->setMessageText(QStringLiteral("One\nTwo\nThree\nFour\nFive\nSix\nSeven"));
                }),
            learnCase("email", LearnViewModel::learnEmail, [](LearnRig &) {}),
            learnCase("emailDictated", LearnViewModel::learnEmail,
                [](LearnRig &rig) {
                    rig.model->appeared();
                    rig.model->setEmailBodyText(QStringLiteral(
                        "Hi Sam,\n\nCan we meet tomorrow at 10 am to discuss the new project?\n\nBest,\nJo"));
                    rig.addDictation();
                }),
            learnCase("list", LearnViewModel::learnList, [](LearnRig &) {}) } });
    catalog.add({ QStringLiteral("onboarding.shortcutNarrow"), QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("ShortcutStepStage"), QSize(800, 640), { Appearance::Light }, { shortcutCases.first() } });
}

} // namespace lirwen::test
