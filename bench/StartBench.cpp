// The program itself on the test display (scripts/with-test-services.sh), signed out, in a
// fresh profile, against the loopback backend and hosted-auth service:
// - BM_LaunchWithDictionary: from starting the process to its "Application finished
//   launching" record, by when the window is up and the shortcuts are registered, with no
//   stored dictionary and with one of 1,000,000 terms (target: at most 1 s). The record is
//   polled for, so the figure holds the poll's few milliseconds too.
// - BM_IdleResidentMemory: resident memory of the program 5 s after launching, and of two bare
//   Qt Quick windows measured in the same run, one drawn as Qt draws it by default and one by
//   Qt Quick's software renderer; own_over_bare_mb is the difference to the first (target: at
//   most 30 MB), own_over_software_bare_mb to the second.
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
#include <QHash>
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

// A bare Qt Quick window on the test display, drawn as Qt chooses unless `extra` says otherwise.
class BareWindow {
public:
    explicit BareWindow(const QHash<QString, QString> &extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("PELKO_TEST_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            env.insert(it.key(), it.value());
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(PELKO_BARE_QUICK_WINDOW), {});
    }
    ~BareWindow()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    bool started() { return m_process.waitForStarted(10000); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

void BM_IdleResidentMemory(benchmark::State &state)
{
    if (skipWithoutDesktop(state))
        return;
    Services services;
    for (auto _ : state) {
        BareWindow bare;
        BareWindow softwareBare({ { QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software") } });
        if (!bare.started() || !softwareBare.started()) {
            state.SkipWithError("the bare window did not start");
            return;
        }
        PelkoLauncher pelko(services.options());
        if (!pelko.start() || !pelko.waitForLog(QStringLiteral("Application finished launching"))) {
            state.SkipWithError("the program did not launch");
            return;
        }
        waitUntil([] { return false; }, idleSettleMs); // all idle, the event loops running
        const double bareKiB = residentKiB(bare.pid());
        const double softwareBareKiB = residentKiB(softwareBare.pid());
        const double ownKiB = residentKiB(pelko.pid());
        state.counters["bare_mb"] = bareKiB / 1024;
        state.counters["software_bare_mb"] = softwareBareKiB / 1024;
        state.counters["pelko_mb"] = ownKiB / 1024;
        state.counters["own_over_bare_mb"] = (ownKiB - bareKiB) / 1024;
        state.counters["own_over_software_bare_mb"] = (ownKiB - softwareBareKiB) / 1024;
        pelko.stop();
    }
}
BENCHMARK(BM_IdleResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
