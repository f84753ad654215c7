#pragma once

#include <QString>
#include <exception>

namespace lirwen {

// Why one stored dictation record could not be read or written.
class DictationItemCodingError final : public std::exception {
public:
    enum class Kind {
        NotAnObject,
        WrongType,
        InvalidIdentifier,
        InvalidAudioFileURL,
        InvalidProcessingStatus,
        NonFiniteNumber
    };

    DictationItemCodingError(Kind kind, QString key)
        : m_kind(kind)
        , m_key(std::move(key))
    {
    }

    Kind kind() const { return m_kind; }
    // The JSON key at fault; empty for NotAnObject.
    QString key() const { return m_key; }
    const char *what() const noexcept override;
    // The message with the key, for logs.
    QString description() const;

private:
    Kind m_kind;
    QString m_key;
};

} // namespace lirwen
