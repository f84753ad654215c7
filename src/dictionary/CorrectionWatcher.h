#pragma once

#include "account/FeatureFlag.h"
#include "dictionary/PastedFieldReader.h"
#include "dictionary/VocabularyLearner.h"
#include "dictionary/VocabularyTerm.h"
#include "platform/CancellationToken.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>

namespace lirwen {

class Clock;
class DictionaryStore;

// Learning from corrections after a paste: notes what the pasted-into field holds, then reads
// it every 0.8 s (at most 200 times); once a changed text has been read six times in a row it
// adds the learner's first 12 proposals to the dictionary as learned terms and hands the
// added ones to `onLearned`. It shows no error and writes no log on any path. GUI thread; the
// watcher (and the store) outlive every watch it runs.
class CorrectionWatcher {
public:
    static constexpr std::chrono::milliseconds firstReadDelay { 550 };
    static constexpr int baselineAttempts = 20;
    static constexpr std::chrono::milliseconds secondReadDelay { 120 };
    static constexpr std::chrono::milliseconds failedAttemptDelay { 180 };
    static constexpr std::chrono::milliseconds pollInterval { 800 };
    static constexpr int maxPolls = 200;
    static constexpr int repeatsNeeded = 5; // repeats after the first sight of a changed text
    static constexpr int maxLearnedTerms = 12;

    using FeatureFlagCheck = std::function<bool(FeatureFlag)>;
    using LearnedHandler = std::function<void(const QList<VocabularyTerm> &)>;

    CorrectionWatcher(Clock &clock, DictionaryStore &store, const NameTagger &tagger, FeatureFlagCheck hasFeatureFlag,
        std::function<bool()> isAutoAddEnabled, LearnedHandler onLearned);

    // One watch of the field the reader reaches. Ends early, without a further read or a store
    // change, once the token is cancelled.
    QCoro::Task<void> watch(QString pastedText, std::unique_ptr<PastedFieldReader> reader, CancellationToken token);

private:
    QCoro::Task<std::optional<QString>> readStableFieldText(PastedFieldReader &reader, CancellationToken token);
    QCoro::Task<void> pollFieldForCorrections(
        QString pastedText, QString baseline, PastedFieldReader &reader, CancellationToken token);
    void learn(const QString &pastedText, const QString &editedText);

    Clock &m_clock;
    DictionaryStore &m_store;
    VocabularyLearner m_learner;
    FeatureFlagCheck m_hasFeatureFlag;
    std::function<bool()> m_isAutoAddEnabled;
    LearnedHandler m_onLearned;
};

} // namespace lirwen
