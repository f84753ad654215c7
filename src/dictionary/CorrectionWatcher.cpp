#include "dictionary/CorrectionWatcher.h"

#include "dictionary/DictionaryStore.h"
#include "platform/Clock.h"
#include "platform/UnicodeText.h"

namespace lirwen {

CorrectionWatcher::CorrectionWatcher(Clock &clock, DictionaryStore &store, const NameTagger &tagger,
    FeatureFlagCheck hasFeatureFlag, std::function<bool()> isAutoAddEnabled, LearnedHandler onLearned)
    : m_clock(clock)
    , m_store(store)
    , m_learner(&tagger)
    , m_hasFeatureFlag(std::move(hasFeatureFlag))
    , m_isAutoAddEnabled(std::move(isAutoAddEnabled))
    , m_onLearned(std::move(onLearned))
{
}

QCoro::Task<void> CorrectionWatcher::watch(
    QString pastedText, std::unique_ptr<PastedFieldReader> reader, CancellationToken token)
{
    if (!reader || !m_hasFeatureFlag || !m_hasFeatureFlag(FeatureFlag::DictionaryAutoAdd))
        co_return;
    if (!m_isAutoAddEnabled || !m_isAutoAddEnabled())
        co_return;
    const QString pasted = UnicodeText::trimmed(pastedText);
    if (pasted.isEmpty())
        co_return;
    co_await m_clock.sleep(firstReadDelay, token);
    if (token.isCancelled())
        co_return;
    const std::optional<QString> baseline = co_await readStableFieldText(*reader, token);
    if (!baseline)
        co_return;
    // The paste landed in this field only when the field holds the pasted text.
    if (*baseline != pasted && !baseline->contains(pasted, Qt::CaseInsensitive))
        co_return;
    co_await pollFieldForCorrections(pasted, *baseline, *reader, token);
}

QCoro::Task<std::optional<QString>> CorrectionWatcher::readStableFieldText(
    PastedFieldReader &reader, CancellationToken token)
{
    for (int attempt = 0; attempt < baselineAttempts; ++attempt) {
        if (token.isCancelled())
            co_return std::nullopt;
        // Each attempt picks the field afresh; the one whose two reads agree is the one watched.
        const FieldRead first = reader.readNewField();
        if (first.kind == FieldRead::Kind::Gone)
            co_return std::nullopt;
        if (first.succeeded()) {
            co_await m_clock.sleep(secondReadDelay, token);
            if (token.isCancelled())
                co_return std::nullopt;
            const FieldRead second = reader.readField();
            if (second.kind == FieldRead::Kind::Gone)
                co_return std::nullopt;
            if (second.succeeded() && second.text == first.text)
                co_return first.text;
        }
        co_await m_clock.sleep(failedAttemptDelay, token);
    }
    co_return std::nullopt;
}

QCoro::Task<void> CorrectionWatcher::pollFieldForCorrections(
    QString pastedText, QString baseline, PastedFieldReader &reader, CancellationToken token)
{
    std::optional<QString> lastSeen;
    int stableCount = 0;
    for (int pollCount = 0; pollCount < maxPolls; ++pollCount) {
        co_await m_clock.sleep(pollInterval, token);
        if (token.isCancelled())
            co_return;
        const FieldRead read = reader.readField();
        if (read.kind == FieldRead::Kind::Gone)
            co_return;
        if (!read.succeeded())
            continue; // neither breaks nor advances the count
        if (read.text == baseline || read.text == pastedText) {
            lastSeen.reset();
            stableCount = 0;
        } else if (lastSeen && read.text == *lastSeen) {
            if (++stableCount >= repeatsNeeded) {
                learn(pastedText, read.text);
                co_return;
            }
        } else {
            lastSeen = read.text;
            stableCount = 0;
        }
    }
}

void CorrectionWatcher::learn(const QString &pastedText, const QString &editedText)
{
    const QStringList proposals = m_learner.learnTerms(pastedText, editedText, m_store.lowercasedKnownWords());
    QList<VocabularyTerm> added;
    for (qsizetype i = 0; i < proposals.size() && i < maxLearnedTerms; ++i) {
        if (auto term = m_store.addTerm(proposals[i], true))
            added.append(*term);
    }
    if (!added.isEmpty() && m_onLearned)
        m_onLearned(added);
}

} // namespace lirwen
