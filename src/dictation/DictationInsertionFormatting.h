#pragma once

#include "backend/RetroactiveEditPayload.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lirwen {

struct RecordingSessionResult;

// How a piece of a history row's text is drawn: the row's own style, the secondary colour, the
// joining seam (primary colour, solid underline at 0.38 opacity), or the " + " between the
// context and an original text (primary at 0.35 opacity, medium weight).
enum class HistoryTextStyle { Plain, Secondary, Seam, PlusMarker };

struct HistoryTextSpan {
    QString text;
    HistoryTextStyle style = HistoryTextStyle::Plain;

    friend bool operator==(const HistoryTextSpan &, const HistoryTextSpan &) = default;
};
using HistoryText = QList<HistoryTextSpan>;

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
    static QString trimTrailingSpacesAndTabs(const QString &text);

    // How a processed dictation joined the text around it, as its history record keeps it.
    struct HistoryRepresentation {
        std::optional<QString> connectedPrecedingText;
        std::optional<QString> connectedDeletedText;
        std::optional<QString> connectedSeamText;
        std::optional<QString> connectedFollowingText;
        QString text;

        friend bool operator==(const HistoryRepresentation &, const HistoryRepresentation &) = default;
    };
    // The pieces of a row that shows its dictation joined to the context.
    struct FormattedHistorySpans {
        std::optional<QString> dimmedPrefix;
        std::optional<QString> addedSeam;
        QString separatorAfterSeam;
        QString primaryText;
        std::optional<QString> dimmedSuffix;

        friend bool operator==(const FormattedHistorySpans &, const FormattedHistorySpans &) = default;
    };

    // The requested deletion is recorded (at most four characters) whether or not it was done.
    static HistoryRepresentation historyRepresentation(const QString &text, std::optional<qint64> deleteBefore,
        const std::optional<RetroactiveEditPayload> &retroactiveEdit,
        const std::optional<QString> &sentPrecedingContext);
    // The same of a processed recording: its formatted text, deletion, edit and sent context.
    static HistoryRepresentation historyRepresentation(const RecordingSessionResult &result);
    // The last line, shortened at the front to about 120 characters beyond 140.
    static std::optional<QString> currentLineContext(const QString &text);
    // The last sentence of the last line, shortened at the front like a line.
    static std::optional<QString> currentSentenceContext(const QString &text);
    // The first line, shortened at the end to about 140 characters beyond 160.
    static std::optional<QString> firstLineContext(const QString &text);
    static FormattedHistorySpans formattedHistorySpans(const std::optional<QString> &precedingText,
        const std::optional<QString> &seamText, const std::optional<QString> &followingText, const QString &text);
    // The row's text in the formatted display mode; empty pieces are left out.
    static HistoryText connectedAttributedText(const std::optional<QString> &precedingText,
        const std::optional<QString> &seamText, const std::optional<QString> &followingText, const QString &text);
    // The row's text in the original display mode: the context, " + ", the original text.
    static HistoryText emphasizedAttributedText(const std::optional<QString> &precedingText,
        const std::optional<QString> &deletedText, const std::optional<QString> &followingText, const QString &text);

    // ".", ",", ";", ":", "!", "?" and "…".
    static const QStringList &seamPunctuation();
    // The most characters of the sent context that must still end the field for a deletion.
    static constexpr qsizetype deletionCheckWindow = 80;
    static constexpr qint64 maximumDeletion = 4;
};

} // namespace lirwen
