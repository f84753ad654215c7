#include "audio/AudioFileInspector.h"

#include "platform/WavFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace lirwen {

namespace {

constexpr double opusRate = 48000.0;
constexpr qint64 pageHeaderSize = 27;

PlatformError failure(AudioFileInspector::Failure kind, const QString &description)
{
    return { AudioFileInspector::errorDomain, qint64(kind), description, {}, {} };
}

struct OggScan {
    bool opus = false;
    int preSkip = 0;
    std::optional<qint64> lastGranule;
};

// Walks the page headers of the first logical stream; stops at the first page that is not
// whole (a file cut short) or not a page at all.
OggScan scanOgg(QFile &file)
{
    OggScan scan;
    std::optional<quint32> serial;
    qint64 offset = 0;
    const qint64 size = file.size();
    bool first = true;
    while (offset + pageHeaderSize <= size) {
        file.seek(offset);
        const QByteArray header = file.read(pageHeaderSize);
        if (header.size() != pageHeaderSize || !header.startsWith("OggS") || header[4] != 0)
            break;
        const int segments = quint8(header[26]);
        const QByteArray table = file.read(segments);
        if (table.size() != segments)
            break;
        qint64 bodySize = 0;
        for (char lacing : table)
            bodySize += quint8(lacing);
        const qint64 bodyAt = offset + pageHeaderSize + segments;
        if (bodyAt + bodySize > size)
            break;
        const auto granule = qFromLittleEndian<qint64>(header.constData() + 6);
        const auto pageSerial = qFromLittleEndian<quint32>(header.constData() + 14);
        if (first) {
            // RFC 7845: the first page holds the identification header alone.
            const QByteArray head = file.read(qMin<qint64>(bodySize, 19));
            if (head.size() < 19 || !head.startsWith("OpusHead") || (quint8(head[8]) & 0xF0) != 0 || head[9] == 0)
                return scan;
            scan.opus = true;
            scan.preSkip = qFromLittleEndian<quint16>(head.constData() + 10);
            serial = pageSerial;
            first = false;
        } else if (pageSerial == *serial && granule != -1) {
            scan.lastGranule = granule;
        }
        offset = bodyAt + bodySize;
    }
    return scan;
}

} // namespace

AudioFileInspector::Inspection AudioFileInspector::inspect(const QString &path)
{
    Inspection result;
    const QFileInfo info(path);
    if (info.exists() && info.isFile())
        result.sizeBytes = info.size();
    QFile file(path);
    if (!info.exists()) {
        result.error = failure(Failure::NotFound, QStringLiteral("The file does not exist"));
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = failure(Failure::Unreadable, file.errorString());
        return result;
    }
    const QByteArray magic = file.peek(4);
    if (magic == "OggS") {
        const OggScan scan = scanOgg(file);
        if (!scan.opus) {
            result.error = failure(Failure::UnknownFormat, QStringLiteral("Not an Ogg Opus file"));
            return result;
        }
        result.readable = true;
        const qint64 samples = scan.lastGranule.value_or(0) - scan.preSkip;
        result.durationSeconds = samples > 0 ? double(samples) / opusRate : 0.0;
        return result;
    }
    if (magic == "RIFF") {
        file.close();
        QString reason;
        const std::optional<WavFile> wav = WavFile::read(path, &reason);
        if (!wav) {
            result.error = failure(Failure::UnknownFormat, reason);
            return result;
        }
        result.readable = true;
        if (wav->sampleRate > 0)
            result.durationSeconds = double(wav->frameCount()) / wav->sampleRate;
        return result;
    }
    result.error = failure(Failure::UnknownFormat, QStringLiteral("Not an audio file"));
    return result;
}

} // namespace lirwen
