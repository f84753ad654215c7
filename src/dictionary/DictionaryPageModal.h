#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace lirwen {

// Which entry sheet the dictionary page shows. A value with another identity replaces the
// sheet shown.
struct DictionaryPageModal {
    enum class Kind { Add, EditVocabulary, EditReplacement, DeleteVocabulary, DeleteReplacement };

    Kind kind = Kind::Add;
    std::optional<QString> prefilledSingleWord; // Add only
    QUuid entryId; // the others

    static DictionaryPageModal add(std::optional<QString> word = std::nullopt) { return { Kind::Add, word, {} }; }
    static DictionaryPageModal editVocabulary(const QUuid &id) { return { Kind::EditVocabulary, {}, id }; }
    static DictionaryPageModal editReplacement(const QUuid &id) { return { Kind::EditReplacement, {}, id }; }
    static DictionaryPageModal deleteVocabulary(const QUuid &id) { return { Kind::DeleteVocabulary, {}, id }; }
    static DictionaryPageModal deleteReplacement(const QUuid &id) { return { Kind::DeleteReplacement, {}, id }; }

    // "add:" and the word, "edit-v:", "edit-r:", "del-v:" or "del-r:" and the UUID.
    QString identity() const;
};

} // namespace lirwen
