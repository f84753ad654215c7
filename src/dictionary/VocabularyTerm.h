#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace lirwen {

// A word or phrase the transcription should know. Fields are kept as given: trimming, limits
// and duplicate tests are the store's business.
struct VocabularyTerm {
    QUuid id;
    QString term;
    bool learnedAutomatically = false; // added by learning from corrections after a paste
    QDateTime addedAt;

    // Lenient reading: a missing id gives a new random one, a missing flag false, a missing
    // or unreadable date the distant past. Throws DictionaryError otherwise.
    static VocabularyTerm fromJson(const QJsonValue &value);
    QJsonObject toJson() const;

    // The strings compare under canonical equivalence, case-sensitive; dates exactly.
    friend bool operator==(const VocabularyTerm &a, const VocabularyTerm &b);
};

size_t qHash(const VocabularyTerm &term, size_t seed = 0);

} // namespace lirwen

// Its members move as their bytes, so that a long list grows by moving its memory: an entry
// added to a dictionary of a million while the file loads is appended on the GUI thread.
Q_DECLARE_TYPEINFO(lirwen::VocabularyTerm, Q_RELOCATABLE_TYPE);
