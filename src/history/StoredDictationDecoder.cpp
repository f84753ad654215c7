#include "history/StoredDictationDecoder.h"

#include "history/Utf8Character.h"
#include "platform/ReferenceDate.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lirwen {

namespace {

enum class Field {
    Id,
    OriginalText,
    EnhancedText,
    Text, // the one text of the earliest records
    PrecedingContext,
    ConnectedPrecedingText,
    ConnectedDeletedText,
    ConnectedSeamText,
    ConnectedFollowingText,
    Timestamp,
    SourceAppBundleId,
    SourceURL,
    AudioFileURL,
    Duration,
    ProcessingStatus,
};
constexpr size_t fieldCount = size_t(Field::ProcessingStatus) + 1;

constexpr std::array<std::string_view, fieldCount> fieldNames { "id", "originalText", "enhancedText", "text",
    "precedingContext", "connectedPrecedingText", "connectedDeletedText", "connectedSeamText", "connectedFollowingText",
    "timestamp", "sourceAppBundleId", "sourceURL", "audioFileURL", "duration", "processingStatus" };

// One member's value as it stands in the bytes.
struct Value {
    enum class Kind { Absent, Null, Boolean, String, Number };
    Kind kind = Kind::Absent;
    std::string_view bytes; // a string's, between its quotes, escapes and all
    bool escaped = false;
    bool ascii = true;
    double number = 0;
};

using Values = std::array<Value, fieldCount>;

// True when none of the eight bytes ends a plain run of a string: a quote, a backslash or a
// byte of a multi-byte character.
bool plainWord(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    const auto hasZeroByte = [](std::uint64_t v) { return (v - ones) & ~v & high; };
    return ((word & high) | hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\'))) == 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// One object of members, read as Qt's parser reads it; false wherever that reading is not
// certain to be the same.
class Scanner {
public:
    explicit Scanner(QByteArrayView json)
        : m_at(json.data())
        , m_end(json.data() + json.size())
    {
    }

    bool readObject(Values &values)
    {
        if (!take('{'))
            return false;
        skipSpace();
        if (m_at < m_end && *m_at == '}') {
            ++m_at;
            return atEnd();
        }
        for (;;) {
            Value key;
            if (!take('"') || !readStringBody(key) || key.escaped || !take(':'))
                return false;
            skipSpace();
            Value value;
            if (!readValue(value))
                return false;
            if (Value *known = fieldValue(values, key.bytes)) {
                // Qt keeps the last of two equal keys; a record never has them.
                if (known->kind != Value::Kind::Absent)
                    return false;
                *known = value;
            }
            if (take(','))
                continue;
            if (take('}'))
                return atEnd();
            return false;
        }
    }

private:
    static Value *fieldValue(Values &values, std::string_view key)
    {
        for (size_t i = 0; i < fieldCount; ++i) {
            if (fieldNames[i] == key)
                return &values[i];
        }
        return nullptr;
    }

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    bool take(char c)
    {
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    bool atEnd()
    {
        skipSpace();
        return m_at == m_end;
    }

    bool readValue(Value &value)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '"':
            ++m_at;
            value.kind = Value::Kind::String;
            return readStringBody(value);
        case 'n':
            value.kind = Value::Kind::Null;
            return readWord("null");
        case 't':
            value.kind = Value::Kind::Boolean;
            return readWord("true");
        case 'f':
            value.kind = Value::Kind::Boolean;
            return readWord("false");
        default:
            value.kind = Value::Kind::Number;
            return readNumber(value.number);
        }
    }

    bool readWord(std::string_view word)
    {
        if (size_t(m_end - m_at) < word.size() || std::memcmp(m_at, word.data(), word.size()) != 0)
            return false;
        m_at += word.size();
        return true;
    }

    // After the opening quote: up to and past the closing one. The bytes must be UTF-8 as
    // Qt's parser takes it (no overlong form, no surrogate, nothing past U+10FFFF).
    bool readStringBody(Value &value)
    {
        const char *start = m_at;
        for (;;) {
            while (m_end - m_at >= 8) {
                std::uint64_t word;
                std::memcpy(&word, m_at, sizeof word);
                if (!plainWord(word))
                    break;
                m_at += 8;
            }
            if (m_at == m_end)
                return false;
            const auto byte = static_cast<unsigned char>(*m_at);
            if (byte == '"') {
                value.bytes = std::string_view(start, size_t(m_at - start));
                ++m_at;
                return true;
            }
            if (byte == '\\') {
                value.escaped = true;
                if (!skipEscape())
                    return false;
            } else if (byte < 0x80) {
                ++m_at;
            } else {
                value.ascii = false;
                if (!skipCharacter())
                    return false;
            }
        }
    }

    // The escapes the program's writer uses; Qt reads any other escaped letter as itself,
    // which no stored record has.
    bool skipEscape()
    {
        if (m_end - m_at < 2)
            return false;
        switch (m_at[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            m_at += 2;
            return true;
        case 'u':
            if (m_end - m_at < 6)
                return false;
            for (int i = 2; i < 6; ++i) {
                if (!isHexDigit(m_at[i]))
                    return false;
            }
            m_at += 6;
            return true;
        default:
            return false;
        }
    }

    bool skipCharacter()
    {
        const int length = utf8CharacterLength(reinterpret_cast<const unsigned char *>(m_at), m_end - m_at);
        m_at += length;
        return length > 0;
    }

    // JSON's strict number form. Qt reads it as the nearest double, as from_chars does, except
    // where it refuses it or turns it into another value: out of range, below the normal
    // doubles, or a negative zero.
    bool readNumber(double &number)
    {
        const char *start = m_at;
        bool nonZeroDigit = false;
        const auto digits = [&] {
            const char *first = m_at;
            while (m_at < m_end && isDigit(*m_at)) {
                nonZeroDigit = nonZeroDigit || *m_at != '0';
                ++m_at;
            }
            return m_at > first;
        };
        if (m_at < m_end && *m_at == '-')
            ++m_at;
        if (m_at < m_end && *m_at == '0')
            ++m_at;
        else if (m_at == m_end || !isDigit(*m_at) || !digits())
            return false;
        if (m_at < m_end && *m_at == '.') {
            ++m_at;
            if (!digits())
                return false;
        }
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            const bool mantissaNonZero = nonZeroDigit;
            if (!digits())
                return false;
            nonZeroDigit = mantissaNonZero;
        }
        const auto [end, error] = std::from_chars(start, m_at, number);
        if (error != std::errc() || end != m_at || !std::isfinite(number))
            return false;
        if (number == 0)
            return !nonZeroDigit && *start != '-';
        return std::fpclassify(number) == FP_NORMAL;
    }

    const char *m_at;
    const char *m_end;
};

// A string's text with its escapes read as Qt reads them: each \u escape is one UTF-16 unit,
// a surrogate alone included.
QString unescaped(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    size_t runStart = 0;
    size_t i = 0;
    const auto flushRun = [&] {
        if (i > runStart)
            text.append(QString::fromUtf8(bytes.data() + runStart, qsizetype(i - runStart)));
    };
    while (i < bytes.size()) {
        if (bytes[i] != '\\') {
            ++i;
            continue;
        }
        flushRun();
        const char escape = bytes[i + 1];
        switch (escape) {
        case 'b':
            text.append(QChar(0x08));
            break;
        case 'f':
            text.append(QChar(0x0c));
            break;
        case 'n':
            text.append(QChar(0x0a));
            break;
        case 'r':
            text.append(QChar(0x0d));
            break;
        case 't':
            text.append(QChar(0x09));
            break;
        case 'u': {
            char16_t unit = 0;
            for (size_t k = i + 2; k < i + 6; ++k)
                unit = char16_t(unit << 4 | hexValue(bytes[k]));
            text.append(QChar(unit));
            i += 4;
            break;
        }
        default: // '"', '\\' and '/'
            text.append(QLatin1Char(escape));
            break;
        }
        i += 2;
        runStart = i;
    }
    flushRun();
    return text;
}

QString textOf(const Value &value)
{
    if (value.escaped)
        return unescaped(value.bytes);
    if (value.ascii)
        return QString::fromLatin1(value.bytes.data(), qsizetype(value.bytes.size()));
    return QString::fromUtf8(value.bytes.data(), qsizetype(value.bytes.size()));
}

CompactText compactTextOf(const Value &value)
{
    if (value.escaped)
        return CompactText(unescaped(value.bytes));
    return CompactText::fromValidUtf8(QByteArrayView(value.bytes.data(), qsizetype(value.bytes.size())));
}

bool isAbsentOrNull(const Value &value)
{
    return value.kind == Value::Kind::Absent || value.kind == Value::Kind::Null;
}

// An optional member of a text: false for any other type.
bool readOptionalText(const Value &value, std::optional<QString> &text)
{
    if (isAbsentOrNull(value))
        return true;
    if (value.kind != Value::Kind::String)
        return false;
    text = textOf(value);
    return true;
}

// The one form UuidText::parse reads: groups of 8, 4, 4, 4 and 12 hexadecimal digits in either
// case, joined by hyphens.
bool isUuidForm(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

std::optional<DictationProcessingStatus> statusNamed(const Value &value)
{
    if (value.escaped)
        return fromRawValue<DictationProcessingStatus>(unescaped(value.bytes));
    for (const auto &entry : RawValues<DictationProcessingStatus>::table()) {
        if (value.bytes == entry.word)
            return entry.value;
    }
    return std::nullopt;
}

const Value &valueOf(const Values &values, Field field)
{
    return values[size_t(field)];
}

} // namespace

std::optional<DictationItem> StoredDictationDecoder::decode(QByteArrayView json, const QDateTime &now)
{
    Values values;
    if (!Scanner(json).readObject(values))
        return std::nullopt;
    const auto value = [&values](Field field) -> const Value & { return valueOf(values, field); };
    DictationItem item;

    const Value &id = value(Field::Id);
    if (id.kind == Value::Kind::String) {
        if (id.escaped || !isUuidForm(id.bytes))
            return std::nullopt;
        item.id = QUuid::fromString(QLatin1StringView(id.bytes.data(), qsizetype(id.bytes.size())));
    } else if (isAbsentOrNull(id)) {
        item.id = QUuid::createUuid();
    } else {
        return std::nullopt;
    }

    const Value &original = value(Field::OriginalText);
    const Value &enhanced = value(Field::EnhancedText);
    const Value &legacyText = value(Field::Text);
    for (const Value *text : { &original, &enhanced, &legacyText }) {
        if (!isAbsentOrNull(*text) && text->kind != Value::Kind::String)
            return std::nullopt;
    }
    if (original.kind == Value::Kind::String && enhanced.kind == Value::Kind::String) {
        item.originalText = compactTextOf(original);
        item.enhancedText = compactTextOf(enhanced);
    } else if (legacyText.kind == Value::Kind::String) {
        item.originalText = compactTextOf(legacyText);
        item.enhancedText = item.originalText;
    }

    const std::pair<Field, std::optional<QString> *> texts[] = {
        { Field::PrecedingContext, &item.precedingContext },
        { Field::ConnectedPrecedingText, &item.connectedPrecedingText },
        { Field::ConnectedDeletedText, &item.connectedDeletedText },
        { Field::ConnectedSeamText, &item.connectedSeamText },
        { Field::ConnectedFollowingText, &item.connectedFollowingText },
        { Field::SourceAppBundleId, &item.sourceAppBundleId },
        { Field::SourceURL, &item.sourceURL },
    };
    for (const auto &[field, text] : texts) {
        if (!readOptionalText(value(field), *text))
            return std::nullopt;
    }

    const Value &timestamp = value(Field::Timestamp);
    if (timestamp.kind == Value::Kind::Number)
        item.timestamp = ReferenceDate::fromSeconds(timestamp.number);
    else if (isAbsentOrNull(timestamp))
        item.timestamp = now;
    else
        return std::nullopt;

    const Value &audio = value(Field::AudioFileURL);
    if (audio.kind == Value::Kind::String) {
        const QString text = textOf(audio);
        if (!audio.escaped && StoredURL::isPlainRecordText(audio.bytes))
            item.audioFileURL = StoredURL::fromEncoded(text);
        else if (!(item.audioFileURL = StoredURL::fromRecordText(text)))
            return std::nullopt;
    } else if (!isAbsentOrNull(audio)) {
        return std::nullopt;
    }

    const Value &duration = value(Field::Duration);
    if (duration.kind == Value::Kind::Number)
        item.duration = duration.number;
    else if (!isAbsentOrNull(duration))
        return std::nullopt;

    const Value &status = value(Field::ProcessingStatus);
    if (status.kind == Value::Kind::String) {
        const std::optional<DictationProcessingStatus> named = statusNamed(status);
        if (!named)
            return std::nullopt;
        item.processingStatus = *named;
    } else if (!isAbsentOrNull(status)) {
        return std::nullopt;
    }
    return item;
}

} // namespace lirwen
