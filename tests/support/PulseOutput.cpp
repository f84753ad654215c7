#include "support/PulseOutput.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace lirwen::test {

bool PulseOutput::available()
{
    return qEnvironmentVariableIsSet("PELKO_TEST_PULSE");
}

PulseOutput::PulseOutput()
    : m_lock(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath()))
                 .filePath(QStringLiteral("pelko-pulse-output.lock")))
{
    m_lock.setStaleLockTime(0);
    m_lock.lock();
}

PulseOutput::~PulseOutput()
{
    setDefault(speakers);
    for (const QString &module : m_modules)
        pactl({ QStringLiteral("unload-module"), module });
    setVolumePercent(speakers, 100);
    setMuted(speakers, false);
    m_lock.unlock();
}

std::optional<QString> PulseOutput::pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<int> PulseOutput::volumePercent(const QString &sink)
{
    QList<int> percents;
    const auto out = pactl({ QStringLiteral("get-sink-volume"), sink });
    if (!out)
        return percents;
    static const QRegularExpression percent(QStringLiteral("(\\d+)%"));
    const QString firstLine = out->section(QLatin1Char('\n'), 0, 0);
    for (auto it = percent.globalMatch(firstLine); it.hasNext();)
        percents.append(it.next().captured(1).toInt());
    return percents;
}

std::optional<bool> PulseOutput::muted(const QString &sink)
{
    const auto out = pactl({ QStringLiteral("get-sink-mute"), sink });
    if (!out)
        return std::nullopt;
    return out->contains(QStringLiteral("yes"));
}

bool PulseOutput::setVolumePercent(const QString &sink, int percent)
{
    return bool(pactl({ QStringLiteral("set-sink-volume"), sink, QString::number(percent) + QLatin1Char('%') }));
}

bool PulseOutput::setMuted(const QString &sink, bool muted)
{
    return bool(pactl({ QStringLiteral("set-sink-mute"), sink, muted ? QStringLiteral("1") : QStringLiteral("0") }));
}

bool PulseOutput::setDefault(const QString &sink)
{
    return bool(pactl({ QStringLiteral("set-default-sink"), sink }));
}

bool PulseOutput::loadSink(const QString &name)
{
    const auto module = pactl(
        { QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name });
    if (!module)
        return false;
    m_modules.append(module->trimmed());
    return true;
}

LoadedModule::LoadedModule(const QStringList &arguments)
{
    if (const auto index = PulseOutput::pactl(QStringList { QStringLiteral("load-module") } + arguments))
        m_index = index->trimmed();
}

LoadedModule::~LoadedModule()
{
    unload();
}

void LoadedModule::unload()
{
    if (!m_index.isEmpty())
        PulseOutput::pactl({ QStringLiteral("unload-module"), m_index });
    m_index.clear();
}

} // namespace lirwen::test
