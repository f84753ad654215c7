#include "dictionary/ReplacementApplier.h"

#include <benchmark/benchmark.h>

// 200 rules, as a full dictionary sends them, applied to dictated text of a given length.
// Most rules find nothing, as in real use; a few word rules and phrase rules match often.

namespace {

using lirwen::ReplacementApplier;
using lirwen::ReplacementRule;

QList<ReplacementRule> dictionaryRules()
{
    QList<ReplacementRule> rules;
    const QList<QPair<const char *, const char *>> matching { { "teh", "the" }, { "adn", "and" }, { "gpt", "ChatGPT" },
        { "kubernets", "Kubernetes" }, { "new line", "newline" }, { "mr.", "mister" }, { "e mail", "email" },
        { "um", "" } };
    for (const auto &[from, to] : matching)
        rules.append({ QUuid::createUuid(), QString::fromLatin1(from), QString::fromLatin1(to), {} });
    for (int i = 0; rules.size() < 200; ++i) {
        // Word rules mostly; every tenth one a phrase.
        const QString from = i % 10 == 0 ? QStringLiteral("phrase %1 here").arg(i) : QStringLiteral("wrd%1").arg(i);
        rules.append({ QUuid::createUuid(), from, QStringLiteral("Replacement%1").arg(i), {} });
    }
    return rules;
}

QString dictatedText(qsizetype length)
{
    static const char *const words[] = { "so", "um", "I", "think", "teh", "meeting", "adn", "then", "we", "asked",
        "GPT", "about", "kubernets.", "Then", "a", "new line", "for", "Mr.", "Smith,", "please", "send", "an", "e mail",
        "today.", "It's", "fine", "naïve", "café" };
    QString text;
    text.reserve(length + 16);
    for (size_t i = 0; text.size() < length; ++i) {
        text += QString::fromUtf8(words[(i * 7 + i / 5) % std::size(words)]);
        text += QLatin1Char(' ');
    }
    text.truncate(length);
    return text;
}

void BM_ApplyDictionary(benchmark::State &state)
{
    const QList<ReplacementRule> rules = dictionaryRules();
    const QString text = dictatedText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplacementApplier::apply(rules, text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}

BENCHMARK(BM_ApplyDictionary)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Complexity(benchmark::oN);

} // namespace
