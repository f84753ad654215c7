#include "platform/x11/XTestKeyEventPoster.h"

#include "platform/Log.h"
#include "platform/x11/X11ClientProcess.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace lirwen {

namespace {

const QString &systemCategory = LogCategory::system;

} // namespace

XTestKeyEventPoster::XTestKeyEventPoster(PostedKeyLedger &ledger, const QByteArray &displayName, QObject *parent)
    : QObject(parent)
    , m_ledger(ledger)
{
    m_restoreTimer.setSingleShot(true);
    m_restoreTimer.setInterval(spareKeycodeHoldMs);
    connect(&m_restoreTimer, &QTimer::timeout, this, &XTestKeyEventPoster::restoreSpareKeycodes);

    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!m_display)
        return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    m_shiftKeycode = XKeysymToKeycode(m_display, XK_Shift_L);
    m_controlKeycode = XKeysymToKeycode(m_display, XK_Control_L);

    int minKeycode = 0, maxKeycode = 0, perKeycode = 0;
    XDisplayKeycodes(m_display, &minKeycode, &maxKeycode);
    KeySym *map = XGetKeyboardMapping(m_display, KeyCode(minKeycode), maxKeycode - minKeycode + 1, &perKeycode);
    if (map) {
        for (int keycode = maxKeycode; keycode >= minKeycode; --keycode) {
            const KeySym *syms = map + (keycode - minKeycode) * perKeycode;
            bool empty = true;
            for (int i = 0; i < perKeycode; ++i)
                empty = empty && syms[i] == NoSymbol;
            if (empty)
                m_freeKeycodes << keycode;
        }
        XFree(map);
    }
}

XTestKeyEventPoster::~XTestKeyEventPoster()
{
    if (!m_display)
        return;
    restoreSpareKeycodes();
    XCloseDisplay(m_display);
}

bool XTestKeyEventPoster::ensureDisplay()
{
    if (m_display)
        return true;
    if (!m_reportedUnavailable) {
        m_reportedUnavailable = true;
        Log::error("ensureDisplay()",
            QStringLiteral("No X display with the XTest extension; synthetic keys are not posted"), systemCategory);
    }
    return false;
}

unsigned long XTestKeyEventPoster::keysymOf(Key key)
{
    switch (key) {
    case Key::A:
        return XK_a;
    case Key::C:
        return XK_c;
    case Key::V:
        return XK_v;
    case Key::Return:
        return XK_Return;
    case Key::BackSpace:
        return XK_BackSpace;
    }
    return NoSymbol;
}

bool XTestKeyEventPoster::postChord(Key key)
{
    if (!ensureDisplay())
        return false;
    const KeyStroke stroke = strokeFor(keysymOf(key));
    if (!stroke.keycode || !m_controlKeycode)
        return false;
    QList<int> modifiers { m_controlKeycode };
    KeyStroke pressed { stroke.keycode, false };
    const PasteChord paste = key == Key::V ? focusedPasteChord() : PasteChord::ControlV;
    if (paste == PasteChord::ShiftInsert) {
        const int insert = XKeysymToKeycode(m_display, XK_Insert);
        if (!insert || !m_shiftKeycode)
            return false;
        pressed = { insert, false };
        modifiers = { m_shiftKeycode };
    } else if ((paste == PasteChord::ControlShiftV || stroke.shift) && m_shiftKeycode) {
        modifiers << m_shiftKeycode;
    }
    const QList<int> held = releaseHeldModifiers();
    tap(pressed, modifiers);
    pressAgain(held);
    XSync(m_display, False);
    return true;
}

bool XTestKeyEventPoster::postKey(Key key)
{
    if (!ensureDisplay())
        return false;
    const KeyStroke stroke = strokeFor(keysymOf(key));
    if (!stroke.keycode)
        return false;
    const QList<int> held = releaseHeldModifiers();
    tap(stroke);
    pressAgain(held);
    XSync(m_display, False);
    return true;
}

