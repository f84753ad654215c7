// The history with 10,000 stored dictations of realistic size: loading it (and 10 and 100,000;
// targets at most 25 ms at 10,000 and 250 ms at 100,000), one record decoded (the compact
// record the database keeps, and the JSON object earlier versions wrote), one add with its
// save (and at 10 dictations, which should cost about the same), one statistics pass, the
// main thread's share of an add (the call itself and publishing the returned projection;
// encoding and writing happen on the store's thread), and the resident memory a loaded history
// holds per entry at 10,000 and 100,000.
#include "history/CompactDictationRecord.h"
#include "history/DesktopAppDisplayNameProvider.h"
#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "history/DictationStatistics.h"
#include "history/StoredDictationDecoder.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/ProcessMemory.h"
#include "support/RealisticHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace lirwen;

namespace {

using test::realisticHistory;
using test::realisticItem;
using test::storedDictations;

// A store over a real database with the history already on disk.
struct Setup {
    explicit Setup(int count = storedDictations)
        : items(realisticHistory(SystemClock::shared().now(), count))
    {
        QList<DictationHistoryStorage::Entry> entries;
        for (const DictationItem &item : items)
            entries.append({ item.id, DictationHistoryStore::encodeRecord(item) });
        DictationHistoryDatabaseStorage(folder.path()).write(DictationHistoryStore::historyKey(user), entries, nullptr);
        // A history on disk was written in an earlier run. Written just now, its pages would
        // still wait to be flushed, and the first save's sync would pay for them.
        ::sync();
    }
    DictationHistoryStore::Services services()
    {
        return { defaults, nullptr, databases, SystemClock::shared(), appNames };
    }

