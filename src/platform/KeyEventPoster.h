#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// Synthetic keys for the focused window of another program, as a user would type them.
class KeyEventPoster {
public:
    enum class Key { A, C, V, Return, BackSpace };

    virtual ~KeyEventPoster() = default;

    // Command with the key (Control on this desktop) and no other modifier. The paste chord
    // (V) follows the focused window: terminals take Control+Shift+V. False when nothing
    // could be posted.
    virtual bool postChord(Key key) = 0;
    // The key alone, pressed and released with no modifier.
    virtual bool postKey(Key key) = 0;
    // The text, one key press per code point.
    virtual bool typeText(const QString &text) = 0;

    // The process of the client whose window has the keyboard focus, when the desktop tells:
    // the one the keys go to.
    virtual std::optional<qint64> focusedWindowProcess() const { return std::nullopt; }
    // The chord postChord(Key::V) would send to the focused window now, as a user names it.
    virtual QString pasteChordName() const { return QStringLiteral("Control+V"); }

    // Terminals, known by their window's class (RunningApplication::wmClass), take Control+A
    // and Control+C as signals to the program running there and paste with Control+Shift+V.
    static bool isTerminal(const QString &windowClass);
};

} // namespace lirwen
