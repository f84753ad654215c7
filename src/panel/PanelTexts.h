#pragma once

#include "dictionary/VocabularyTerm.h"

#include <QList>
#include <QString>

namespace lirwen {

// The panel's texts that depend on what they show. Outside texts go in verbatim.
namespace PanelTexts {

// Exactly the controller's hold-down hint: same characters, case-sensitive, no trimming.
bool isHoldDownHint(const QString &message);
QString vocabularyLearnedTitle(const QList<VocabularyTerm> &terms);
// Empty below two terms, else every term in order joined by ", ".
QString vocabularyLearnedMessage(const QList<VocabularyTerm> &terms);
QString microphoneNoSignalMessage(const QString &deviceName);
QString transcriptFallbackAccessibleLabel(const QString &transcript);
// Upper-case term ids in order joined by U+001E; empty for no terms.
QString vocabularyLearnedIdentity(const QList<VocabularyTerm> &terms);

} // namespace PanelTexts

} // namespace lirwen
