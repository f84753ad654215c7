#include "dictionary/DictionaryPageModal.h"

#include "platform/UuidText.h"

namespace lirwen {

QString DictionaryPageModal::identity() const
{
    switch (kind) {
    case Kind::Add:
        return QStringLiteral("add:") + prefilledSingleWord.value_or(QString());
    case Kind::EditVocabulary:
        return QStringLiteral("edit-v:") + UuidText::of(entryId);
    case Kind::EditReplacement:
        return QStringLiteral("edit-r:") + UuidText::of(entryId);
    case Kind::DeleteVocabulary:
        return QStringLiteral("del-v:") + UuidText::of(entryId);
    case Kind::DeleteReplacement:
        return QStringLiteral("del-r:") + UuidText::of(entryId);
    }
    return {};
}

} // namespace lirwen
