// One settings save with 10,000 knowledge entries and 1,000 todos stored in the settings, as
// the GUI thread sees it: the save timer's share (a snapshot handed to the writing thread) and,
// for comparison, a whole write on the caller's thread as sync() does at quit.
#include "platform/JsonFileUserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

using namespace lirwen;

namespace {

QByteArray records(int count, const char *field)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        array.append(QJsonObject { { QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces) },
            { QString::fromLatin1(field), QStringLiteral("Entry %1 with a realistic length of text").arg(i) },
            { QStringLiteral("description"), QStringLiteral("What the assistant should know about it") },
            { QStringLiteral("value"), QStringLiteral("someone@example.org, +41 44 123 45 67") } });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

struct Setup {
    Setup()
    {
        defaults.set(QStringLiteral("settings.knowledge"), records(10'000, "name"));
        defaults.set(QStringLiteral("pelkoTodoItems"), records(1'000, "title"));
        defaults.sync();
    }
    QTemporaryDir folder;
    JsonFileUserDefaults defaults { folder.filePath(QStringLiteral("settings.json")) };
    int changes = 0;
    void change() { defaults.set(QStringLiteral("settings.changes"), qint64(++changes)); }
};

void BM_SaveTimerShare(benchmark::State &state)
{
    Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        setup.change();
        state.ResumeTiming();
        setup.defaults.saveInBackground();
        state.PauseTiming();
        setup.defaults.sync(); // the write itself, off the clock
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveTimerShare)->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_WholeWriteOnTheCaller(benchmark::State &state)
{
    Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        setup.change();
        state.ResumeTiming();
        setup.defaults.sync();
    }
}
BENCHMARK(BM_WholeWriteOnTheCaller)->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace
