#pragma once

#include <QString>

namespace lirwen {

// An edit of earlier inserted text proposed by the backend: replace `target`, which is followed
// by `suffixAfter` up to the caret, with `replacement`.
struct RetroactiveEditPayload {
    QString target;
    QString replacement;
    QString suffixAfter;

    friend bool operator==(const RetroactiveEditPayload &, const RetroactiveEditPayload &) = default;
};

} // namespace lirwen
