#include "dictation/RecordingSessionState.h"

namespace lirwen {

QString RecordingSessionState::text() const
{
    if (m_kind != Kind::Fallback && m_kind != Kind::Error)
        return {};
    return std::get<QString>(m_payload);
}

QString RecordingSessionState::deviceName() const
{
    return m_kind == Kind::MicrophoneNoSignal ? std::get<QString>(m_payload) : QString();
}

QList<VocabularyTerm> RecordingSessionState::terms() const
{
    if (const auto *terms = std::get_if<QList<VocabularyTerm>>(&m_payload))
        return *terms;
    return {};
}

} // namespace lirwen
