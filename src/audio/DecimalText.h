#pragma once

#include <QString>

namespace lirwen {

// The default decimal form of a double in messages and log values: the shortest text that
// reads back as the same value, with ".0" on whole numbers (48000 gives "48000.0").
class DecimalText {
public:
    DecimalText() = delete;
    static QString of(double value);
};

} // namespace lirwen
