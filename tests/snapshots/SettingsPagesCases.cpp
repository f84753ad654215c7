#include "app/AppInfo.h"
#include "app/PermissionChecker.h"
#include "app/ShowInDockManager.h"
#include "app/ShowInMenuBarManager.h"
#include "app/SpeechLanguageSettings.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/SystemVolumeDucker.h"
#include "backend/APIHTTPClient.h"
#include "insertion/QuickFixPreferences.h"
#include "platform/Env.h"
#include "platform/IcuLocaleServices.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/ConnectorsSettingsViewModel.h"
#include "settings/DictationSettingsViewModel.h"
#include "settings/LanguagePickerModel.h"
#include "settings/MicrophonePickerModel.h"
#include "settings/QuickFixSettingsViewModel.h"
#include "settings/SystemSettingsViewModel.h"
#include "settings/WebsiteDetectionModel.h"
#include "snapshots/ShortcutViewRig.h"
#include "support/FakeAccessibilityTrust.h"
#include "support/FakeActivationPolicy.h"
#include "support/FakeAudioDeviceList.h"
#include "support/FakeBackend.h"
#include "support/FakeLoginItem.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakeSettingsOpener.h"
#include "support/FakeSoftwareUpdateChecking.h"
#include "support/FakeTokenProvider.h"
#include "support/RecordingUrlOpener.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace lirwen::test {

namespace {

// The Dictation page's collaborators on fakes: in-memory settings, a device list and the
// system's locale data.
class DictationPageRig : public QObject {
public:
    DictationPageRig(QObject *parent, const QList<AudioDeviceList::Device> &devices)
        : QObject(parent)
    {
        list.reset(devices, devices.isEmpty() ? std::nullopt : std::optional(devices.first()));
        manager = std::make_unique<AudioInputDeviceManager>(list, center, defaults);
        model = new DictationSettingsViewModel(defaults, this);
        microphones = new MicrophonePickerModel(*manager, this);
    }
    ~DictationPageRig() override
    {
        while (!children().isEmpty())
            delete children().first();
    }

    UserDefaults defaults;
    NotificationCenter center;
    FakeAudioDeviceList list { center };
    std::unique_ptr<AudioInputDeviceManager> manager;
    SpeechLanguageSettings languageSettings { IcuLocaleServices::shared() };
    DictationSettingsViewModel *model = nullptr;
    MicrophonePickerModel *microphones = nullptr;
};

const QList<AudioDeviceList::Device> someMicrophones {
    { 1, QStringLiteral("MacBook Pro Microphone"), QStringLiteral("builtin") },
    { 2, QStringLiteral("Studio USB Microphone"), QStringLiteral("usb") },
    { 3, QStringLiteral("AirPods Pro"), QStringLiteral("pods") },
};

SnapshotCase dictationCase(const char *name, std::function<void(DictationPageRig &)> setUp,
    QList<AudioDeviceList::Device> devices = someMicrophones, QString picker = {}, QString search = {})
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new DictationPageRig(context.owner, devices);
                if (setUp)
                    setUp(*rig);
                auto *languages
                    = new LanguagePickerModel(rig->defaults, rig->languageSettings, IcuLocaleServices::shared(), rig);
                languages->setSearchText(search);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(rig->model) },
                    { QStringLiteral("microphones"), QVariant::fromValue(rig->microphones) },
                    { QStringLiteral("languages"), QVariant::fromValue(languages) },
                    { QStringLiteral("openedPicker"), picker } };
            } };
}

SnapshotCase quickFixCase(const char *name, std::optional<QString> prompt)
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new ShortcutViewRig(context.owner);
                if (prompt)
                    QuickFixPreferences::setPrompt(*prompt, rig->defaults);
                auto *model = new QuickFixSettingsViewModel(rig->defaults, rig);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(model) },
                    { QStringLiteral("views"), QVariant::fromValue(&rig->views) } };
            } };
}

// A fake backend whose answers never come, so the page stays in the state the case starts.
class ConnectorsRig : public QObject {
public:
    explicit ConnectorsRig(QObject *parent)
        : QObject(parent)
    {
        backend.setReply(QStringLiteral("/connectors/status"), FakeReply::stall());
        backend.setReply(QStringLiteral("/connectors/link"), FakeReply::stall());
        model = new ConnectorsSettingsViewModel(
            ConversationAPIClient(APIHTTPClient(backend.baseURL(), &session, SystemClock::shared()), &token), opener,
            this);
    }

    FakeBackend backend;
    QNetworkAccessManager session;
    FakeTokenProvider token;
    RecordingUrlOpener opener;
    ConnectorsSettingsViewModel *model = nullptr;
};

SnapshotCase connectorsCase(const char *name, bool connecting)
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new ConnectorsRig(context.owner);
                if (connecting)
                    rig->model->connectProvider(ConnectorProvider::Gmail);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(rig->model) } };
            } };
}

// The System page on fakes: permissions, login item, managers, the bundle and browsers whose
// statuses answer at once.
class SystemPageRig : public QObject {
public:
    using Status = BrowserPermissions::Status;

