#include "history/CompactText.h"

#include <QStringView>
#include <cstdint>
#include <cstring>

namespace lirwen {

namespace {

// Never the first byte of UTF-8.
constexpr char rawUtf16Mark = '\xff';

bool isContinuation(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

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
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80; // the range of the second byte, which rules out the
        unsigned char high = 0xbf; // overlong forms, surrogates and what lies past U+10FFFF
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else {
            return false;
        }
        if (end - at < length || at[1] < low || at[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (!isContinuation(at[i]))
                return false;
        }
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
