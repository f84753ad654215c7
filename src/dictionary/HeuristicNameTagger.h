#pragma once

#include "platform/NameTagger.h"

namespace lirwen {

// The desktop's name tagger, with no language model: a word is a personal name when it starts
// with an upper-case letter, holds a lower-case letter, is no stop word and does not begin a
// sentence (the first word, or the first after ".", "!", "?", "…" or a line break). Nothing
// else is tagged. Words are the default word segments.
class HeuristicNameTagger final : public NameTagger {
public:
    QList<NameToken> tag(QStringView text) const override;
};

} // namespace lirwen
