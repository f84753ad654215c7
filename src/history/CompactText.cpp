#include "history/CompactText.h"

#include <QStringView>
#include <cstring>

namespace lirwen {

namespace {

// Never the first byte of UTF-8.
constexpr char rawUtf16Mark = '\xff';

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
