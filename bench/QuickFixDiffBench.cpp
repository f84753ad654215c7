#include "insertion/QuickFixDiff.h"

#include <QStringList>
#include <benchmark/benchmark.h>

using namespace lirwen;

namespace {

// About 50,000 characters of words with one word in twenty rewritten.
void quickFixDiffOfLongText(benchmark::State &state)
{
    QStringList in, out;
    qsizetype length = 0;
    for (int i = 0; length < 50'000; ++i) {
        const QString word = QStringLiteral("word%1").arg(i % 997);
        in << word;
        out << (i % 20 == 3 ? QStringLiteral("fixed%1").arg(i) : word);
        length += word.size() + 1;
    }
    const QString input = in.join(u' ');
    const QString output = out.join(u' ');
    for (auto _ : state) {
        QuickFixDiff diff(input, output);
        benchmark::DoNotOptimize(diff);
    }
}
BENCHMARK(quickFixDiffOfLongText)->Unit(benchmark::kMillisecond);

} // namespace