bool XTestKeyEventPoster::typeText(const QString &text)
{
    if (!ensureDisplay())
        return false;
    const QList<int> held = releaseHeldModifiers();
    bool typedAll = true;
    for (const char32_t codePoint : text.toUcs4()) {
        KeySym keysym = NoSymbol;
        if (codePoint == U'\n' || codePoint == U'\r')
            keysym = XK_Return;
        else if (codePoint == U'\t')
            keysym = XK_Tab;
        else
            keysym = xkb_utf32_to_keysym(codePoint);
        const KeyStroke stroke = keysym == NoSymbol ? KeyStroke {} : strokeFor(keysym);
        if (!stroke.keycode) {
            typedAll = false;
            continue;
        }
        tap(stroke);
        // The target must see each mapping change before the key that needs it.
        XSync(m_display, False);
    }
    pressAgain(held);
    XSync(m_display, False);
    return typedAll;
}

XTestKeyEventPoster::KeyStroke XTestKeyEventPoster::strokeFor(unsigned long keysym)
{
    const auto spare = m_spareKeycodes.find(keysym);
    if (spare != m_spareKeycodes.end()) {
        m_restoreTimer.start();
        return { spare->second, false };
    }
    XkbStateRec state {};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(m_display, &minKeycode, &maxKeycode);
    for (int level = 0; level < 2; ++level) {
        for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
            if (XkbKeycodeToKeysym(m_display, KeyCode(keycode), state.group, level) == keysym)
                return { keycode, level == 1 };
        }
    }
    return { spareKeycodeFor(keysym), false };
}

int XTestKeyEventPoster::spareKeycodeFor(unsigned long keysym)
{
    if (m_freeKeycodes.isEmpty())
        restoreSpareKeycodes(); // all in use: take them back, then reuse
    if (m_freeKeycodes.isEmpty())
        return 0;
    const int keycode = m_freeKeycodes.takeFirst();
    KeySym syms[2] = { keysym, keysym };
    XChangeKeyboardMapping(m_display, keycode, 2, syms, 1);
    XSync(m_display, False);
    m_spareKeycodes[keysym] = keycode;
    m_restoreTimer.start();
    return keycode;
}

void XTestKeyEventPoster::restoreSpareKeycodes()
{
    m_restoreTimer.stop();
    if (m_spareKeycodes.empty())
        return;
    for (const auto &[keysym, keycode] : m_spareKeycodes) {
        KeySym none[2] = { NoSymbol, NoSymbol };
        XChangeKeyboardMapping(m_display, keycode, 2, none, 1);
        m_freeKeycodes.prepend(keycode);
    }
    m_spareKeycodes.clear();
    XSync(m_display, False);
}

QList<int> XTestKeyEventPoster::releaseHeldModifiers()
{
    QList<int> held;
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    XModifierKeymap *modmap = XGetModifierMapping(m_display);
    if (!modmap)
        return held;
    for (int index = 0; index < 8; ++index) {
        if (index == LockMapIndex)
            continue;
        for (int i = 0; i < modmap->max_keypermod; ++i) {
            const int keycode = modmap->modifiermap[index * modmap->max_keypermod + i];
            if (!keycode || held.contains(keycode) || !(keys[keycode / 8] & (1 << (keycode % 8))))
                continue;
            // Lock keys toggle: pressing them again would change the lock.
            const KeySym keysym = XkbKeycodeToKeysym(m_display, KeyCode(keycode), 0, 0);
            if (keysym == XK_Num_Lock || keysym == XK_Caps_Lock || keysym == XK_Shift_Lock)
                continue;
            held << keycode;
        }
    }
    XFreeModifiermap(modmap);
    for (const int keycode : held)
        send(keycode, false);
    return held;
}

void XTestKeyEventPoster::pressAgain(const QList<int> &keycodes)
{
    for (const int keycode : keycodes)
        send(keycode, true);
}

void XTestKeyEventPoster::send(int keycode, bool press)
{
    m_ledger.recordPosted(keycode, press);
    XTestFakeKeyEvent(m_display, unsigned(keycode), press ? True : False, CurrentTime);
}

void XTestKeyEventPoster::tap(const KeyStroke &stroke, const QList<int> &modifiers)
{
    QList<int> down = modifiers;
    if (stroke.shift && m_shiftKeycode && !down.contains(m_shiftKeycode))
        down << m_shiftKeycode;
    for (const int keycode : down)
        send(keycode, true);
    send(stroke.keycode, true);
    send(stroke.keycode, false);
    for (auto it = down.crbegin(); it != down.crend(); ++it)
        send(*it, false);
}

