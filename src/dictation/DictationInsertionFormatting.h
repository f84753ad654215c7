#pragma once

#include "backend/RetroactiveEditPayload.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lirwen {

// What is really done with a dictation's text at the caret, decided just before typing from what
// the backend asked for and what the field holds now; and the split of a dictated text into the
// punctuation that joins it to the text before it and the rest. Counts are in user-perceived
// characters (grapheme clusters). Pure functions, safe on any thread.
class DictationInsertionFormatting {
public:
    struct InsertionPlan {
        int deleteBefore = 0; // characters before the caret: 0, or 1 to 4
        QString text;
        // Only when verified against the field; then it is applied instead of a plain insertion.
        std::optional<RetroactiveEditPayload> retroactiveEdit;

        friend bool operator==(const InsertionPlan &, const InsertionPlan &) = default;
    };

    struct LeadingSeam {
        QString seam;
        QString rest;

        friend bool operator==(const LeadingSeam &, const LeadingSeam &) = default;
    };

    // text: the formatted dictation; deleteBefore and retroactiveEdit: as the backend sent them;
    // sentPrecedingContext: the text before the caret sent with the request; textBeforeCaret:
    // read again now (absent when unreadable); hasSelection: the field has a non-empty selection.
    static InsertionPlan insertionPlan(const QString &text, std::optional<qint64> deleteBefore,
        const std::optional<RetroactiveEditPayload> &retroactiveEdit,
        const std::optional<QString> &sentPrecedingContext, const std::optional<QString> &textBeforeCaret,
        bool hasSelection);
    static LeadingSeam splitLeadingSeam(const QString &text);
    static QString trimLeadingSpacesAndTabs(const QString &text);

    // ".", ",", ";", ":", "!", "?" and "…".
    static const QStringList &seamPunctuation();
    // The most characters of the sent context that must still end the field for a deletion.
    static constexpr qsizetype deletionCheckWindow = 80;
    static constexpr qint64 maximumDeletion = 4;
};

} // namespace lirwen