    QTemporaryDir folder;
    UserDefaults defaults;
    DictationHistoryDatabaseStorage databases { folder.path() };
    // No application installed: no names, as a new desktop has.
    XdgDesktopApplications applications { QStringList() };
    DesktopAppDisplayNameProvider appNames { applications };
    const QUuid user = QUuid::createUuid();
    DictationItemList items;
};

// The CPU time of every thread of the process so far.
double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// A start's load of the history stored on disk, up to its projection, with a storage of its own
// each time, so that the database is opened and read again. Letting go of the loaded history
// afterwards is not part of it: teardown_ms. cores_busy: the CPU time of all threads over the
// load's time.
void BM_Load(benchmark::State &state)
{
    Setup setup(int(state.range(0)));
    double teardownSeconds = 0;
    double cpuSeconds = 0;
    double loadSeconds = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        auto databases = std::make_unique<DictationHistoryDatabaseStorage>(setup.folder.path());
        auto store = std::make_unique<DictationHistoryStore>(DictationHistoryStore::Services {
            setup.defaults, nullptr, *databases, SystemClock::shared(), setup.appNames });
        auto projection = QCoro::waitFor(store->setUser(setup.user, false));
        benchmark::DoNotOptimize(projection.items.size());
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        loadSeconds += double(clock.nsecsElapsed()) * 1e-9;
        cpuSeconds += processCpuSeconds() - cpuBefore;
        clock.restart();
        projection = {};
        store.reset();
        databases.reset();
        teardownSeconds += double(clock.nsecsElapsed()) * 1e-9;
    }
    state.counters["teardown_ms"] = benchmark::Counter(teardownSeconds * 1e3 / double(state.iterations()));
    state.counters["cores_busy"] = benchmark::Counter(loadSeconds > 0 ? cpuSeconds / loadSeconds : 0);
}
BENCHMARK(BM_Load)->Arg(10)->Arg(storedDictations)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The one conversion of a database an earlier version wrote (a JSON object in each row,
// version 1) into records, as its first opening makes it, and the load that reads the result.
void BM_ConvertEarlierDatabase(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir folder;
    const QUuid user = QUuid::createUuid();
    const QString key = DictationHistoryStore::historyKey(user);
    const QString earlier = folder.filePath(QStringLiteral("earlier.sqlite"));
    {
        QList<DictationHistoryStorage::Entry> entries;
        for (const DictationItem &item : realisticHistory(SystemClock::shared().now(), count))
            entries.append({ item.id, DictationHistoryStore::encodeItem(item) });
        QTemporaryDir writing;
        QString written;
        {
            DictationHistoryDatabaseStorage storage(writing.path());
            storage.write(key, entries, nullptr);
            written = storage.databasePath(key);
        }
        // The last connection to close folds the log into the file, which then stands alone.
        sqlite3 *handle = nullptr;
        sqlite3_open(QFile::encodeName(written).constData(), &handle);
        sqlite3_exec(handle, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        QFile::copy(written, earlier);
    }
    UserDefaults defaults;
    XdgDesktopApplications applications { QStringList() };
    DesktopAppDisplayNameProvider appNames { applications };
    for (auto _ : state) {
        QTemporaryDir run;
        QFile::copy(earlier, QDir(run.path()).filePath(key + QStringLiteral(".sqlite")));
        QElapsedTimer clock;
        clock.start();
        DictationHistoryDatabaseStorage databases(run.path());
        DictationHistoryStore store({ defaults, nullptr, databases, SystemClock::shared(), appNames });
        const auto projection = QCoro::waitFor(store.setUser(user, false));
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        if (projection.items.size() != count)
            state.SkipWithError("the converted history is not whole");
    }
}
BENCHMARK(BM_ConvertEarlierDatabase)
    ->Arg(storedDictations)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The storage's part of a load: the rows read and decoded, without the projection.
void BM_ReadAndDecode(benchmark::State &state)
{
    Setup setup;
    const QString key = DictationHistoryStore::historyKey(setup.user);
    for (auto _ : state) {
        DictationHistoryDatabaseStorage databases(setup.folder.path());
        const auto decoded
            = DictationHistoryStore::decodeEntries(databases.read(key).entries, SystemClock::shared().now());
        benchmark::DoNotOptimize(decoded.items.size());
    }
}
BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMillisecond);

// The records of a load decoded on this thread: an earlier version's JSON object by the full
// reader (a JSON document, then the item's reader) and by the quick one, and the compact record
// the database keeps: the CPU time per record.
enum class RecordReader { Full, Quick, Compact };

void BM_DecodeRecord(benchmark::State &state)
{
    const auto reader = RecordReader(state.range(0));
    state.SetLabel(reader == RecordReader::Full ? "full" : reader == RecordReader::Quick ? "quick" : "compact");
    const QDateTime now = SystemClock::shared().now();
    QList<QByteArray> records;
    for (const DictationItem &item : realisticHistory(now, 1000)) {
        records.append(reader == RecordReader::Compact ? DictationHistoryStore::encodeRecord(item)
                                                       : DictationHistoryStore::encodeItem(item));
    }
    qsizetype next = 0;
    for (auto _ : state) {
        const QByteArray &record = records[next++ % records.size()];
        switch (reader) {
        case RecordReader::Full:
            benchmark::DoNotOptimize(DictationItem::fromJson(QJsonDocument::fromJson(record).object(), now));
            break;
        case RecordReader::Quick:
            benchmark::DoNotOptimize(StoredDictationDecoder::decode(record, now));
            break;
        case RecordReader::Compact:
            benchmark::DoNotOptimize(CompactDictationRecord::decode(record));
            break;
        }
    }
}
BENCHMARK(BM_DecodeRecord)->ArgName("reader")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One dictation encoded and saved by the storage alone (no projection): added first, replaced
// (the oldest, the far end of the list) or removed, at 10 and at 10,000 stored dictations.
enum class SavedChange { Add, Replace, Remove };

void BM_SaveOneChange(benchmark::State &state)
{
    Setup setup(int(state.range(0)));
    const auto change = SavedChange(state.range(1));
    const QString key = DictationHistoryStore::historyKey(setup.user);
    DictationItem oldest = setup.items.last();
    state.SetLabel(change == SavedChange::Add ? "add" : change == SavedChange::Replace ? "replace" : "remove");
    int n = 0;
    for (auto _ : state) {
        bool saved = false;
        switch (change) {
        case SavedChange::Add: {
            const DictationItem item = realisticItem(--n, SystemClock::shared().now());
            saved = setup.databases.insertFirst(key, { item.id, DictationHistoryStore::encodeRecord(item) }, nullptr);
            break;
        }
        case SavedChange::Replace:
            oldest.enhancedText = oldest.enhancedText.toString() + QLatin1Char('!');
            saved = setup.databases.replaceFirst(
                key, oldest.id, { oldest.id, DictationHistoryStore::encodeRecord(oldest) }, nullptr);
            break;
        case SavedChange::Remove:
            saved = setup.databases.removeAll(key, setup.items[n++ % setup.items.size()].id, nullptr);
            break;
        }
        if (!saved)
            state.SkipWithError("the change was not saved");
    }
}
BENCHMARK(BM_SaveOneChange)
    ->ArgNames({ "stored", "change" })
    ->ArgsProduct(
        { { 10, storedDictations }, { int(SavedChange::Add), int(SavedChange::Replace), int(SavedChange::Remove) } })
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_AddAndSave(benchmark::State &state)
{
    Setup setup(int(state.range(0)));
    DictationHistoryStore store(setup.services());
    QCoro::waitFor(store.setUser(setup.user, false));
    int n = 0;
    // The first two adds after a load make the store's own copy of the list the caller holds
    // (a pointer per entry) and room before it, and the database's first write after a read
    // costs more: apart from the later ones.
    double firstTwoSeconds = 0;
    double laterSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const auto projection = QCoro::waitFor(store.addItem(realisticItem(--n, SystemClock::shared().now())));
        benchmark::DoNotOptimize(projection.items.size());
        (n >= -2 ? firstTwoSeconds : laterSeconds) += double(clock.nsecsElapsed()) * 1e-9;
    }
    state.counters["first_two_ms"] = benchmark::Counter(firstTwoSeconds * 1e3 / 2);
    state.counters["later_ms"] = benchmark::Counter(laterSeconds * 1e3 / double(state.iterations() - 2));
}
BENCHMARK(BM_AddAndSave)->Arg(10)->Arg(storedDictations)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_StatisticsPass(benchmark::State &state)
{
    const QDateTime now = SystemClock::shared().now();
    const DictationItemList items = realisticHistory(now);
    for (auto _ : state) {
        const auto projection = DictationHistoryProjection::make(items, now, nullptr);
        benchmark::DoNotOptimize(projection.homeSummary.totalWords);
    }
}
BENCHMARK(BM_StatisticsPass)->Unit(benchmark::kMillisecond);

