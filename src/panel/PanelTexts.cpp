#include "panel/PanelTexts.h"

#include "dictation/RecordingPanelViewModel.h"
#include "platform/UuidText.h"

#include <QStringList>

namespace lirwen::PanelTexts {

bool isHoldDownHint(const QString &message)
{
    return message == RecordingPanelViewModel::holdDownHint;
}

QString vocabularyLearnedTitle(const QList<VocabularyTerm> &terms)
{
    if (terms.size() == 1)
        return QStringLiteral("Added \u201C") + terms.first().term + QStringLiteral("\u201D to your dictionary");
    return QStringLiteral("Added %1 words to your dictionary").arg(terms.size());
}

QString vocabularyLearnedMessage(const QList<VocabularyTerm> &terms)
{
    if (terms.size() < 2)
        return {};
    QStringList texts;
    texts.reserve(terms.size());
    for (const auto &term : terms)
        texts.append(term.term);
    return texts.join(QStringLiteral(", "));
}

QString microphoneNoSignalMessage(const QString &deviceName)
{
    return QStringLiteral("We didn't pick up any audio from ") + deviceName
        + QStringLiteral(". Make sure it is well connected or switch your mic.");
}

QString transcriptFallbackAccessibleLabel(const QString &transcript)
{
    return QStringLiteral("Tip: Select a textbox first, then dictate. ") + transcript
        + QStringLiteral(". Text has been copied and can be pasted.");
}

QString vocabularyLearnedIdentity(const QList<VocabularyTerm> &terms)
{
    QStringList ids;
    ids.reserve(terms.size());
    for (const auto &term : terms)
        ids.append(UuidText::of(term.id));
    return ids.join(QChar(0x1E));
}

} // namespace lirwen::PanelTexts
