#pragma once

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
#include "support/RecordingServiceRig.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <map>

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
    // The time the additions spent writing, on the store's thread.
    qint64 insertNanoseconds() const { return m_insertNanoseconds.load(); }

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
        QElapsedTimer timer;
        timer.start();
        const bool written = m_inner.insertFirst(key, entry, error);
        m_insertNanoseconds += timer.nsecsElapsed();
        return written;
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
    std::atomic<qint64> m_insertNanoseconds { 0 };
    QSemaphore m_gate;
};

// The whole dictation road with fakes for the desktop only: the session controller with its
// shortcut coordinator on the fake key source, over the real recording service of the given
// rig (fake capture, the fake backend's realtime peer, a fake volume), the real history on a
// database and a real dictionary, both in temporary folders, the real paste engine and action
// handler over the in-memory pasteboard and a key poster whose target field reads the
// pasteboard on the paste chord. Hold points: the context capture (captureGate), the history
// write (storage.holdAdditions()); the rig holds the microphone start (peer.readyDelay) and
// the backend's answer. GUI thread.
struct DictationHarness {
    const QUuid account = QUuid::fromString(QStringLiteral("6A2F41A3-C54C-4E4A-8A0E-1D2B3C4D5E6F"));

    // `clock`: what the controller, the history and the desktop fakes run on; none: the rig's
    // manual clock. `stored`: the user's history before the first dictation.
    explicit DictationHarness(RecordingServiceRig &rig, Clock *clock = nullptr, const DictationItemList &stored = {})
        : services(rig)
        , sessionClock(clock ? *clock : rig.rig.clock)
    {
        if (!stored.isEmpty()) {
            QList<DictationHistoryStorage::Entry> entries;
            for (const DictationItem &item : stored)
                entries.append({ item.id, DictationHistoryStore::encodeItem(item) });
            storage.write(DictationHistoryStore::historyKey(account), entries, nullptr);
        }
        runTask(history.setUser(account, false));
        auto monitor = std::make_unique<FakeNetworkPathMonitor>();
        network = monitor.get();
        vm = std::make_unique<RecordingPanelViewModel>(RecordingPanelViewModel::Services {
            .recordingService = *services.service,
            .dictationHistory = history,
            .dictionaryStore = dictionary,
            .defaults = services.rig.defaults,
            .clock = sessionClock,
            .notifications = services.rig.center,
            .networkMonitor = std::move(monitor),
            .shortcutStore = shortcutStore,
            .shortcutMonitor = shortcutMonitor,
            .characterPalette = palette,
            .pasteEngine = pasteEngine,
            .keyPoster = poster,
            .assistant = assistant,
            .appDisplayNames = services.appNames,
            .precedingText = services.precedingText,
            .showMainWindow = [this] { ++mainWindowShown; },
            .captureContext = [this]() -> QCoro::Task<AppContext> {
                ++captures;
                if (realCapture) {
                    AppContext captured = co_await realCapture();
                    co_return captured;
                }
                if (captureGate)
                    co_await OneShotSignal::Outcome<bool>::wait(captureGate);
                if (captureThrows)
                    throw std::runtime_error("capture failed");
                co_return capturedContext;
            },
            .isUpdateRequired = [this] { return updateRequired; },
            .hasFeatureFlag = [this](FeatureFlag flag) { return flags.contains(flag); },
            .isEmailAppOverride = [this] { return emailDemo; },
            .pasteboard = pasteboard,
            .watchPastedText = [this](QString text, std::optional<PasteTargetSnapshot> target,
                                   CancellationToken token) -> QCoro::Task<void> {
                watches.append({ text, target, token });
                co_await sessionClock.sleep(std::chrono::hours(1), token);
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
    ~DictationHarness()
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

    // Returns once the history's store has run every change handed to it so far: its queue
    // runs them in call order, so a projection asked for now comes after them.
    void historyWritten() { runTask(history.store().makeProjection()); }

    // What the user's history database holds, read through a connection of its own.
    DictationItemList storedItems()
    {
        DictationHistoryDatabaseStorage reader(storage.folder());
        const auto read = reader.read(DictationHistoryStore::historyKey(account));
        return DictationHistoryStore::decodeEntries(read.entries, sessionClock.now()).items;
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

    RecordingServiceRig &services;
    Clock &sessionClock;
    QTemporaryDir historyFolder;
    HeldHistoryStorage storage { historyFolder.filePath(QStringLiteral("History")) };
    DictationHistory history { { services.rig.defaults, nullptr, storage, sessionClock, services.appNames } };
    DictionaryStore dictionary { services.rig.folders, sessionClock };
    ShortcutStore shortcutStore { services.rig.defaults, services.rig.center };
    FakeKeyEventSource keySource;
    ShortcutEventMonitor shortcutMonitor { keySource, shortcutStore, services.rig.center };
    CharacterPaletteTerminator palette;
    InMemoryPasteboard pasteboard;
    FakeKeyEventPoster poster { sessionClock };
    PasteEngine pasteEngine { pasteboard, poster, sessionClock };
    FakeAssistantHandoff assistant;
    FakeNetworkPathMonitor *network = nullptr;
    int mainWindowShown = 0;
    // What the context capture gives, and a gate that holds it until resolved.
    AppContext capturedContext;
    std::shared_ptr<OneShotSignal::Outcome<bool>> captureGate;
    // When set, the capture is this one (a real capture of the desktop) instead.
    std::function<QCoro::Task<AppContext>()> realCapture;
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
