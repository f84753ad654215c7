#include "history/CompactDictationRecord.h"

#include "history/DictationItemCodingError.h"
#include "history/StoredDictationDecoder.h"
#include "platform/ReferenceDate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace lirwen {

namespace {

// The form's first byte; the layout after it:
//   id              16 bytes (RFC 4122 order)
//   timestamp       8 bytes, a little-endian double: seconds since the reference date
//   status          1 byte: 0 completed, 1 failed, 2 processing
//   duration        1 byte 0 (none) or 1, then 8 bytes of a little-endian double
//   ten texts       originalText, enhancedText, precedingContext, the four connected
//                   texts (preceding, deleted, seam, following), sourceAppBundleId,
//                   sourceURL, audioFileURL; each a varint of (length << 2 | kind), then
//                   its length in bytes (Latin-1, UTF-8) or in UTF-16 units
constexpr char formMark = '\x01';

enum TextKind : quint64 { Absent = 0, Latin1 = 1, Utf16 = 2, Utf8 = 3 };

constexpr quint8 statusCodes[] = { 0, 1, 2 };
static_assert(int(DictationProcessingStatus::Completed) == 0 && int(DictationProcessingStatus::Failed) == 1
    && int(DictationProcessingStatus::Processing) == 2);

class Writer {
public:
    Writer() { m_bytes.reserve(640); }

    void byte(quint8 value) { m_bytes.append(char(value)); }
    void raw(const void *data, qsizetype size) { m_bytes.append(static_cast<const char *>(data), size); }
    void number(double value)
    {
        const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(value));
        raw(&bits, sizeof bits);
    }
    void varint(quint64 value)
    {
        while (value >= 0x80) {
            byte(quint8(value | 0x80));
            value >>= 7;
        }
        byte(quint8(value));
    }
    void text(const std::optional<QString> &text)
    {
        if (!text) {
            varint(Absent);
            return;
        }
        const QStringView view(*text);
        const bool latin1 = std::all_of(view.begin(), view.end(), [](QChar c) { return c.unicode() < 0x100; });
        varint(quint64(view.size()) << 2 | (latin1 ? Latin1 : Utf16));
        if (latin1) {
            const qsizetype at = m_bytes.size();
            m_bytes.resize(at + view.size());
            for (qsizetype i = 0; i < view.size(); ++i)
                m_bytes[at + i] = char(view[i].unicode());
        } else {
            const qsizetype at = m_bytes.size();
            m_bytes.resize(at + view.size() * 2);
            qToLittleEndian<char16_t>(view.utf16(), view.size(), m_bytes.data() + at);
        }
    }
    void text(const CompactText &text)
    {
        if (const auto utf8 = text.utf8()) {
            varint(quint64(utf8->size()) << 2 | Utf8);
            raw(utf8->data(), utf8->size());
        } else {
            this->text(std::optional<QString>(text.toString()));
        }
    }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_at(bytes.data())
        , m_end(bytes.data() + bytes.size())
    {
    }

    bool atEnd() const { return m_at == m_end; }
    bool raw(void *out, qsizetype size)
    {
        if (m_end - m_at < size)
            return false;
        std::memcpy(out, m_at, size_t(size));
        m_at += size;
        return true;
    }
    bool byte(quint8 &value) { return raw(&value, 1); }
    bool number(double &value)
    {
        quint64 bits = 0;
        if (!raw(&bits, sizeof bits))
            return false;
        value = std::bit_cast<double>(qFromLittleEndian(bits));
        return std::isfinite(value);
    }
    bool varint(quint64 &value)
    {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            quint8 part = 0;
            if (!byte(part))
                return false;
            value |= quint64(part & 0x7f) << shift;
            if ((part & 0x80) == 0)
                return true;
        }
        return false;
    }
    // A text's kind and its bytes.
    bool text(TextKind &kind, std::string_view &bytes)
    {
        quint64 header = 0;
        if (!varint(header))
            return false;
        kind = TextKind(header & 3);
        const quint64 length = header >> 2;
        const quint64 size = kind == Utf16 ? length * 2 : length;
        if ((kind == Absent && length != 0) || length > quint64(m_end - m_at) || size > quint64(m_end - m_at))
            return false;
        bytes = std::string_view(m_at, size_t(size));
        m_at += size;
        return true;
    }
    bool text(std::optional<QString> &text)
    {
        TextKind kind = Absent;
        std::string_view bytes;
        if (!this->text(kind, bytes))
            return false;
        switch (kind) {
        case Absent:
            return true;
        case Latin1:
            text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
            return true;
        case Utf16:
            text = utf16(bytes);
            return true;
        case Utf8:
            break;
        }
        return false;
    }
    bool text(CompactText &text)
    {
        TextKind kind = Absent;
        std::string_view bytes;
        if (!this->text(kind, bytes))
            return false;
        if (kind == Utf8) {
            std::optional<CompactText> read
                = CompactText::fromUtf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            if (read)
                text = std::move(*read);
            return read.has_value();
        }
        // Written only for a text that is not valid UTF-16.
        if (kind != Utf16)
            return false;
        text = CompactText(utf16(bytes));
        return true;
    }

