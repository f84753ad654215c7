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

QString RecordingSessionState::caseName() const
{
    switch (m_kind) {
    case Kind::Fallback:
        return QStringLiteral("fallback");
    case Kind::ProcessingFailed:
        return QStringLiteral("processingFailed");
    case Kind::Error:
        return QStringLiteral("error");
    case Kind::VocabularyLearned:
        return QStringLiteral("vocabularyLearned");
    case Kind::MicrophoneNoSignal:
        return QStringLiteral("microphoneNoSignal");
    case Kind::Idle:
        return QStringLiteral("idle");
    case Kind::Recording:
        return QStringLiteral("recording");
    case Kind::Processing:
        return QStringLiteral("processing");
    case Kind::OfflineNotice:
        return QStringLiteral("offlineNotice");
    case Kind::UpdateRequired:
        return QStringLiteral("updateRequired");
    }
    return {};
}

} // namespace lirwen
