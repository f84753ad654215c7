#pragma once

#include <QObject>
#include <QString>
#include <compare>
#include <set>
#include <tuple>

namespace lirwen {

// One key going down or up on the keyboard, every key once: auto-repeat makes no record.
struct KeyRecord {
    quint64 id = 0; // for KeyEventSource::answer
    int keycode = 0; // the X keycode (evdev code + 8)
    bool press = true;
    bool synthetic = false; // from the XTEST device (xdotool, or a key we did not post)
    quint32 serverTime = 0; // the X server's time of the event, in milliseconds
    // How many changes of the grabs (KeyEventSource::grabsRequested) the server had taken
    // when the key went down or up: a record can arrive after a change asked for later.
    quint64 grabsTaken = 0;
};

// A key the source may swallow: the keycode pressed with exactly these modifiers (an X
// modifier mask; Caps Lock and Num Lock are added by the source). Compared by key and mask.
struct KeyGrab {
    int keycode = 0;
    unsigned modifiers = 0;
    QString owner; // who wants it, for the log line of a grab another client holds

    friend bool operator==(const KeyGrab &a, const KeyGrab &b)
    {
        return a.keycode == b.keycode && a.modifiers == b.modifiers;
    }
    friend auto operator<=>(const KeyGrab &a, const KeyGrab &b)
    {
        return std::tie(a.keycode, a.modifiers) <=> std::tie(b.keycode, b.modifiers);
    }
};

struct KeyGrabSet {
    std::set<KeyGrab> keys;
    bool wholeKeyboard = false; // every key, for as long as it is set
    QString wholeKeyboardOwner;

    friend bool operator==(const KeyGrabSet &a, const KeyGrabSet &b)
    {
        return a.keys == b.keys && a.wholeKeyboard == b.wholeKeyboard;
    }
};

// Every key of the desktop's keyboard, delivered on the GUI thread as records. A grabbed
// key holds the keyboard until its record is answered: swallowed, no application sees it;
// passed, it goes on as if nobody had looked. Records of keys not grabbed are answered too
// (the answer does not matter then), so the caller need not know which are.
class KeyEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the desktop gives no keys (no display, no XInput 2.2); a later call tries again.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Replaces the keys the source may swallow.
    virtual void setGrabs(const KeyGrabSet &grabs) = 0;
    // How many times setGrabs changed the grabs so far; a record whose grabsTaken is lower was
    // made before the server held the latest of them.
    virtual quint64 grabsRequested() const = 0;
    virtual void answer(quint64 recordId, bool swallow) = 0;
    // The X modifier mask that the server's modifier mapping gives the keycode, or 0.
    virtual unsigned modifierMask(int keycode) const = 0;

signals:
    void keyRecord(const lirwen::KeyRecord &record);
    // A grabbed key was not answered in time and was passed on.
    void answerTimedOut();
    // The modifier mapping changed: grabs computed from modifierMask() are out of date.
    void modifierMappingChanged();
};

} // namespace lirwen
