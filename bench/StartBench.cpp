// The program itself on the test display (scripts/with-test-services.sh), against the loopback
// backend and hosted-auth service, signed out in a fresh profile unless said:
// - BM_LaunchWithDictionary: from starting the process to its "Application finished
//   launching" record, by when the window is up and the shortcuts are registered, with no
//   stored dictionary and with one of 1,000,000 terms (target: at most 1 s). The record is
//   polled for, so the figure holds the poll's few milliseconds too.
// - BM_IdleResidentMemory: resident memory 5 s after launching, of the program signed out (a
//   fresh profile), of the program signed in (a stored session, onboarding done: the
//   dashboard) and of a bare Qt Quick window drawn as the program draws its views here, by Qt
//   Quick's software renderer, running beside both. The pairs come one after another in one
//   run; the counters are their medians. own_signed_out_mb and own_signed_in_mb are the
//   program's own share, its resident memory less the bare window's (target: at most 30 MB
//   signed in). Where the signed-in share goes: the executable's own mapping (executable_mb),
//   anonymous memory over the bare window's (anonymous_over_bare_mb), libraries the bare
//   window never maps (libraries_not_in_bare_mb), and more resident pages of the libraries
//   both map (shared_libraries_over_bare_mb). Set in the environment:
//   - PELKO_BENCH_BASELINE: another build of the program (an earlier one, copied aside),
//     launched in each pair too, against the same bare window: baseline_own_signed_out_mb and
//     baseline_own_signed_in_mb, for figures before and after from one run;
//   - PELKO_BENCH_PROGRAM: a program run in place of this build's (a wrapper that starts it
//     under heaptrack), PELKO_BENCH_PAIRS: another number of pairs;
//   - PELKO_BENCH_SMAPS_DIR: a folder to keep each process's /proc smaps in.
#include "dictionary/DictionaryStore.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "support/FakeAuthService.h"
#include "support/FakeBackend.h"
#include "support/LauncherProfile.h"
#include "support/PelkoLauncher.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>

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
    // `program`: the one built beside this benchmark, unless PELKO_BENCH_PROGRAM names another.
    PelkoLauncher::Options options(const QString &profile = {}, QString program = {}) const
    {
        if (program.isEmpty())
            program = qEnvironmentVariableIsSet("PELKO_BENCH_PROGRAM") ? qEnvironmentVariable("PELKO_BENCH_PROGRAM")
                                                                       : QStringLiteral(PELKO_PATH);
        return { program, profile, QUrl(backend.baseURL()), auth.url(),
            QString::fromLatin1(FakeAuthService::publishableKey), {}, {} };
    }
    FakeBackend backend;
    FakeAuthService auth { SystemClock::shared() };
};

// Where a process's resident memory lies, in KiB, from its /proc smaps.
struct Residence {
    double totalKiB = 0;
    double executableKiB = 0; // the program's own file
    double anonymousKiB = 0; // no file: the heaps, the stacks, anonymous mappings
    QHash<QString, double> fileKiB; // every other mapped file, by path
};

Residence residence(qint64 pid)
{
    Residence where;
    const QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return where;
    QString path;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.first().contains('-') && !fields.first().endsWith(':')) {
            // "start-end perms offset device inode [path]"; a path may hold spaces.
            path = QString::fromUtf8(fields.mid(5).join(' '));
            continue;
        }
        if (fields.first() != "Rss:" || fields.size() < 2)
            continue;
        const double kib = fields.at(1).toDouble();
        where.totalKiB += kib;
        if (path.isEmpty() || path.startsWith(u'['))
            where.anonymousKiB += kib;
        else if (path == executable)
            where.executableKiB += kib;
        else
            where.fileKiB[path] += kib;
    }
    return where;
}