private:
    static QString utf16(std::string_view bytes)
    {
        QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
        qFromLittleEndian<char16_t>(bytes.data(), text.size(), text.data());
        return text;
    }

    const char *m_at;
    const char *m_end;
};

} // namespace

bool CompactDictationRecord::isCompact(QByteArrayView record)
{
    return !record.isEmpty() && record.front() == formMark;
}

QByteArray CompactDictationRecord::encode(const DictationItem &item)
{
    using Kind = DictationItemCodingError::Kind;
    const double seconds = ReferenceDate::secondsSince(item.timestamp);
    if (!std::isfinite(seconds))
        throw DictationItemCodingError(Kind::NonFiniteNumber, QStringLiteral("timestamp"));
    if (item.duration && !std::isfinite(*item.duration))
        throw DictationItemCodingError(Kind::NonFiniteNumber, QStringLiteral("duration"));
    Writer out;
    out.byte(quint8(formMark));
    const QByteArray id = item.id.toRfc4122();
    out.raw(id.constData(), id.size());
    out.number(seconds);
    out.byte(statusCodes[int(item.processingStatus)]);
    out.byte(item.duration ? 1 : 0);
    if (item.duration)
        out.number(*item.duration);
    out.text(item.originalText);
    out.text(item.enhancedText);
    for (const std::optional<QString> *text :
        { &item.precedingContext, &item.connectedPrecedingText, &item.connectedDeletedText, &item.connectedSeamText,
            &item.connectedFollowingText, &item.sourceAppBundleId, &item.sourceURL })
        out.text(*text);
    out.text(item.audioFileURL ? std::optional<QString>(item.audioFileURL->recordText()) : std::nullopt);
    return out.take();
}

std::optional<DictationItem> CompactDictationRecord::decode(QByteArrayView record)
{
    if (!isCompact(record))
        return std::nullopt;
    Reader in(record.sliced(1));
    DictationItem item;
    std::array<char, 16> id {};
    double seconds = 0;
    quint8 status = 0;
    quint8 hasDuration = 0;
    if (!in.raw(id.data(), qsizetype(id.size())) || !in.number(seconds) || !in.byte(status) || status > 2
        || !in.byte(hasDuration) || hasDuration > 1)
        return std::nullopt;
    item.id = QUuid::fromRfc4122(QByteArrayView(id.data(), qsizetype(id.size())));
    item.timestamp = ReferenceDate::fromSeconds(seconds);
    item.processingStatus = DictationProcessingStatus(status);
    if (hasDuration) {
        double duration = 0;
        if (!in.number(duration))
            return std::nullopt;
        item.duration = duration;
    }
    if (!in.text(item.originalText) || !in.text(item.enhancedText))
        return std::nullopt;
    for (std::optional<QString> *text :
        { &item.precedingContext, &item.connectedPrecedingText, &item.connectedDeletedText, &item.connectedSeamText,
            &item.connectedFollowingText, &item.sourceAppBundleId, &item.sourceURL }) {
        if (!in.text(*text))
            return std::nullopt;
    }
    // The recording's URL is read as the JSON object's reader reads it.
    std::optional<QString> audio;
    if (!in.text(audio))
        return std::nullopt;
    if (audio) {
        if (StoredURL::isPlainRecordText(QStringView(*audio)))
            item.audioFileURL = StoredURL::fromEncoded(*audio);
        else if (!(item.audioFileURL = StoredURL::fromRecordText(*audio)))
            return std::nullopt;
    }
    if (!in.atEnd())
        return std::nullopt;
    return item;
}

std::optional<DictationItem> CompactDictationRecord::readStored(
    QByteArrayView record, const QDateTime &now, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (isCompact(record)) {
        std::optional<DictationItem> item = decode(record);
        return item ? item : fail(QStringLiteral("The entry is not a complete record."));
    }
    if (std::optional<DictationItem> item = StoredDictationDecoder::decode(record, now))
        return item;
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(record.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("The data is not JSON: ") + parseError.errorString());
    if (!document.isObject())
        return fail(QStringLiteral("The entry is not a JSON object."));
    try {
        return DictationItem::fromJson(document.object(), now);
    } catch (const DictationItemCodingError &codingError) {
        return fail(codingError.message());
    }
}

std::optional<QByteArray> CompactDictationRecord::compactOf(QByteArrayView record, const QDateTime &now)
{
    if (isCompact(record))
        return record.toByteArray();
    const std::optional<DictationItem> item = readStored(record, now, nullptr);
    if (!item)
        return std::nullopt;
    try {
        return encode(*item);
    } catch (const DictationItemCodingError &) {
        return std::nullopt;
    }
}

} // namespace lirwen
