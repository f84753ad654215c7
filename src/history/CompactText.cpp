#include "history/CompactText.h"

#include "history/Utf8Character.h"

#include <QStringView>
#include <cstdint>
#include <cstring>

namespace lirwen {

namespace {

// Never the first byte of UTF-8.
constexpr char rawUtf16Mark = '\xff';

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = at + bytes.size();
    while (at < end) {
        // Runs of ASCII, the most of a text, eight bytes at a time.
        std::uint64_t word = 0;
        while (end - at >= 8 && (std::memcpy(&word, at, sizeof word), (word & 0x8080808080808080ULL) == 0))
            at += 8;
        if (at == end)
            break;
        if (*at < 0x80) {
            ++at;
            continue;
        }
        const int length = utf8CharacterLength(at, end - at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace

CompactText::CompactText(const QString &text)
{
    if (text.isEmpty())
        return;
    if (QStringView(text).isValidUtf16()) {
        m_bytes = text.toUtf8();
        m_bytes.squeeze(); // the conversion leaves room for three bytes a character
        return;
    }
    const qsizetype bytes = text.size() * qsizetype(sizeof(QChar));
    m_bytes.reserve(bytes + 1);
    m_bytes.append(rawUtf16Mark);
    m_bytes.append(reinterpret_cast<const char *>(text.constData()), bytes);
}

CompactText CompactText::fromValidUtf8(QByteArrayView bytes)
{
    CompactText text;
    text.m_bytes = bytes.toByteArray();
    return text;
}

std::optional<CompactText> CompactText::fromUtf8(QByteArrayView bytes)
{
    if (!isValidUtf8(bytes))
        return std::nullopt;
    return fromValidUtf8(bytes);
}

std::optional<QByteArrayView> CompactText::utf8() const
{
    if (!m_bytes.isEmpty() && m_bytes.front() == rawUtf16Mark)
        return std::nullopt;
    return QByteArrayView(m_bytes);
}

QString CompactText::toString() const
{
    if (m_bytes.isEmpty())
        return QString();
    if (m_bytes.front() != rawUtf16Mark)
        return QString::fromUtf8(m_bytes);
    QString text((m_bytes.size() - 1) / qsizetype(sizeof(QChar)), Qt::Uninitialized);
    std::memcpy(text.data(), m_bytes.constData() + 1, size_t(text.size()) * sizeof(QChar));
    return text;
}

} // namespace lirwen
