#pragma once

#include "dictation/PrecedingTextReader.h"

namespace lirwen {

// Reads the text before the caret through the context's paste target snapshot; absent
// without one.
class SnapshotPrecedingTextReader final : public PrecedingTextReader {
public:
    std::optional<QString> precedingText(const AppContext &context, qsizetype maxLength) override
    {
        if (!context.pasteTargetSnapshot)
            return std::nullopt;
        return context.pasteTargetSnapshot->precedingText(maxLength);
    }
};

} // namespace lirwen