    // `opensSettings`: the desktop has settings pages the program can open (the rows' buttons).
    SystemPageRig(
        QObject *parent, bool granted, QVariantMap bundle, QList<QPair<QString, Status>> browsers, bool opensSettings)
        : QObject(parent)
        , appInfo(std::move(bundle), env)
    {
        settings.opens = opensSettings;
        microphone.status = granted ? AudioAuthorizationStatus::Authorized : AudioAuthorizationStatus::Denied;
        accessibility.setTrusted(granted);
        permissions.refresh();
        login.enabled = granted;
        const bool authorized = !browsers.isEmpty();
        model = new SystemSettingsViewModel({ login, menuBar, dock, updater, permissions, appInfo, opener,
                                                [authorized]() -> QCoro::Task<bool> { co_return authorized; } },
            this);
        website = new WebsiteDetectionSectionModel(
            { [browsers] {
                 QList<BrowserURLService::BrowserApp> apps;
                 for (const auto &[name, status] : browsers)
                     apps.append({ name.toLower().remove(u' '), name });
                 return apps;
             },
                [browsers](QString bundleId, bool) -> QCoro::Task<Status> {
                    for (const auto &[name, status] : browsers) {
                        if (name.toLower().remove(u' ') == bundleId)
                            co_return status;
                    }
                    co_return Status::unknown;
                },
                [](QString) -> QCoro::Task<bool> { co_return true; }, [] {}, opensSettings },
            this);
    }
    ~SystemPageRig() override
    {
        while (!children().isEmpty())
            delete children().first();
    }

    MapEnv env;
    UserDefaults defaults;
    FakeLoginItem login;
    FakeActivationPolicy policy;
    ShowInMenuBarManager menuBar { defaults };
    ShowInDockManager dock { defaults, policy };
    FakeSoftwareUpdateChecking updater;
    FakeMicrophoneAccess microphone;
    FakeAccessibilityTrust accessibility;
    FakeSettingsOpener settings;
    PermissionChecker permissions { microphone, accessibility, settings, env };
    RecordingUrlOpener opener;
    AppInfo appInfo;
    SystemSettingsViewModel *model = nullptr;
    WebsiteDetectionSectionModel *website = nullptr;
};

// opensSettings false: a desktop with no settings page the program can open.
SnapshotCase systemCase(const char *name, bool granted, QVariantMap bundle,
    QList<QPair<QString, SystemPageRig::Status>> browsers = {}, bool opensSettings = true)
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new SystemPageRig(context.owner, granted, bundle, browsers, opensSettings);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(rig->model) },
                    { QStringLiteral("website"), QVariant::fromValue(rig->website) } };
            } };
}

} // namespace

void registerSettingsPagesCases(SnapshotCatalog &catalog)
{
    catalog.add({ QStringLiteral("ui.dictationSettings"), QStringLiteral("Lirwen.Settings"),
        QStringLiteral("DictationSettingsView"), QSize(780, 620), { Appearance::Light },
        { dictationCase("defaults", {}),
            dictationCase("duckingOff",
                [](DictationPageRig &rig) { rig.defaults.set(SystemVolumeDucker::enabledSetting.key(), false); }),
            dictationCase("muted", [](DictationPageRig &rig) { rig.model->setSliderValue(0); }),
            dictationCase(
                "microphonePicker",
                [](DictationPageRig &rig) {
                    rig.manager->selectDevice({ 3, "AirPods Pro", "pods" });
                },
                someMicrophones, QStringLiteral("microphone")),
            dictationCase("microphonePickerEmpty", {}, {}, QStringLiteral("microphone")),
            dictationCase(
                "languagePicker", {}, someMicrophones, QStringLiteral("languages"), QStringLiteral("sp")) } });
    catalog.add({ QStringLiteral("ui.quickFixSettings"), QStringLiteral("Lirwen.Settings"),
        QStringLiteral("QuickFixSettingsView"), QSize(780, 620), { Appearance::Light },
        { quickFixCase("default", std::nullopt),
            quickFixCase("modified", QStringLiteral("Rewrite in British English.\nKeep it short.")) } });
    catalog.add({ QStringLiteral("ui.connectorsSettings"), QStringLiteral("Lirwen.Settings"),
        QStringLiteral("ConnectorsSettingsView"), QSize(780, 620), { Appearance::Light },
        { connectorsCase("loading", false), connectorsCase("gmailConnecting", true) } });
    using Status = SystemPageRig::Status;
    const QVariantMap bothLinks { { "CFBundleShortVersionString", "1.4.2" },
        { "TermsOfServiceURL", "https://example.com/terms" }, { "PrivacyPolicyURL", "https://example.com/privacy" } };
    catalog.add({ QStringLiteral("ui.systemSettings"), QStringLiteral("Lirwen.Settings"),
        QStringLiteral("SystemSettingsView"), QSize(780, 620), { Appearance::Light },
        { systemCase("notGranted", false, {}), systemCase("grantedWithLinks", true, bothLinks),
            systemCase("privacyOnly", true, { { "PrivacyPolicyURL", "https://example.com/privacy" } }),
            systemCase("grantedNoSettingsPage", true, {}, {}, false),
            systemCase("websiteRows", true, {},
                { { QStringLiteral("Firefox"), Status::authorized },
                    { QStringLiteral("Google Chrome"), Status::notDetermined },
                    { QStringLiteral("Brave"), Status::denied }, { QStringLiteral("Vivaldi"), Status::unknown } }),
            // A desktop whose settings the program cannot open: only "Enable" is offered.
            systemCase("websiteRowsNoSettings", true, {},
                { { QStringLiteral("Firefox"), Status::authorized },
                    { QStringLiteral("Google Chrome"), Status::notDetermined },
                    { QStringLiteral("Brave"), Status::denied } },
                false) } });
}

} // namespace lirwen::test