QString XTestKeyEventPoster::focusedWindowClass() const
{
    if (!m_display)
        return {};
    Window window = None;
    int revert = 0;
    XGetInputFocus(m_display, &window, &revert);
    const Window root = DefaultRootWindow(m_display);
    // The focus may sit on a child of the window that carries WM_CLASS.
    while (window != None && window != PointerRoot && window != root) {
        XClassHint hint {};
        if (XGetClassHint(m_display, window, &hint)) {
            const QString wmClass = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
            XFree(hint.res_name);
            XFree(hint.res_class);
            return wmClass;
        }
        Window parent = None, rootReturn = None;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &rootReturn, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        window = parent;
    }
    return {};
}

std::optional<qint64> XTestKeyEventPoster::focusedWindowProcess() const
{
    if (!m_display)
        return std::nullopt;
    Window window = None;
    int revert = 0;
    XGetInputFocus(m_display, &window, &revert);
    if (window == None || window == PointerRoot)
        return std::nullopt;
    return x11ClientProcess(m_display, window);
}

const QStringList &XTestKeyEventPoster::terminalClasses()
{
    static const QStringList classes {
        QStringLiteral("XTerm"),
        QStringLiteral("UXTerm"),
        QStringLiteral("URxvt"),
        QStringLiteral("Rxvt"),
        QStringLiteral("Gnome-terminal"),
        QStringLiteral("kgx"),
        QStringLiteral("konsole"),
        QStringLiteral("kitty"),
        QStringLiteral("Alacritty"),
        QStringLiteral("Tilix"),
        QStringLiteral("Xfce4-terminal"),
        QStringLiteral("Terminator"),
        QStringLiteral("Lxterminal"),
        QStringLiteral("Mate-terminal"),
        QStringLiteral("QTerminal"),
        QStringLiteral("St"),
        QStringLiteral("st-256color"),
        QStringLiteral("Sakura"),
        QStringLiteral("Terminology"),
        QStringLiteral("Guake"),
        QStringLiteral("Tilda"),
        QStringLiteral("yakuake"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("foot"),
        QStringLiteral("Termite"),
        QStringLiteral("Eterm"),
        QStringLiteral("Roxterm"),
        QStringLiteral("Deepin-terminal"),
        QStringLiteral("cool-retro-term"),
        QStringLiteral("Hyper"),
    };
    return classes;
}

// xterm's Shift+Insert inserts the primary selection (its default translations); rxvt's too.
const QStringList &XTestKeyEventPoster::shiftInsertTerminalClasses()
{
    static const QStringList classes {
        QStringLiteral("XTerm"),
        QStringLiteral("UXTerm"),
        QStringLiteral("URxvt"),
        QStringLiteral("Rxvt"),
        QStringLiteral("Eterm"),
    };
    return classes;
}

bool XTestKeyEventPoster::focusedWindowWaitsForClipboardTargets() const
{
    return focusedWindowClass().compare(u"Gnome-terminal", Qt::CaseInsensitive) == 0;
}

bool KeyEventPoster::isTerminal(const QString &windowClass)
{
    return !windowClass.isEmpty() && XTestKeyEventPoster::terminalClasses().contains(windowClass, Qt::CaseInsensitive);
}

KeyEventPoster::PasteChord KeyEventPoster::pasteChordFor(const QString &windowClass)
{
    if (!isTerminal(windowClass))
        return PasteChord::ControlV;
    return XTestKeyEventPoster::shiftInsertTerminalClasses().contains(windowClass, Qt::CaseInsensitive)
        ? PasteChord::ShiftInsert
        : PasteChord::ControlShiftV;
}

QString KeyEventPoster::pasteChordName(PasteChord chord)
{
    switch (chord) {
    case PasteChord::ControlShiftV:
        return QStringLiteral("Control+Shift+V");
    case PasteChord::ShiftInsert:
        return QStringLiteral("Shift+Insert");
    case PasteChord::ControlV:
        break;
    }
    return QStringLiteral("Control+V");
}

} // namespace lirwen