// A copy of a process's smaps in PELKO_BENCH_SMAPS_DIR, when that names a folder.
void keepSmaps(qint64 pid, const QString &name)
{
    const QString folder = qEnvironmentVariable("PELKO_BENCH_SMAPS_DIR");
    if (folder.isEmpty())
        return;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile copy(QDir(folder).filePath(name + QStringLiteral(".smaps")));
    if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(smaps.readAll());
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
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

// A bare Qt Quick window on the test display, drawn by Qt Quick's software renderer as the
// program draws its views where the display offers no hardware drawing.
class BareWindow {
public:
    BareWindow()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("PELKO_TEST_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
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

// A profile holding a session of a new account, stored as the program keeps it, with the
// onboarding done; the session is signed out of the keyring again at the end.
class SignedInProfile {
public:
    explicit SignedInProfile(Services &services)
        : m_launcher(services.options(m_folder.path()))
    {
        const QString email = QStringLiteral("ada@example.com");
        const QString password = QStringLiteral("correct horse");
        services.auth.addUser(email, password, {});
        m_signedIn = runAuthTool(authTool(), m_launcher.environment(), m_launcher.settingsPath(),
                         { QStringLiteral("sign-in"), email }, password.toUtf8() + "\n")
                         .exitCode
            == 0;
        m_ready = m_signedIn && markOnboardingCompleted(m_launcher.settingsPath());
    }
    ~SignedInProfile()
    {
        if (m_signedIn)
            runAuthTool(
                authTool(), m_launcher.environment(), m_launcher.settingsPath(), { QStringLiteral("sign-out") });
    }
    bool ready() const { return m_ready; }
    QString path() const { return m_folder.path(); }

private:
    static QString authTool() { return QStringLiteral(PELKO_AUTH_TOOL_PATH); }

    QTemporaryDir m_folder;
    PelkoLauncher m_launcher;
    bool m_signedIn = false;
    bool m_ready = false;
};

// The program (`program`, or this build's) launched in `profile` (a fresh one when empty) and
// left idle; where its resident
// memory lies then, or none when it did not launch.
std::optional<Residence> idleProgram(const Services &services, const QString &profile, const BareWindow &bare,
    Residence &bareThen, const QString &name, const QString &program = {})
{
    PelkoLauncher pelko(services.options(profile, program));
    if (!pelko.start() || !pelko.waitForLog(QStringLiteral("Application finished launching")))
        return std::nullopt;
    waitUntil([] { return false; }, idleSettleMs); // all idle, the event loops running
    const Residence idle = residence(pelko.pid());
    bareThen = residence(bare.pid());
    keepSmaps(pelko.pid(), name);
    keepSmaps(bare.pid(), name + QStringLiteral("-bare"));
    pelko.stop();
    return idle;
}

void BM_IdleResidentMemory(benchmark::State &state)
{
    if (skipWithoutDesktop(state))
        return;
    if (!qEnvironmentVariableIsSet("PELKO_TEST_SECRET_SERVICE")) {
        state.SkipWithError("needs the keyring of scripts/with-test-services.sh");
        return;
    }
    const int pairs
        = qEnvironmentVariableIsSet("PELKO_BENCH_PAIRS") ? qEnvironmentVariableIntValue("PELKO_BENCH_PAIRS") : 5;
    const QString baseline = qEnvironmentVariable("PELKO_BENCH_BASELINE");
    Services services;
    SignedInProfile signedIn(services);
    if (!signedIn.ready()) {
        state.SkipWithError("the session was not stored");
        return;
    }
    QHash<QString, QList<double>> figures; // MB, by counter
    for (auto _ : state) {
        for (int pair = 0; pair < pairs; ++pair) {
            BareWindow bare;
            if (!bare.started()) {
                state.SkipWithError("the bare window did not start");
                return;
            }
            Residence bareSignedOut;
            Residence bareSignedIn;
            const std::optional<Residence> signedOut
                = idleProgram(services, {}, bare, bareSignedOut, QStringLiteral("signed-out-%1").arg(pair));
            const std::optional<Residence> in
                = idleProgram(services, signedIn.path(), bare, bareSignedIn, QStringLiteral("signed-in-%1").arg(pair));
            if (!signedOut || !in) {
                state.SkipWithError("the program did not launch");
                return;
            }
            figures[QStringLiteral("bare_mb")] << bareSignedIn.totalKiB / 1024;
            figures[QStringLiteral("signed_out_mb")] << signedOut->totalKiB / 1024;
            figures[QStringLiteral("signed_in_mb")] << in->totalKiB / 1024;
            figures[QStringLiteral("own_signed_out_mb")] << (signedOut->totalKiB - bareSignedOut.totalKiB) / 1024;
            figures[QStringLiteral("own_signed_in_mb")] << (in->totalKiB - bareSignedIn.totalKiB) / 1024;
            figures[QStringLiteral("executable_mb")] << in->executableKiB / 1024;
            figures[QStringLiteral("anonymous_over_bare_mb")] << (in->anonymousKiB - bareSignedIn.anonymousKiB) / 1024;
            double notInBare = 0;
            double sharedOver = 0;
            for (auto file = in->fileKiB.cbegin(); file != in->fileKiB.cend(); ++file) {
                const auto inBare = bareSignedIn.fileKiB.constFind(file.key());
                if (inBare == bareSignedIn.fileKiB.cend())
                    notInBare += file.value();
                else
                    sharedOver += file.value() - inBare.value();
            }
            figures[QStringLiteral("libraries_not_in_bare_mb")] << notInBare / 1024;
            figures[QStringLiteral("shared_libraries_over_bare_mb")] << sharedOver / 1024;
            if (baseline.isEmpty())
                continue;
            Residence bareBefore;
            const std::optional<Residence> beforeOut = idleProgram(
                services, {}, bare, bareBefore, QStringLiteral("baseline-signed-out-%1").arg(pair), baseline);
            if (beforeOut)
                figures[QStringLiteral("baseline_own_signed_out_mb")]
                    << (beforeOut->totalKiB - bareBefore.totalKiB) / 1024;
            const std::optional<Residence> beforeIn = idleProgram(services, signedIn.path(), bare, bareBefore,
                QStringLiteral("baseline-signed-in-%1").arg(pair), baseline);
            if (!beforeOut || !beforeIn) {
                state.SkipWithError("the baseline program did not launch");
                return;
            }
            figures[QStringLiteral("baseline_own_signed_in_mb")] << (beforeIn->totalKiB - bareBefore.totalKiB) / 1024;
        }
    }
    for (auto figure = figures.cbegin(); figure != figures.cend(); ++figure)
        state.counters[figure.key().toStdString()] = median(figure.value());
}
BENCHMARK(BM_IdleResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
