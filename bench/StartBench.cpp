// The program itself on the test display (scripts/with-test-services.sh), signed out, in a
// fresh profile, against the loopback backend and hosted-auth service:
// - BM_LaunchWithDictionary: from starting the process to its "Application finished
//   launching" record, by when the window is up and the shortcuts are registered, with no
//   stored dictionary and with one of 1,000,000 terms (target: at most 1 s). The record is
//   polled for, so the figure holds the poll's few milliseconds too.
// - BM_IdleResidentMemory: resident memory of the program 5 s after launching, and of a bare
//   Qt Quick window measured in the same run; own_over_bare_mb is the difference (target: at
//   most 30 MB).
#include "dictionary/DictionaryStore.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "support/FakeAuthService.h"
#include "support/FakeBackend.h"
#include "support/PelkoLauncher.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

using namespace lirwen;
using namespace lirwen::test;

constexpr int idleSettleMs = 5000;

struct Services {
    Services()
    {
        backend.setReply(QStringLiteral("/app/version-policy"),
            FakeReply::json(QJsonObject { { QStringLiteral("minimum_version"), QStringLiteral("0.0.1") } }));
    }
    PelkoLauncher::Options options(const QString &profile = {}) const
    {
        return { QStringLiteral(PELKO_PATH), profile, QUrl(backend.baseURL()), auth.url(),
            QString::fromLatin1(FakeAuthService::publishableKey), {}, {} };
    }
    FakeBackend backend;
    FakeAuthService auth { SystemClock::shared() };
};

// Resident kilobytes of a process, from /proc.
double residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// A profile whose dictionary holds `terms` terms, written as the program writes it.
void writeDictionary(const QString &profile, int terms)
{
    MapEnv env({ { QStringLiteral("XDG_DATA_HOME"), profile + QStringLiteral("/.local/share") } });
    const AppFolders folders(env);
    QDir().mkpath(folders.applicationSupport());
    DictionaryStore store(folders, SystemClock::shared());
    QList<VocabularyTerm> list;
    list.reserve(terms);
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < terms; ++i)
        list.append({ QUuid::createUuid(), QStringLiteral("Term number %1").arg(i), i % 7 == 0, start.addSecs(-i) });
    store.setVocabularyTerms(list);
    store.save();
}

bool skipWithoutDesktop(benchmark::State &state)
{
    const QString reason = TestDesktop::unavailableReason(DesktopNeed::AccessibilityBus);
    if (reason.isEmpty())
        return false;
    state.SkipWithError(reason.toStdString().c_str());
    return true;
}

void BM_LaunchWithDictionary(benchmark::State &state)
{
    if (skipWithoutDesktop(state))
        return;
    Services services;
    QTemporaryDir profile;
    if (state.range(0) > 0)
        writeDictionary(profile.path(), int(state.range(0)));
    for (auto _ : state) {
        PelkoLauncher pelko(services.options(profile.path()));
        QElapsedTimer clock;
        clock.start();
        if (!pelko.start() || !pelko.waitForLog(QStringLiteral("Application finished launching"))) {
            state.SkipWithError("the program did not launch");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        state.PauseTiming();
        pelko.stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchWithDictionary)
    ->ArgName("terms")
    ->Arg(0)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_IdleResidentMemory(benchmark::State &state)
{
    if (skipWithoutDesktop(state))
        return;
    Services services;
    for (auto _ : state) {
        QProcess bare;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("PELKO_TEST_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        bare.setProcessEnvironment(env);
        bare.start(QStringLiteral(PELKO_BARE_QUICK_WINDOW), {});
        if (!bare.waitForStarted(10000)) {
            state.SkipWithError("the bare window did not start");
            return;
        }
        PelkoLauncher pelko(services.options());
        if (!pelko.start() || !pelko.waitForLog(QStringLiteral("Application finished launching"))) {
            state.SkipWithError("the program did not launch");
            return;
        }
        waitUntil([] { return false; }, idleSettleMs); // both idle, the event loop running
        const double bareKiB = residentKiB(bare.processId());
        const double ownKiB = residentKiB(pelko.pid());
        state.counters["bare_mb"] = bareKiB / 1024;
        state.counters["pelko_mb"] = ownKiB / 1024;
        state.counters["own_over_bare_mb"] = (ownKiB - bareKiB) / 1024;
        pelko.stop();
        bare.terminate();
        bare.waitForFinished(5000);
    }
}
BENCHMARK(BM_IdleResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
