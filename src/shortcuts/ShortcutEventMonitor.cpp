#include "shortcuts/ShortcutEventMonitor.h"

#include "platform/DesktopKeyCodes.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "shortcuts/ShortcutKeyGrabs.h"
#include "shortcuts/ShortcutStore.h"

namespace lirwen {

namespace {

const QString &systemCategory = LogCategory::system;

using Kind = ShortcutKeyEvent::Kind;

// The F-key code for a code the function row may send instead, else the code itself.
qint64 normalized(qint64 code)
{
    if (Key::isFunctionKey(code))
        return code;
    const auto alias = Key::functionKeyAliases().constFind(code);
    return alias == Key::functionKeyAliases().constEnd() ? code : *alias;
}

// Caps Lock on is not a modifier held, unless the shortcut itself holds it.
ModifierSet withoutCapsLock(ModifierSet modifiers)
{
    modifiers.erase(ModifierKey::CapsLock);
    return modifiers;
}

} // namespace

ShortcutEventMonitor::ShortcutEventMonitor(
    KeyEventSource &source, ShortcutStore &store, NotificationCenter &notifications, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_store(store)
{
    connect(&m_source, &KeyEventSource::keyRecord, this, [this](const KeyRecord &record) { handleRecord(record); });
    connect(&m_source, &KeyEventSource::answerTimedOut, this, [] {
        // The keyboard was let go after the wait; the raw records lost nothing, so the key
        // state stays.
        Log::debug("handleTapEvent(type:event:)", QStringLiteral("Event tap was disabled, re-enabling"), systemCategory,
            { { QStringLiteral("disable_reason"), QStringLiteral("timeout") } });
    });
    connect(&m_source, &KeyEventSource::modifierMappingChanged, this, &ShortcutEventMonitor::updateGrabs);
    connect(&notifications, &NotificationCenter::posted, this, [this](const QString &name) {
        if (name == Notifications::shortcutDidChange)
            updateGrabs();
    });
}

ShortcutEventMonitor::~ShortcutEventMonitor()
{
    if (m_tapRunning)
        m_source.stop();
}

void ShortcutEventMonitor::startTap()
{
    if (m_tapRunning)
        return;
    if (!m_source.start()) {
        Log::error("startTap()",
            QStringLiteral("[ShortcutEventMonitor] Failed to create event tap. Check Accessibility permissions."),
            systemCategory);
        tearDownTap();
        return;
    }
    m_tapRunning = true;
    updateGrabs();
    Log::info("startTap()", QStringLiteral("[ShortcutEventMonitor] Event tap started."), systemCategory);
}

void ShortcutEventMonitor::tearDownTap()
{
    if (m_tapRunning) {
        m_source.setGrabs({});
        m_source.stop();
        m_tapRunning = false;
    }
    resetKeyState();
    Log::info("tearDownTap()", QStringLiteral("[ShortcutEventMonitor] Event tap stopped."), systemCategory);
}

QUuid ShortcutEventMonitor::addEscapeInterceptor(std::function<void()> handler)
{
    const QUuid id = QUuid::createUuid();
    m_escapeInterceptors.append({ id, std::move(handler) });
    updateGrabs();
    return id;
}

void ShortcutEventMonitor::removeEscapeInterceptor(const QUuid &id)
{
    m_escapeInterceptors.removeIf([&](const EscapeInterceptor &entry) { return entry.id == id; });
    updateGrabs();
}

void ShortcutEventMonitor::resetKeyState()
{
    m_pressedModifiers.clear();
    m_pressedKeys.clear();
    m_escapeKeyDownConsumed = false;
}

void ShortcutEventMonitor::setEventHandler(EventHandler handler)
{
    m_eventHandler = std::move(handler);
}

void ShortcutEventMonitor::clearEventHandler()
{
    m_eventHandler.reset();
}

void ShortcutEventMonitor::setRecorderHandler(Listener handler)
{
    m_recorderHandler = std::move(handler);
    updateGrabs();
    m_recorderGrabs = m_source.grabsRequested();
}

void ShortcutEventMonitor::clearRecorderHandler()
{
    m_recorderHandler = nullptr;
    updateGrabs();
}

void ShortcutEventMonitor::setKeyStateObserver(Listener observer)
{
    m_keyStateObserver = std::move(observer);
}

void ShortcutEventMonitor::clearKeyStateObserver()
{
    m_keyStateObserver = nullptr;
}

void ShortcutEventMonitor::setEngineState(ShortcutIntentEngine::Session::Kind session, bool returnAutoSubmit)
{
    if (session == m_session && returnAutoSubmit == m_returnAutoSubmit)
        return;
    m_session = session;
    m_returnAutoSubmit = returnAutoSubmit;
    updateGrabs();
}

void ShortcutEventMonitor::updateGrabs()
{
    if (!m_tapRunning)
        return;
    ShortcutGrabInputs inputs;
    for (const ShortcutName &name : ShortcutName::allCases()) {
        if (const auto shortcut = m_store.load(name))
            inputs.shortcuts.append({ name.rawValue, *shortcut });
    }
    inputs.session = m_session;
    inputs.returnAutoSubmit = m_returnAutoSubmit;
    inputs.escapeInterceptorsPresent = !m_escapeInterceptors.isEmpty();
    inputs.recorderSet = bool(m_recorderHandler);
    m_source.setGrabs(shortcutKeyGrabs(inputs, [this](int keycode) { return m_source.modifierMask(keycode); }));
}

std::optional<ShortcutEventMonitor::TapEvent> ShortcutEventMonitor::tapEventFor(const KeyRecord &record)
{
    TapEvent tap;
    if (const auto media = DesktopKeyCodes::mediaKeyType(record.keycode)) {
        tap.type = TapEvent::Type::SystemDefined;
        tap.subtype = DesktopKeyCodes::mediaKeySubtype;
        tap.data1 = DesktopKeyCodes::mediaKeyData(*media, record.press);
        return tap;
    }
    const auto code = DesktopKeyCodes::keyCode(record.keycode);
    if (!code)
        return std::nullopt;
    tap.keyCode = *code;
    tap.down = record.press;
    if (*code == ModifierKeys::keyCode(ModifierKey::CapsLock)) {
        // Each toggle of Caps Lock is a press and a release: the press is the change.
        if (!record.press)
            return std::nullopt;
        tap.type = TapEvent::Type::FlagsChanged;
        return tap;
    }
    if (ModifierKeys::fromKeyCode(*code))
        tap.type = TapEvent::Type::FlagsChanged;
    else
        tap.type = record.press ? TapEvent::Type::KeyDown : TapEvent::Type::KeyUp;
    return tap;
}

std::optional<ShortcutKeyEvent> ShortcutEventMonitor::buildEvent(const TapEvent &tap)
{
    ShortcutKeyEvent event;
    event.previousModifiers = m_pressedModifiers;
    event.previousKeys = m_pressedKeys;
    switch (tap.type) {
    case TapEvent::Type::SystemDefined: {
        std::optional<qint64> code;
        if (tap.subtype == DesktopKeyCodes::mediaKeySubtype)
            code = Key::mediaKeyCode(tap.data1);
        if (!code) {
            if (Key::isFunctionKey(tap.keyCode))
                code = tap.keyCode;
            else if (const auto alias = Key::functionKeyAliases().constFind(tap.keyCode);
                     alias != Key::functionKeyAliases().constEnd())
                code = *alias;
        }
        if (!code)
            return std::nullopt;
        event.keyCode = *code;
        if (((tap.data1 >> 8) & 0xFF) == 0x0A) {
            m_pressedKeys.insert(*code);
            event.kind = Kind::KeyDown;
        } else {
            m_pressedKeys.erase(*code);
            event.kind = Kind::KeyUp;
        }
        break;
    }
    case TapEvent::Type::FlagsChanged: {
        const auto modifier = ModifierKeys::fromKeyCode(normalized(tap.keyCode));
        if (!modifier)
            return std::nullopt;
        event.modifier = *modifier;
        // Only Caps Lock toggles; every other modifier goes the way its key went, so one
        // held before the tap started is not turned around.
        const bool down = *modifier == ModifierKey::CapsLock ? !m_pressedModifiers.count(*modifier) : tap.down;
        if (down)
            m_pressedModifiers.insert(*modifier);
        else
            m_pressedModifiers.erase(*modifier);
        event.kind = down ? Kind::ModifierDown : Kind::ModifierUp;
        break;
    }
    case TapEvent::Type::KeyUp:
        event.keyCode = normalized(tap.keyCode);
        m_pressedKeys.erase(event.keyCode);
        event.kind = Kind::KeyUp;
        break;
    case TapEvent::Type::KeyDown:
        event.keyCode = normalized(tap.keyCode);
        m_pressedKeys.insert(event.keyCode);
        event.kind = Kind::KeyDown;
        break;
    }
    event.currentModifiers = m_pressedModifiers;
    event.currentKeys = m_pressedKeys;
    return event;
}

bool ShortcutEventMonitor::escapeStep(const ShortcutKeyEvent &event, const TapEvent &tap)
{
    const bool isEscape = (event.kind == Kind::KeyDown || event.kind == Kind::KeyUp) && event.keyCode == escapeKeyCode;
    if (!isEscape)
        return false;
    if (event.kind == Kind::KeyUp) {
        if (!m_escapeKeyDownConsumed)
            return false;
        m_escapeKeyDownConsumed = false;
        return true;
    }
    if (m_escapeKeyDownConsumed && tap.autoRepeat)
        return true;
    m_escapeKeyDownConsumed = false;
    if (!withoutCapsLock(event.currentModifiers).empty() || m_escapeInterceptors.isEmpty())
        return false;
    m_escapeKeyDownConsumed = true;
    // Called after the answer went out, never inside the key path.
    QMetaObject::invokeMethod(this, m_escapeInterceptors.last().handler, Qt::QueuedConnection);
    return true;
}

bool ShortcutEventMonitor::isShortcutKeyEvent(const ShortcutKeyEvent &event, qint64 rawKeyCode)
{
    if (event.kind == Kind::ModifierDown || event.kind == Kind::ModifierUp)
        return false;
    const qint64 code = event.keyCode;
    for (const ShortcutName &name : ShortcutName::allCases()) {
        const auto shortcut = m_store.load(name);
        if (!shortcut || !shortcut->key)
            continue;
        const std::set<qint64> equivalents = Key::equivalentKeyCodes(shortcut->key->rawValue);
        const ModifierSet held = shortcut->modifiers.count(ModifierKey::CapsLock)
            ? event.currentModifiers
            : withoutCapsLock(event.currentModifiers);
        QList<qint64> candidates { code };
        if (rawKeyCode != code)
            candidates << rawKeyCode;
        for (const qint64 candidate : candidates) {
            const qint64 fKey = normalized(candidate);
            if (!equivalents.count(fKey) && !equivalents.count(candidate))
                continue;
            if (held == shortcut->modifiers)
                return true;
            ModifierSet withoutFn = held;
            withoutFn.erase(ModifierKey::Function);
            if (shortcut->modifiers.empty() && Key::isFunctionKey(fKey) && withoutFn.empty())
                return true;
        }
    }
    return false;
}

bool ShortcutEventMonitor::handleRecord(const KeyRecord &record)
{
    if (!m_tapRunning)
        return false;
    auto tap = tapEventFor(record);
    // A held key repeats as presses alone: a press of a key that is down already.
    if (tap && tap->type == TapEvent::Type::KeyDown)
        tap->autoRepeat = m_pressedKeys.count(normalized(tap->keyCode)) > 0;
    std::optional<ShortcutKeyEvent> event;
    bool swallow = false;
    bool evaluated = false;
    if (m_recorderHandler) {
        if (tap)
            event = buildEvent(*tap);
        swallow = true;
    } else if (tap && (event = buildEvent(*tap))) {
        if (m_keyStateObserver)
            m_keyStateObserver(*event);
        if (escapeStep(*event, *tap)) {
            swallow = true;
        } else {
            if (m_eventHandler && m_eventHandler->evaluate) {
                evaluated = true;
                swallow = m_eventHandler->evaluate(*event);
            }
            if (!swallow)
                swallow = isShortcutKeyEvent(*event, tap->keyCode);
        }
    }
    m_source.answer(record.id, swallow);
    if (event)
        emit eventHandled(*event, swallow);
    if (event && m_recorderHandler && record.grabsTaken >= m_recorderGrabs) {
        const Listener recorder = m_recorderHandler; // it may clear its own slot
        recorder(*event);
    }
    if (evaluated && m_eventHandler && m_eventHandler->dispatch)
        m_eventHandler->dispatch();
    return swallow;
}

} // namespace lirwen
