// Feeds arbitrary bytes, split at arbitrary points, through the conversation stream's line
// splitter, server-sent-event parser and event decoder.
#include "backend/ConversationEventParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses where the body is cut into network reads.
    const size_t step = 1 + data[0] % 64;
    lirwen::ServerSentEventLineSplitter splitter;
    lirwen::ConversationEventParser parser;
    try {
        for (size_t at = 1; at < size; at += step) {
            const QByteArray piece(reinterpret_cast<const char *>(data + at), qsizetype(std::min(step, size - at)));
            for (const QString &line : splitter.append(piece))
                parser.handleLine(line);
        }
        if (auto last = splitter.finish())
            parser.handleLine(*last);
        parser.finish();
    } catch (const lirwen::ConversationDecodingError &) {
    }
    return 0;
}
