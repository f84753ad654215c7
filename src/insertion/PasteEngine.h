#pragma once

#include "insertion/PasteTargetSnapshot.h"
#include "insertion/PasteboardSnapshot.h"
#include "platform/Clock.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <list>
#include <memory>
#include <optional>

namespace lirwen {

class KeyEventPoster;
class OneShotSignal;
class Pasteboard;

// The result of one paste.
struct PasteOutcome {
    // The target read the text within the wait; also true for a blank text, which is not pasted.
    bool success = false;
    std::optional<PasteTargetSnapshot> targetSnapshot;
    QString text; // exactly as the caller passed it
    bool serverDeletionRejected = false; // set by the dictation action handler, never here
};

// What a copy of the selection gave: its plain text (never empty) and the texts of the web
// custom-data container by type name (empty when absent or unreadable).
struct CopiedSelection {
    QString text;
    QMap<QString, QString> customData;

    friend bool operator==(const CopiedSelection &, const CopiedSelection &) = default;
};

// The one road by which text goes into another program: a lazily provided plain-text item on
// the pasteboard, the paste chord, a wait for the target to read it and the user's pasteboard
// put back. Also the other synthetic keys: select all, copy, a delayed Return, typing.
//
// Everything runs on the GUI thread and nothing blocks it: the target's read comes through the
// event loop while a paste waits. Pastes and copies run one at a time; one that starts while an
// earlier paste's restore is pending takes over the user's saved pasteboard and cancels that
// restore, so the user's clipboard (not the earlier pasted text) is what comes back.
class PasteEngine final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds providerWait { 800 };
    static constexpr std::chrono::milliseconds restoreDelay { 500 };
    static constexpr std::chrono::milliseconds returnKeyDelay { 150 };
    static constexpr std::chrono::milliseconds copyPollInterval { 5 };
    static constexpr std::chrono::milliseconds lateCopyCheckDelay { 400 };
    // The longest wait for a target that enables its paste only after reading the clipboard's types.
    static constexpr std::chrono::milliseconds targetsWait { 250 };

    PasteEngine(Pasteboard &pasteboard, KeyEventPoster &poster, Clock &clock, QObject *parent = nullptr);
    ~PasteEngine() override;

    // `extraTypes` are set as they are on the pasted item (a rich web-editor payload).
    QCoro::Task<PasteOutcome> pasteText(
        QString text, std::optional<PasteTargetSnapshot> targetSnapshot, QMap<QString, QByteArray> extraTypes = {});
    // Posts the copy chord and waits up to `timeoutSeconds` for a new plain text; the user's
    // pasteboard is back at once, or 0.4 s after the time-out when one late copy landed.
    QCoro::Task<std::optional<CopiedSelection>> copySelectedText(double timeoutSeconds);
    // One key per code point; false when not everything could be typed.
    bool typeTextWithUnicodeEvents(const QString &text);
    // Return 0.15 s from now; cannot be cancelled.
    void scheduleReturnKeyPress();
    void sendSelectAll();
    void sendCopy();
    void sendPaste();

    // Times of the last paste on the engine's clock, from the paste's start: when the target's
    // read arrived and when the user's pasteboard went back (absent while not, or never).
    struct PasteTimes {
        std::optional<Duration> readAfter;
        std::optional<Duration> restoredAfter;
    };
    const PasteTimes &lastPasteTimes() const { return m_lastPasteTimes; }
    bool hasPendingRestore() const { return m_pendingRestore != nullptr; }

signals:
    // The user's pasteboard was written back (or, for an empty one, emptied).
    void pasteboardRestored();

private:
    struct PendingRestore;
    struct PasteRead;
    class OperationTurn;

    QCoro::Task<void> waitForTurn();
    void endTurn();
    // The user's pasteboard before this operation: a pending restore's, when its pasteboard is
    // still ours, else saved now.
    PasteboardSnapshot takeUserPasteboard();
    void scheduleRestore(PasteboardSnapshot snapshot, qint64 expectedChangeCount, std::chrono::milliseconds delay);
    void restore(const PasteboardSnapshot &snapshot);
    // The user's primary selection goes back, when a paste put ours there.
    void restorePrimarySelection();
    QCoro::Task<bool> waitForRead(std::shared_ptr<PasteRead> read);

    Pasteboard &m_pasteboard;
    KeyEventPoster &m_poster;
    Clock &m_clock;
    std::unique_ptr<PendingRestore> m_pendingRestore;
    bool m_busy = false;
    std::list<QPointer<OneShotSignal>> m_waitingTurns;
    std::list<std::unique_ptr<ClockTimer>> m_returnTimers;
    PasteTimes m_lastPasteTimes;
    // The user's primary selection while ours stands on it, for a target that pastes from it.
    std::optional<std::optional<QString>> m_userPrimarySelection;
    Duration m_lastPasteStart { 0 };
};

} // namespace lirwen
