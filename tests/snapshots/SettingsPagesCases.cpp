#include "app/SpeechLanguageSettings.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/SystemVolumeDucker.h"
#include "backend/APIHTTPClient.h"
#include "insertion/QuickFixPreferences.h"
#include "platform/IcuLocaleServices.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "snapshots/ShortcutViewRig.h"
#include "support/FakeAudioDeviceList.h"
#include "support/FakeBackend.h"
#include "support/FakeTokenProvider.h"
#include "support/RecordingUrlOpener.h"
#include "support/snapshot/SnapshotCatalog.h"
#include "ui/ConnectorsSettingsViewModel.h"
#include "ui/DictationSettingsViewModel.h"
#include "ui/LanguagePickerModel.h"
#include "ui/MicrophonePickerModel.h"
#include "ui/QuickFixSettingsViewModel.h"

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
            ConversationAPIClient(APIHTTPClient(backend.baseURL(), &session), &token), opener, this);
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

} // namespace

void registerSettingsPagesCases(SnapshotCatalog &catalog)
{
    catalog.add({ QStringLiteral("ui.dictationSettings"), QStringLiteral("Lirwen.Ui"),
        QStringLiteral("DictationSettingsView"), QSize(780, 620), { Appearance::Light },
        { dictationCase("defaults", {}),
            dictationCase(
                "duckingOff", [](DictationPageRig &rig) { rig.defaults.set(SystemVolumeDucker::enabledKey, false); }),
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
    catalog.add({ QStringLiteral("ui.quickFixSettings"), QStringLiteral("Lirwen.Ui"),
        QStringLiteral("QuickFixSettingsView"), QSize(780, 620), { Appearance::Light },
        { quickFixCase("default", std::nullopt),
            quickFixCase("modified", QStringLiteral("Rewrite in British English.\nKeep it short.")) } });
    catalog.add({ QStringLiteral("ui.connectorsSettings"), QStringLiteral("Lirwen.Ui"),
        QStringLiteral("ConnectorsSettingsView"), QSize(780, 620), { Appearance::Light },
        { connectorsCase("loading", false), connectorsCase("gmailConnecting", true) } });
}

} // namespace lirwen::test
