#pragma once

#include "platform/KeyEventSource.h"
#include "platform/PostedKeyLedger.h"

#include <QByteArray>
#include <QMutex>
#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <thread>

struct _XDisplay;

namespace lirwen {

// Keys of an X11 desktop through XInput 2.2: raw key events on the root window give every
// key once (never an auto-repeat) and passive key grabs on the root, keyboard synchronous,
// let a key be swallowed. A thread of the source owns its X connection; while a grabbed key
// holds the keyboard it waits for the GUI thread's answer at most answerTimeout, then passes
// the key. Keys we posted ourselves (the ledger's, in order) make no record and pass at once.
class X11KeyEventSource final : public KeyEventSource {
    Q_OBJECT
public:
    explicit X11KeyEventSource(
        PostedKeyLedger *ledger = nullptr, const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11KeyEventSource() override;

    static constexpr std::chrono::milliseconds answerTimeout { 250 };

    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_thread.joinable(); }
    void setGrabs(const KeyGrabSet &grabs) override;
    quint64 grabsRequested() const override;
    void answer(quint64 recordId, bool swallow) override;
    unsigned modifierMask(int keycode) const override;

    // How long the last grabbed key held the keyboard, from its event to our answer.
    std::chrono::microseconds lastFrozenFor() const { return std::chrono::microseconds(m_lastFrozenUs.load()); }

private:
    struct Pending {
        quint64 id = 0;
        bool ours = false;
    };
    void run();
    void handleEvent(void *event);
    void handleRaw(const void *raw, bool press);
    void handleGrabbedPress(const void *deviceEvent);
    bool waitForAnswer(quint64 id, std::chrono::steady_clock::time_point deadline, bool &swallow);
    void applyGrabs();
    void readModifierMapping();
    void wake();

    PostedKeyLedger *m_ledger;
    QByteArray m_displayName;
    _XDisplay *m_display = nullptr; // the thread's alone once it runs
    int m_xiOpcode = 0;
    int m_keyboard = 0; // the master keyboard
    std::set<int> m_xtestDevices;
    std::thread m_thread;
    int m_wakeFd = -1;
    std::atomic<bool> m_serverGone { false };

    // Shared with the GUI thread.
    mutable QMutex m_mutex;
    bool m_stopping = false;
    KeyGrabSet m_wantedGrabs;
    bool m_grabsChanged = false;
    quint64 m_grabsRequested = 0;
    std::map<quint64, bool> m_answers;
    std::array<unsigned, 256> m_modifierMasks {};
    unsigned m_numLockMask = 0;
    std::atomic<qint64> m_lastFrozenUs { 0 };

    // The thread's own.
    quint64 m_nextId = 0;
    std::map<std::pair<int, quint32>, Pending> m_pendingPresses; // keycode and time of raw presses
    KeyGrabSet m_appliedGrabs;
    // The first request of each change of the grabs not yet behind every event, oldest first:
    // an event whose serial reaches it was made once the server had that change.
    std::deque<std::pair<unsigned long, quint64>> m_grabRequests;
    quint64 m_grabsTaken = 0;
    bool m_wholeKeyboardApplied = false;
    bool m_wholeKeyboardRefused = false; // tried again at the next key
    int m_activeGrabKeycode = 0; // a swallowed key holds our grab until its release
    std::set<QString> m_reportedRefusals;
};

} // namespace lirwen
