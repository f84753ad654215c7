// Feeds arbitrary JSON to the readers of the backend's answers. The first byte picks the reader.
#include "backend/BackendPayloads.h"
#include "backend/ConnectorPayloads.h"
#include "backend/OpenRouterInferenceKey.h"
#include "platform/JSONReader.h"

#include <cstddef>
#include <cstdint>

namespace {

template <typename T> void read(const QByteArray &bytes)
{
    try {
        T::fromJSON(lirwen::JSONReader::parse(bytes));
    } catch (...) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 11) {
    case 0:
        read<lirwen::TranscriptionResult>(bytes);
        break;
    case 1:
        read<lirwen::DictionaryReplacementPayload>(bytes);
        break;
    case 2:
        read<lirwen::KnowledgePayload>(bytes);
        break;
    case 3:
        read<lirwen::AppVersionPolicy>(bytes);
        break;
    case 4:
        read<lirwen::CheckUserResult>(bytes);
        break;
    case 5:
        read<lirwen::DeleteAccountResult>(bytes);
        break;
    case 6:
        read<lirwen::DeleteAccountErrorResponse>(bytes);
        break;
    case 7:
        read<lirwen::ConnectorStatus>(bytes);
        break;
    case 8:
        read<lirwen::ConnectorLinkResult>(bytes);
        break;
    case 9:
        read<lirwen::ConnectorStatusResponse>(bytes);
        break;
    case 10:
        read<lirwen::OpenRouterInferenceKey>(bytes);
        break;
    }
    return 0;
}
