#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>
#include <optional>

namespace lirwen {

// The one text form of a UUID that the program writes: 36 characters, upper-case hexadecimal
// digits in groups of 8, 4, 4, 4 and 12 joined by hyphens, no braces.
class UuidText {
public:
    UuidText() = delete;

    static QString of(const QUuid &id);
    // That form in either case; braces and every other form are refused.
    static std::optional<QUuid> parse(QStringView text);
};

} // namespace lirwen
