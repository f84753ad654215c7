#include "dictionary/HeuristicNameTagger.h"
#include "dictionary/VocabularyLearner.h"

#include <benchmark/benchmark.h>

// learnTerms on the main thread after a paste of 20 words with one word corrected, in a field
// that also holds other text: 500,000 characters (past the edit bound, so nothing is
// proposed) and just under 1,000 other words (within it). Target: under 50 ms each.

namespace {

using lirwen::HeuristicNameTagger;
using lirwen::VocabularyLearner;

const QString pasted = QStringLiteral(
    "so I think we should restart the cubernetes pod before the demo and then check the logs again tomorrow");
const QString corrected = QStringLiteral(
    "so I think we should restart the Kubernetes pod before the demo and then check the logs again tomorrow");

// Other words of the field, as prose with some names and punctuation.
QString otherText(qsizetype minCharacters, qsizetype maxWords)
{
    static const char *const words[]
        = { "Dear", "Ola,", "the", "quarterly", "report", "is", "ready.", "Please", "review", "section", "four", "and",
              "send", "notes", "to", "Marta", "by", "Friday;", "thanks!", "API", "GitHub", "café", "naïve", "2024" };
    QString text;
    qsizetype count = 0;
    for (size_t i = 0; text.size() < minCharacters && count < maxWords; ++i, ++count) {
        text += QString::fromUtf8(words[(i * 7 + i / 3) % std::size(words)]);
        text += (i % 12 == 11) ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

void learn(benchmark::State &state, const QString &field)
{
    const HeuristicNameTagger tagger;
    const VocabularyLearner learner(&tagger);
    const QString edited = field + corrected;
    qsizetype proposals = 0;
    for (auto _ : state) {
        const QStringList terms = learner.learnTerms(pasted, edited, {});
        proposals = terms.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["proposals"] = double(proposals);
    state.counters["fieldCharacters"] = double(edited.size());
}

void BM_LearnInLongField(benchmark::State &state)
{
    learn(state, otherText(500000 - corrected.size(), 1 << 30));
}

void BM_LearnBesideAlmostThousandWords(benchmark::State &state)
{
    learn(state, otherText(1 << 30, 998));
}

} // namespace

BENCHMARK(BM_LearnInLongField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearnBesideAlmostThousandWords)->Unit(benchmark::kMillisecond);
