#include "audio/PulseTestSupport.h"

#include "support/PulseOutput.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <cmath>
#include <cstring>

namespace lirwen::test {

QString uniqueName(const QString &base)
{
    return base + QLatin1Char('_') + QString::number(QCoreApplication::applicationPid());
}

bool runProgram(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok
        = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return ok;
}

TestSink::TestSink(const QString &name)
    : m_name(name)
    , m_sink({ QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name })
{
    if (!m_sink.isLoaded())
        return;
    PulseOutput::setVolumePercent(name, 100);
    m_feeder.setStandardInputFile(QStringLiteral("/dev/zero"));
    m_feeder.start(QStringLiteral("pacat"),
        { QStringLiteral("--playback"), QStringLiteral("-d"), name, QStringLiteral("--latency-msec=20") });
    m_feeder.waitForStarted(5000);
    waitUntil([] { return false; }, 500); // the feeder warms the sink
}

TestSink::~TestSink()
{
    m_feeder.kill();
    m_feeder.waitForFinished(5000);
}

SourceRecording::SourceRecording(const QString &source)
{
    m_process.start(QStringLiteral("parec"),
        { QStringLiteral("-d"), source, QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
            QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw") });
    m_process.waitForStarted(5000);
}

SourceRecording::~SourceRecording()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

std::vector<float> SourceRecording::samplesSoFar()
{
    m_bytes += m_process.readAllStandardOutput();
    std::vector<float> samples(size_t(m_bytes.size()) / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), m_bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

std::vector<float> SourceRecording::stop()
{
    m_process.terminate();
    m_process.waitForFinished(5000);
    return samplesSoFar();
}

std::vector<double> soundStretches(const std::vector<float> &samples, double sampleRate, float threshold)
{
    const size_t window = size_t(sampleRate * 0.005);
    std::vector<bool> active;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        float peak = 0.0f;
        for (size_t i = at; i < at + window; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        active.push_back(peak > threshold);
    }
    std::vector<double> stretches;
    size_t start = 0;
    size_t quiet = 0;
    bool inside = false;
    for (size_t i = 0; i <= active.size(); ++i) {
        const bool on = i < active.size() && active[i];
        if (on) {
            if (!inside)
                start = i;
            inside = true;
            quiet = 0;
        } else if (inside && (++quiet >= 4 || i == active.size())) {
            stretches.push_back(double(i - quiet + 1 - start) * 0.005);
            inside = false;
        }
    }
    return stretches;
}

} // namespace lirwen::test