// The main thread's own time (its CPU time, which other busy threads do not inflate) of a
// change: the call up to its hand-off to the store, then apply() of the returned projection.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <typename Change>
void measureMainThreadShare(benchmark::State &state, DictationHistory &history, Change change)
{
    double callSeconds = 0;
    double applySeconds = 0;
    for (auto _ : state) {
        double started = threadSeconds();
        auto task = change();
        const double call = threadSeconds() - started;
        const auto projection = QCoro::waitFor(std::move(task));
        started = threadSeconds();
        history.apply(projection);
        const double apply = threadSeconds() - started;
        callSeconds += call;
        applySeconds += apply;
        state.SetIterationTime(call + apply);
    }
    state.counters["call_us"] = benchmark::Counter(callSeconds * 1e6 / double(state.iterations()));
    state.counters["apply_us"] = benchmark::Counter(applySeconds * 1e6 / double(state.iterations()));
}

void BM_AddMainThreadShare(benchmark::State &state)
{
    Setup setup;
    DictationHistory history(setup.services());
    QCoro::waitFor(history.setUser(setup.user, false));
    int n = 0;
    measureMainThreadShare(
        state, history, [&] { return history.store().addItem(realisticItem(--n, SystemClock::shared().now())); });
}
BENCHMARK(BM_AddMainThreadShare)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// The same for a replace, whose visible list keeps its length.
void BM_ReplaceMainThreadShare(benchmark::State &state)
{
    Setup setup;
    DictationHistory history(setup.services());
    QCoro::waitFor(history.setUser(setup.user, false));
    DictationItem last = setup.items.last();
    measureMainThreadShare(state, history, [&] {
        last.enhancedText = last.enhancedText.toString() + QLatin1Char('!');
        return history.store().replaceItem(last.id, last);
    });
}
BENCHMARK(BM_ReplaceMainThreadShare)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// Resident bytes of the process, after freed memory went back to the system.
double trimmedResidentBytes()
{
    malloc_trim(0);
    return test::residentBytes();
}

void BM_ResidentBytesPerEntry(benchmark::State &state)
{
    const int count = int(state.range(0));
    Setup setup(count);
    setup.items = {}; // only what the loaded history holds is measured
    for (auto _ : state) {
        const double before = trimmedResidentBytes();
        const double heapBefore = test::heapBytesInUse();
        DictationHistory history(setup.services());
        QCoro::waitFor(history.setUser(setup.user, false));
        const double after = trimmedResidentBytes();
        const double heapAfter = test::heapBytesInUse();
        benchmark::DoNotOptimize(history.items().size());
        state.counters["bytes_per_entry"] = benchmark::Counter((after - before) / double(count));
        state.counters["heap_bytes_per_entry"] = benchmark::Counter((heapAfter - heapBefore) / double(count));
        // Changes keep the list before the last one for the next change, once the first two
        // have made it: what a history holds from its second dictation on.
        for (int n = 1; n <= 2; ++n)
            QCoro::waitFor(history.addItem(realisticItem(-n, SystemClock::shared().now())));
        state.counters["after_adds_bytes_per_entry"]
            = benchmark::Counter((trimmedResidentBytes() - before) / double(count));
    }
}
BENCHMARK(BM_ResidentBytesPerEntry)->Arg(storedDictations)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
