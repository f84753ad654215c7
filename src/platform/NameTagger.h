#pragma once

#include "platform/UnicodeText.h"

#include <QList>
#include <QStringView>
#include <optional>

namespace lirwen {

// The kinds of name a tagger may give a word.
enum class NameTag { PersonalName, PlaceName, OrganizationName };

// One word of a tagged text: its [start, end) UTF-16 range and its name tag, if any.
struct NameToken {
    UnicodeText::Range range;
    std::optional<NameTag> tag;
};

// Named-entity tagging of a text: its words (no spaces, no punctuation) in text order, each
// with an optional name tag. Which words are names is the tagger's own business.
class NameTagger {
public:
    virtual ~NameTagger() = default;
    virtual QList<NameToken> tag(QStringView text) const = 0;
};

} // namespace lirwen
