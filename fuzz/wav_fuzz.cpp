// Feeds arbitrary bytes to the WAV header reader. A layout it accepts lies inside the bytes.
#include "platform/WavFile.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    if (const auto layout = lirwen::WavFile::layoutOf(bytes, &error)) {
        if (layout->dataOffset < 0 || layout->dataLength < 0 || layout->dataOffset + layout->dataLength > bytes.size())
            std::abort();
    }
    return 0;
}
