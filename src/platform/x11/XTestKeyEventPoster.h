#pragma once

#include "platform/KeyEventPoster.h"
#include "platform/PostedKeyLedger.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <map>

struct _XDisplay;

namespace lirwen {

// Synthetic keys through the XTest extension of the X server named by the display name
// (DISPLAY when empty), on the GUI thread. Keys go by keysym in the current layout, never
// by the program's own key codes; a code point the layout lacks is typed through a spare
// keycode mapped to it for the moment and set back to nothing a little later. Modifiers the
// user still holds are let go before the keys and pressed again after them, so Control+V
// stays Control+V. Every key goes into the ledger first, so the key source skips it.
class XTestKeyEventPoster final : public QObject, public KeyEventPoster {
    Q_OBJECT
public:
    explicit XTestKeyEventPoster(
        PostedKeyLedger &ledger, const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~XTestKeyEventPoster() override;

    bool postChord(Key key) override;
    bool postKey(Key key) override;
    bool typeText(const QString &text) override;
    std::optional<qint64> focusedWindowProcess() const override;
    PasteChord focusedPasteChord() const override { return pasteChordFor(focusedWindowClass()); }
    bool focusedWindowWaitsForClipboardTargets() const override;

    // A display with XTest: without one nothing is posted (logged once).
    bool isAvailable() const { return m_display != nullptr; }
    // The WM_CLASS class of the window with the keyboard focus, or empty.
    QString focusedWindowClass() const;

    // The WM_CLASS classes of the terminals; those that paste with Shift+Insert.
    static const QStringList &terminalClasses();
    static const QStringList &shiftInsertTerminalClasses();

    // How long a spare keycode keeps its symbol after its last use: the target looks the
    // mapping up when it handles the key, which may be after we posted it.
    static constexpr int spareKeycodeHoldMs = 1000;

private:
    struct KeyStroke {
        int keycode = 0;
        bool shift = false;
    };
    bool ensureDisplay();
    KeyStroke strokeFor(unsigned long keysym);
    int spareKeycodeFor(unsigned long keysym);
    void restoreSpareKeycodes();
    QList<int> releaseHeldModifiers();
    void pressAgain(const QList<int> &keycodes);
    void send(int keycode, bool press);
    void tap(const KeyStroke &stroke, const QList<int> &modifiers = {});
    static unsigned long keysymOf(Key key);

    PostedKeyLedger &m_ledger;
    _XDisplay *m_display = nullptr;
    bool m_reportedUnavailable = false;
    int m_shiftKeycode = 0;
    int m_controlKeycode = 0;
    std::map<unsigned long, int> m_spareKeycodes; // keysym to the spare keycode that types it
    QList<int> m_freeKeycodes; // keycodes with no symbol at start, free for that use
    QTimer m_restoreTimer;
};

} // namespace lirwen
