#pragma once

#include "RecordingStopFixture.h"
#include "dictation/RecordingPanelViewModel.h"
#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "insertion/PasteEngine.h"
#include "platform/OneShotSignal.h"
#include "shortcuts/CharacterPaletteTerminator.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"
#include "support/FakeAssistantHandoff.h"
#include "support/FakeKeyEventPoster.h"
#include "support/FakeKeyEventSource.h"
#include "support/FakeNetworkPathMonitor.h"
#include "support/InMemoryPasteboard.h"

#include <QSemaphore>
#include <QSet>
#include <atomic>

namespace lirwen::test {

// The histories in a database in a temporary folder; an addition can be held on the store's
// thread until the test lets it go, as a slow disk would.
class HeldHistoryStorage final : public DictationHistoryStorage {
public:
    explicit HeldHistoryStorage(QString folder)
        : m_inner(std::move(folder))
    {
    }
    ~HeldHistoryStorage() override { release(); }

    void holdAdditions() { m_holding = true; }
    void release()
    {
        if (m_holding.exchange(false))
            m_gate.release(1000);
    }
    bool isHeld() const { return m_held.load() > 0; }

    Read read(const QString &key) override { return m_inner.read(key); }
    bool write(const QString &key, const QList<Entry> &entries, QString *error) override
    {
        return m_inner.write(key, entries, error);
    }
    bool insertFirst(const QString &key, const Entry &entry, QString *error) override
    {
        if (m_holding) {
            ++m_held;
            m_gate.acquire();
        }
        return m_inner.insertFirst(key, entry, error);
    }
    bool replaceFirst(const QString &key, const QUuid &id, const Entry &entry, QString *error) override
    {
        return m_inner.replaceFirst(key, id, entry, error);
    }
    bool removeAll(const QString &key, const QUuid &id, QString *error) override
    {
        return m_inner.removeAll(key, id, error);
    }
    void remove(const QString &key) override { m_inner.remove(key); }
    QString keepAside(const QString &key, const QByteArray &data) override { return m_inner.keepAside(key, data); }

    QString folder() const { return m_inner.folder(); }

private:
    DictationHistoryDatabaseStorage m_inner;
    std::atomic<bool> m_holding { false };
    std::atomic<int> m_held { 0 };
    QSemaphore m_gate;
};

// The session controller over the real recording service (fake capture, the fake backend's
// realtime peer, a fake volume), the real history on a database in a temporary folder and a
// real dictionary in a temporary folder, with fakes for the network monitor, the
// coordinator's key source and the main window.
class RecordingPanelFixture : public RecordingStopFixture {
protected:
    const QUuid account = QUuid::fromString(QStringLiteral("6A2F41A3-C54C-4E4A-8A0E-1D2B3C4D5E6F"));

