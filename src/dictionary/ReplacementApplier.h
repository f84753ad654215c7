#pragma once

#include "dictionary/ReplacementRule.h"

#include <QList>
#include <QString>

namespace lirwen {

// Applies the user's replacement rules to a transcribed text on the device, one rule after
// the other in list order. A rule whose `from` is all word characters replaces whole words
// (default Unicode word boundaries); any other `from` is a phrase whose word-character ends
// must stand at word boundaries. A `from` written in lower case matches any case; a `to`
// written in lower case takes a capital where the match had one or starts a sentence.
class ReplacementApplier {
public:
    ReplacementApplier() = delete;

    static QString apply(const QList<ReplacementRule> &rules, const QString &text);
};

} // namespace lirwen
