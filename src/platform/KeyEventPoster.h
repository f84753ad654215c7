#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// Synthetic keys for the focused window of another program, as a user would type them.
class KeyEventPoster {
public:
    enum class Key { A, C, V, Return, BackSpace };

    virtual ~KeyEventPoster() = default;

    // How a window pastes: most with Control+V; terminals with Control+Shift+V, or with
    // Shift+Insert from the primary selection (xterm, rxvt-unicode).
    enum class PasteChord { ControlV, ControlShiftV, ShiftInsert };

    // Command with the key (Control on this desktop) and no other modifier. The paste chord
    // (V) follows the focused window (pasteChordFor). False when nothing could be posted.
    virtual bool postChord(Key key) = 0;
    // The key alone, pressed and released with no modifier.
    virtual bool postKey(Key key) = 0;
    // The text, one key press per code point.
    virtual bool typeText(const QString &text) = 0;

    // The process of the client whose window has the keyboard focus, when the desktop tells:
    // the one the keys go to.
    virtual std::optional<qint64> focusedWindowProcess() const { return std::nullopt; }
    // The chord postChord(Key::V) would send to the focused window now.
    virtual PasteChord focusedPasteChord() const { return PasteChord::ControlV; }
    // Whether the focused window enables its paste only once it has read which types the new
    // clipboard offers (GNOME Terminal): a chord sent sooner does nothing.
    virtual bool focusedWindowWaitsForClipboardTargets() const { return false; }
    // That chord as a user names it.
    QString pasteChordName() const { return pasteChordName(focusedPasteChord()); }

    // Terminals, known by their window's class (RunningApplication::wmClass), take Control+A
    // and Control+C as signals to the program running there and never paste on Control+V.
    static bool isTerminal(const QString &windowClass);
    // The chord a window of that class pastes with: each terminal's own, Control+V elsewhere.
    static PasteChord pasteChordFor(const QString &windowClass);
    static QString pasteChordName(PasteChord chord);
};

} // namespace lirwen