    RecordingPanelFixture()
    {
        runTask(history.setUser(account, false));
        auto monitor = std::make_unique<FakeNetworkPathMonitor>();
        network = monitor.get();
        vm = std::make_unique<RecordingPanelViewModel>(RecordingPanelViewModel::Services {
            .recordingService = *r.service,
            .dictationHistory = history,
            .dictionaryStore = dictionary,
            .defaults = r.rig.defaults,
            .clock = r.rig.clock,
            .notifications = r.rig.center,
            .networkMonitor = std::move(monitor),
            .shortcutStore = shortcutStore,
            .shortcutMonitor = shortcutMonitor,
            .characterPalette = palette,
            .pasteEngine = pasteEngine,
            .keyPoster = poster,
            .assistant = assistant,
            .appDisplayNames = &r.appNames,
            .precedingText = &r.precedingText,
            .showMainWindow = [this] { ++mainWindowShown; },
            .captureContext = [this]() -> QCoro::Task<AppContext> {
                ++captures;
                if (captureGate)
                    co_await OneShotSignal::Outcome<bool>::wait(captureGate);
                if (captureThrows)
                    throw std::runtime_error("capture failed");
                co_return capturedContext;
            },
            .isUpdateRequired = [this] { return updateRequired; },
            .hasFeatureFlag = [this](FeatureFlag flag) { return flags.contains(flag); },
            .isEmailAppOverride = [this] { return emailDemo; },
            .pasteboard = &pasteboard,
            .watchPastedText = [this](QString text, std::optional<PasteTargetSnapshot> target,
                                   CancellationToken token) -> QCoro::Task<void> {
                watches.append({ text, target, token });
                co_await r.rig.clock.sleep(std::chrono::hours(1), token);
            },
            .toggleConversationPanel = [this] { ++above["conversation"]; },
            .startQuickFix = [this] { ++above["quickFix"]; },
            .showLastQuickFix = [this] { ++above["lastQuickFix"]; },
        });
        vm->setOnSessionStateChanged([this](const RecordingSessionState &state) { callbacks << state; });
        // The target: the paste chord makes it read the pasteboard into its field.
        poster.setOnPosted([this](const FakeKeyEventPoster::Event &event) {
            if (event.kind == FakeKeyEventPoster::Event::Kind::Chord && event.key == KeyEventPoster::Key::V
                && targetReads)
                fieldText += QString::fromUtf8(
                    pasteboard.readAsApplication(PasteboardType::string, targetProcess).value_or(QByteArray()));
        });
    }
    ~RecordingPanelFixture() override
    {
        storage.release();
        vm.reset();
        settle();
    }

    // Lets queued calls and the history's thread finish what was handed to them.
    void settle()
    {
        waitUntil([] { return false; }, 50);
    }

    // What the user's history database holds, read through a connection of its own.
    QList<DictationItem> storedItems()
    {
        DictationHistoryDatabaseStorage reader(storage.folder());
        const auto read = reader.read(DictationHistoryStore::historyKey(account));
        return DictationHistoryStore::decodeEntries(read.entries, r.rig.clock.now()).items;
    }
    std::optional<DictationItem> storedItem(const QUuid &id)
    {
        for (const DictationItem &item : storedItems())
            if (item.id == id)
                return item;
        return std::nullopt;
    }
    std::optional<DictationProcessingStatus> storedStatus(const QUuid &id)
    {
        const auto item = storedItem(id);
        return item ? std::optional(item->processingStatus) : std::nullopt;
    }

    QTemporaryDir historyFolder;
    HeldHistoryStorage storage { historyFolder.filePath(QStringLiteral("History")) };
    DictationHistory history { { &r.rig.defaults, nullptr, &storage, r.rig.clock, &r.appNames } };
    DictionaryStore dictionary { r.rig.folders, r.rig.clock };
    ShortcutStore shortcutStore { r.rig.defaults, r.rig.center };
    FakeKeyEventSource keySource;
    ShortcutEventMonitor shortcutMonitor { keySource, shortcutStore, r.rig.center };
    CharacterPaletteTerminator palette;
    InMemoryPasteboard pasteboard;
    FakeKeyEventPoster poster { r.rig.clock };
    PasteEngine pasteEngine { pasteboard, poster, r.rig.clock };
    FakeAssistantHandoff assistant;
    FakeNetworkPathMonitor *network = nullptr;
    int mainWindowShown = 0;
    // What the context capture gives, and a gate that holds it until resolved.
    AppContext capturedContext;
    std::shared_ptr<OneShotSignal::Outcome<bool>> captureGate;
    bool captureThrows = false;
    int captures = 0;
    bool updateRequired = false;
    QSet<FeatureFlag> flags;
    bool emailDemo = false;
    struct Watch {
        QString text;
        std::optional<PasteTargetSnapshot> target;
        CancellationToken token;
    };
    QList<Watch> watches;
    std::map<std::string, int> above;
    // The paste target's field.
    static constexpr qint64 targetProcess = 42;
    bool targetReads = true;
    QString fieldText;
    QList<RecordingSessionState> callbacks;
    std::unique_ptr<RecordingPanelViewModel> vm;
};

} // namespace lirwen::test
