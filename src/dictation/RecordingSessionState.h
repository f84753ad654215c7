#pragma once

#include "dictionary/VocabularyTerm.h"
#include "history/DictationItem.h"

#include <QList>
#include <QString>
#include <variant>

namespace lirwen {

// What the dictation session is doing now: two active states, the resting idle and the
// notices that say how the last attempt ended. Compared by case and payload; never stored.
class RecordingSessionState {
public:
    enum class Kind {
        Fallback, // text(): the dictated text that could not be inserted
        ProcessingFailed, // failedItem(): the stored record offered for a retry
        Error, // text(): the message for the user
        VocabularyLearned, // terms(): added to the dictionary after a paste
        MicrophoneNoSignal, // deviceName(): the input device that stayed silent
        Idle,
        Recording,
        Processing,
        OfflineNotice,
        UpdateRequired,
    };

    RecordingSessionState() = default; // idle

    static RecordingSessionState fallback(QString text) { return { Kind::Fallback, std::move(text) }; }
    static RecordingSessionState processingFailed(DictationItem item)
    {
        return { Kind::ProcessingFailed, std::move(item) };
    }
    static RecordingSessionState error(QString message) { return { Kind::Error, std::move(message) }; }
    static RecordingSessionState vocabularyLearned(QList<VocabularyTerm> terms)
    {
        return { Kind::VocabularyLearned, std::move(terms) };
    }
    static RecordingSessionState microphoneNoSignal(QString deviceName)
    {
        return { Kind::MicrophoneNoSignal, std::move(deviceName) };
    }
    static RecordingSessionState idle() { return { Kind::Idle, std::monostate {} }; }
    static RecordingSessionState recording() { return { Kind::Recording, std::monostate {} }; }
    static RecordingSessionState processing() { return { Kind::Processing, std::monostate {} }; }
    static RecordingSessionState offlineNotice() { return { Kind::OfflineNotice, std::monostate {} }; }
    static RecordingSessionState updateRequired() { return { Kind::UpdateRequired, std::monostate {} }; }

    Kind kind() const { return m_kind; }
    // The payloads; empty for the other cases.
    QString text() const;
    QString deviceName() const;
    const DictationItem *failedItem() const { return std::get_if<DictationItem>(&m_payload); }
    QList<VocabularyTerm> terms() const;
    // The case's name alone ("processingFailed"), never its payload, which may hold user text.
    QString caseName() const;

    // recording and processing: a new start is refused.
    bool isActive() const { return m_kind == Kind::Recording || m_kind == Kind::Processing; }
    // Everything but the active states and idle: lasts until replaced.
    bool isNotice() const { return !isActive() && m_kind != Kind::Idle; }

    friend bool operator==(const RecordingSessionState &, const RecordingSessionState &) = default;

private:
    using Payload = std::variant<std::monostate, QString, DictationItem, QList<VocabularyTerm>>;
    RecordingSessionState(Kind kind, Payload payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    {
    }

    Kind m_kind = Kind::Idle;
    Payload m_payload;
};

} // namespace lirwen
