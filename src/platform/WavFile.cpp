#include "platform/WavFile.h"

#include "platform/StoredFile.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace lirwen {

namespace {

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

std::optional<WavFile> fail(QString *error, const QString &message)
{
    if (error != nullptr)
        *error = message;
    return std::nullopt;
}

} // namespace

std::optional<WavFile::Layout> WavFile::layoutOf(const QByteArray &bytes, QString *error)
{
    if (bytes.size() < 12 || std::memcmp(bytes.constData(), "RIFF", 4) != 0
        || std::memcmp(bytes.constData() + 8, "WAVE", 4) != 0) {
        fail(error, QStringLiteral("not a RIFF/WAVE file"));
        return std::nullopt;
    }
    Layout layout;
    bool hasData = false;
    qint64 offset = 12;
    while (offset + 8 <= bytes.size()) {
        const char *chunk = bytes.constData() + offset;
        const qint64 length = u32(chunk + 4);
        const qint64 available = std::min<qint64>(length, bytes.size() - offset - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            layout.format = u16(chunk + 8);
            layout.channelCount = u16(chunk + 10);
            layout.sampleRate = u32(chunk + 12);
            layout.bitsPerSample = u16(chunk + 22);
            if (layout.format == 0xFFFE && available >= 26)
                layout.format = u16(chunk + 32); // the sub-format's first two bytes
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            hasData = true;
            layout.dataOffset = offset + 8;
            layout.dataLength = available; // streamed files may give a length past the end
        }
        offset += 8 + length + (length & 1);
    }
    if (!hasData || layout.channelCount == 0 || layout.sampleRate == 0) {
        fail(error, QStringLiteral("missing fmt or data chunk"));
        return std::nullopt;
    }
    return layout;
}

std::optional<WavFile> WavFile::read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    const QByteArray bytes = file.readAll();
    const auto layout = layoutOf(bytes, error);
    if (!layout)
        return std::nullopt;
    const quint16 format = layout->format;
    const quint16 channels = layout->channelCount;
    const quint16 bits = layout->bitsPerSample;
    const char *data = bytes.constData() + layout->dataOffset;
    const qint64 dataLength = layout->dataLength;
    const bool isFloat = format == 3 && bits == 32;
    const bool isInteger = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isInteger)
        return fail(error, QStringLiteral("unsupported sample format %1 with %2 bits").arg(format).arg(bits));

    WavFile wav;
    wav.sampleRate = layout->sampleRate;
    wav.channelCount = channels;
    const int width = bits / 8;
    const qint64 frameBytes = static_cast<qint64>(width) * channels;
    const qint64 count = dataLength / frameBytes * channels;
    wav.samples.resize(static_cast<size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        const char *p = data + i * width;
        float value = 0.0f;
        if (isFloat) {
            value = qFromLittleEndian<float>(p);
        } else if (bits == 8) {
            value = (static_cast<float>(static_cast<unsigned char>(*p)) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            value = static_cast<float>(qFromLittleEndian<qint16>(p)) / 32768.0f;
        } else if (bits == 24) {
            const qint32 raw = static_cast<qint32>(static_cast<unsigned char>(p[0])
                | (static_cast<unsigned char>(p[1]) << 8) | (static_cast<unsigned char>(p[2]) << 16));
            value = static_cast<float>((raw << 8) >> 8) / 8388608.0f;
        } else {
            value = static_cast<float>(static_cast<double>(qFromLittleEndian<qint32>(p)) / 2147483648.0);
        }
        wav.samples[static_cast<size_t>(i)] = value;
    }
    return wav;
}

bool WavFile::write(const QString &path) const
{
    const quint32 dataLength = static_cast<quint32>(samples.size() * sizeof(float));
    QByteArray bytes;
    bytes.reserve(44 + static_cast<qsizetype>(dataLength));
    auto put16 = [&bytes](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    };
    auto put32 = [&bytes](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    };
    bytes.append("RIFF", 4);
    put32(36 + dataLength);
    bytes.append("WAVEfmt ", 8);
    put32(16);
    put16(3); // IEEE float
    put16(static_cast<quint16>(channelCount));
    put32(static_cast<quint32>(sampleRate));
    put32(static_cast<quint32>(sampleRate) * channelCount * 4);
    put16(static_cast<quint16>(channelCount * 4));
    put16(32);
    bytes.append("data", 4);
    put32(dataLength);
    for (const float value : samples) {
        char b[4];
        qToLittleEndian(value, b);
        bytes.append(b, 4);
    }
    return bool(StoredFile::write(path, bytes, StoredFile::Access::Default));
}

} // namespace lirwen
