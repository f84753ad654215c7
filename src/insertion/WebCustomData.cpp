#include "insertion/WebCustomData.h"

namespace lirwen {

namespace {
constexpr quint32 maxEntries = 999;
}

std::optional<quint32> PickleReader::readUInt32()
{
    if (m_offset + 4 > qint64(m_data.size()))
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(m_data.constData() + m_offset);
    m_offset += 4;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

std::optional<QString> PickleReader::readString16()
{
    const auto units = readUInt32();
    if (!units)
        return std::nullopt;
    const qint64 bytes = qint64(*units) * 2;
    if (bytes > qint64(m_data.size()) - m_offset)
        return std::nullopt;
    // Little-endian code units; a lone surrogate becomes U+FFFD.
    const auto *p = reinterpret_cast<const uchar *>(m_data.constData() + m_offset);
    QString text;
    text.reserve(qsizetype(*units));
    for (qint64 i = 0; i < qint64(*units); ++i) {
        const char16_t u = char16_t(p[2 * i] | p[2 * i + 1] << 8);
        if (QChar::isHighSurrogate(u) && i + 1 < qint64(*units)) {
            const char16_t next = char16_t(p[2 * i + 2] | p[2 * i + 3] << 8);
            if (QChar::isLowSurrogate(next)) {
                text += QChar(u);
                text += QChar(next);
                ++i;
                continue;
            }
        }
        text += QChar::isSurrogate(u) ? QChar(QChar::ReplacementCharacter) : QChar(u);
    }
    m_offset += (bytes + 3) & ~qint64(3);
    return text;
}

void appendUInt32(quint32 value, QByteArray &buffer)
{
    const char bytes[4]
        = { char(value & 0xff), char((value >> 8) & 0xff), char((value >> 16) & 0xff), char((value >> 24) & 0xff) };
    buffer.append(bytes, 4);
}

void appendString16(const QString &text, QByteArray &buffer)
{
    appendUInt32(quint32(text.size()), buffer);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const char bytes[2] = { char(u & 0xff), char(u >> 8) };
        buffer.append(bytes, 2);
    }
    while (buffer.size() % 4 != 0)
        buffer.append('\0');
}

std::optional<QMap<QString, QString>> parseWebCustomData(const QByteArray &data)
{
    PickleReader reader(data);
    if (!reader.readUInt32()) // the payload size is not checked against the data
        return std::nullopt;
    const auto count = reader.readUInt32();
    if (!count || *count > maxEntries)
        return std::nullopt;
    QMap<QString, QString> map;
    for (quint32 i = 0; i < *count; ++i) {
        const auto type = reader.readString16();
        if (!type)
            return std::nullopt;
        const auto value = reader.readString16();
        if (!value)
            return std::nullopt;
        map.insert(*type, *value);
    }
    return map;
}

QByteArray makeWebCustomData(const QList<QPair<QString, QString>> &pairs)
{
    QByteArray payload;
    appendUInt32(quint32(pairs.size()), payload);
    for (const auto &[type, value] : pairs) {
        appendString16(type, payload);
        appendString16(value, payload);
    }
    QByteArray out;
    appendUInt32(quint32(payload.size()), out);
    out.append(payload);
    return out;
}

} // namespace lirwen
