#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// Why one stored dictation record could not be read or written.
class DictationItemCodingError final : public ComponentError {
public:
    enum class Kind {
        NotAnObject,
        WrongType,
        InvalidIdentifier,
        InvalidAudioFileURL,
        InvalidProcessingStatus,
        NonFiniteNumber
    };

    // The message is the kind's text with the key at fault, as logs show it.
    DictationItemCodingError(Kind kind, QString key);

    Kind kind() const { return static_cast<Kind>(code()); }
    // The JSON key at fault; empty for NotAnObject.
    QString key() const { return m_key; }

private:
    QString m_key;
};

} // namespace lirwen
