#pragma once

#include "dictation/AppContext.h"

#include <optional>

namespace lirwen {

// The text before the caret of a context's paste target, at most maxLength characters.
class PrecedingTextReader {
public:
    virtual ~PrecedingTextReader() = default;
    virtual std::optional<QString> precedingText(const AppContext &context, qsizetype maxLength) = 0;
};

} // namespace lirwen
