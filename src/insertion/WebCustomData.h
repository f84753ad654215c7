#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

namespace lirwen {

// Chromium's web custom data: a pickle of (type name, value) string pairs that browsers put
// on the pasteboard as "org.chromium.web-custom-data". All integers are 32-bit little-endian,
// strings are UTF-16 code units, every field starts on a multiple of 4.

// Reads from bytes that come from another application: every read is checked against the
// real size, in 64-bit arithmetic.
class PickleReader {
public:
    explicit PickleReader(const QByteArray &data)
        : m_data(data)
    {
    }
    std::optional<quint32> readUInt32();
    std::optional<QString> readString16();

private:
    const QByteArray &m_data;
    qint64 m_offset = 0;
};

void appendUInt32(quint32 value, QByteArray &buffer);
void appendString16(const QString &text, QByteArray &buffer);

// The type → value map of a container, or none when the bytes are no readable container
// (truncated, or announcing more than 999 entries).
std::optional<QMap<QString, QString>> parseWebCustomData(const QByteArray &data);
QByteArray makeWebCustomData(const QList<QPair<QString, QString>> &pairs);

} // namespace lirwen
