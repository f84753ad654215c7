#pragma once

#include "platform/NameTagger.h"

#include <QHash>

namespace lirwen::test {

// A tagger from a table: the default word segments, each tagged as the table says for its
// exact text, untagged otherwise. `taggedTexts` records every text it was given.
class FakeNameTagger final : public NameTagger {
public:
    FakeNameTagger() = default;
    FakeNameTagger(std::initializer_list<std::pair<QString, NameTag>> names)
        : names(names)
    {
    }

    QList<NameToken> tag(QStringView text) const override
    {
        taggedTexts.append(text.toString());
        QList<NameToken> tokens;
        for (const UnicodeText::Range &range : UnicodeText::wordRanges(text)) {
            const QString word = text.sliced(range.start, range.end - range.start).toString();
            const auto it = names.constFind(word);
            tokens.append({ range, it == names.constEnd() ? std::nullopt : std::optional<NameTag>(*it) });
        }
        return tokens;
    }

    QHash<QString, NameTag> names;
    mutable QStringList taggedTexts;
};

} // namespace lirwen::test
