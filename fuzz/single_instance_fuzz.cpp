// Feeds arbitrary bytes to the single-instance server's message reader, which any local
// process can write to. A message it reads is encoded back to the same bytes.
#include "platform/SingleInstance.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<QStringList> urls = lirwen::SingleInstance::decode(bytes, &error);
    if (urls && !error.isEmpty())
        std::abort();
    if (urls && lirwen::SingleInstance::encode(*urls) != bytes)
        std::abort();
    return 0;
}
