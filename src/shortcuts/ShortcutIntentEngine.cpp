#include "shortcuts/ShortcutIntentEngine.h"

#include <algorithm>

namespace lirwen {

using Kind = ShortcutIntentEngine::Session::Kind;
using Intent = ShortcutIntent::Kind;

namespace {

// A down event of a component that was not already held: auto-repeat of a held key (the
// second press of a double tap held a little longer) must not end a hands-free recording.
bool isFreshDown(const ShortcutKeyEvent &event)
{
    return event.isDown() && event.before().count(event.component()) == 0;
}

} // namespace

ShortcutIntentEngine::ShortcutIntentEngine(ShortcutBindings bindings, Duration doubleTapThreshold)
    : m_bindings(std::move(bindings))
    , m_threshold(doubleTapThreshold)
{
}

void ShortcutIntentEngine::setSession(Session::Kind kind, ShortcutChord chord, Duration deadline)
{
    m_session = Session { kind, std::move(chord), deadline };
}

void ShortcutIntentEngine::reset()
{
    m_session = Session();
    m_doubleTap = DoubleTapState();
}

std::optional<Duration> ShortcutIntentEngine::pendingStopDeadline() const
{
    if (m_session.kind == Kind::DictationPendingStop || m_session.kind == Kind::AssistantPendingStop)
        return m_session.deadline;
    return std::nullopt;
}

QList<ShortcutIntent> ShortcutIntentEngine::advance(Duration now)
{
    if (m_session.kind == Kind::DictationPendingStop && now >= m_session.deadline) {
        setSession(Kind::Idle);
        return { ShortcutIntent::of(Intent::StopDictation) };
    }
    if (m_session.kind == Kind::AssistantPendingStop && now >= m_session.deadline) {
        setSession(Kind::Idle);
        return { ShortcutIntent::of(Intent::StopAssistant) };
    }
    return {};
}

QList<ShortcutIntent> ShortcutIntentEngine::handle(
    const ShortcutKeyEvent &event, Duration now, const ShortcutRuntimeContext &context)
{
    QList<ShortcutIntent> out = advance(now);

    if (m_session.kind == Kind::DictationHandsFree) {
        if (auto intent = handsFreeDictationRule(event, context))
            out << *intent;
        return out;
    }
    if (m_session.kind == Kind::AssistantHandsFree) {
        if (isFreshDown(event) && m_session.chord.contains(event.component())) {
            setSession(Kind::Idle);
            out << ShortcutIntent::of(Intent::StopAssistantHandsFree);
        }
        return out;
    }
    if (auto intent = assistantRule(event, now, context)) {
        out << *intent;
        return out;
    }
    if (auto intent = dictationRule(event, now)) {
        out << *intent;
        return out;
    }
    if (context.canUseAssistantMode && !context.isRecording && m_bindings.openChatBinding
        && matchesActivation(*m_bindings.openChatBinding, event, now)) {
        out << ShortcutIntent::of(Intent::OpenChat);
        return out;
    }
    if (m_bindings.showLastQuickFixChord && !context.isRecording
        && m_bindings.showLastQuickFixChord->isNewlyPressed(event)) {
        out << ShortcutIntent::of(Intent::ShowLastQuickFix);
        return out;
    }
    // A quick-fix binding identical to open chat's leaves the gesture to open chat.
    if (context.canUseQuickFix && !context.isRecording && m_bindings.quickFixBinding
        && m_bindings.quickFixBinding != m_bindings.openChatBinding
        && matchesActivation(*m_bindings.quickFixBinding, event, now)) {
        out << ShortcutIntent::of(Intent::QuickFix);
        return out;
    }
    return out;
}

std::optional<ShortcutIntent> ShortcutIntentEngine::assistantRule(
    const ShortcutKeyEvent &event, Duration now, const ShortcutRuntimeContext &context)
{
    if (!context.canUseAssistantMode)
        return std::nullopt;
    if (m_session.kind == Kind::AssistantPendingStop && now <= m_session.deadline && event.isDown()
        && m_session.chord.isNewlyPressed(event)) {
        setSession(Kind::AssistantHandsFree, m_session.chord);
        return ShortcutIntent::of(Intent::EnterAssistantHandsFree);
    }
    if (m_bindings.assistantChord && m_bindings.assistantChord->isNewlyPressed(event)) {
        switch (m_session.kind) {
        case Kind::DictationHold:
        case Kind::DictationPendingStop:
            setSession(Kind::AssistantHold, *m_bindings.assistantChord);
            return ShortcutIntent::of(Intent::PromoteToAssistant);
        case Kind::Idle:
            setSession(Kind::AssistantHold, *m_bindings.assistantChord);
            return ShortcutIntent::of(Intent::StartAssistant);
        default:
            return std::nullopt;
        }
    }
    if (m_session.kind == Kind::AssistantHold && m_session.chord.isReleased(event))
        setSession(Kind::AssistantPendingStop, m_session.chord, now + m_threshold);
    return std::nullopt;
}

std::optional<ShortcutIntent> ShortcutIntentEngine::dictationRule(const ShortcutKeyEvent &event, Duration now)
{
    if (m_session.kind == Kind::DictationPendingStop && now <= m_session.deadline && event.isDown()
        && m_session.chord.isNewlyPressed(event)) {
        setSession(Kind::DictationHandsFree, m_session.chord);
        return ShortcutIntent::of(Intent::EnterDictationHandsFree);
    }
    if (m_session.kind == Kind::DictationHold && m_session.chord.isReleased(event)) {
        setSession(Kind::DictationPendingStop, m_session.chord, now + m_threshold);
        return std::nullopt;
    }
    if (m_session.kind == Kind::Idle && m_bindings.dictationChord && m_bindings.dictationChord->isNewlyPressed(event)) {
        setSession(Kind::DictationHold, *m_bindings.dictationChord);
        return ShortcutIntent::of(Intent::StartDictation);
    }
    return std::nullopt;
}

std::optional<ShortcutIntent> ShortcutIntentEngine::handsFreeDictationRule(
    const ShortcutKeyEvent &event, const ShortcutRuntimeContext &context)
{
    if (!isFreshDown(event))
        return std::nullopt;
    if (m_session.chord.contains(event.component())) {
        setSession(Kind::Idle);
        return ShortcutIntent::stopDictationHandsFree(false);
    }
    if (event.kind == ShortcutKeyEvent::Kind::KeyDown && event.keyCode == Key::returnKeyCode
        && context.isDictationHandsFreeEnterAutoSubmitEnabled) {
        setSession(Kind::Idle);
        return ShortcutIntent::stopDictationHandsFree(true);
    }
    return std::nullopt;
}

bool ShortcutIntentEngine::matchesActivation(
    const ShortcutActivationBinding &binding, const ShortcutKeyEvent &event, Duration now)
{
    const ShortcutChord &chord = binding.chord;
    if (binding.activation == ShortcutActivationBinding::Activation::SinglePress)
        return chord.isNewlyPressed(event);

    const PressedSet before = event.before();
    const PressedSet after = event.after();
    // Anything besides the chord held after this event spoils the gesture; Caps Lock being
    // on is no key held (unless the chord holds it).
    const auto capsLock = ShortcutComponent::ofModifier(ModifierKey::CapsLock);
    const bool otherKeys
        = std::any_of(after.begin(), after.end(), [&](const auto &c) { return !chord.contains(c) && c != capsLock; });
    if (otherKeys) {
        m_doubleTap.lastReleaseDates.erase(chord);
        m_doubleTap.combinedChords.insert(chord);
        return false;
    }
    if (chord.isEmpty())
        return false;
    const bool heldBefore = chord.isSatisfied(before);
    const bool heldAfter = chord.isSatisfied(after);
    if (heldBefore && heldAfter)
        return false;
    if (heldBefore) { // a release
        if (m_doubleTap.combinedChords.count(chord))
            m_doubleTap.lastReleaseDates.erase(chord);
        else
            m_doubleTap.lastReleaseDates[chord] = now;
        return false;
    }
    if (heldAfter) { // a press
        const auto it = m_doubleTap.lastReleaseDates.find(chord);
        if (it != m_doubleTap.lastReleaseDates.end() && now - it->second <= m_threshold) {
            m_doubleTap.lastReleaseDates.erase(it);
            return true;
        }
        m_doubleTap.combinedChords.erase(chord);
        return false;
    }
    return false;
}

} // namespace lirwen
