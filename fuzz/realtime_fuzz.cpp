// Feeds arbitrary bytes to the reader of the realtime transcription server's messages, as a
// text frame and as a binary one.
#include "backend/RealtimeProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        lirwen::RealtimeProtocol::readServerText(QString::fromUtf8(bytes));
    } catch (...) {
    }
    try {
        lirwen::RealtimeProtocol::readServerData(bytes);
    } catch (...) {
    }
    return 0;
}
