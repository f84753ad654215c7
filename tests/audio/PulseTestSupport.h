#pragma once

#include "support/PulseOutput.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace lirwen::test {

// `base` made unique to this process: ctest runs the tests of one suite side by side.
QString uniqueName(const QString &base);

// Runs a program to its end (30 s at most); true when it exited with status 0.
bool runProgram(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);

// A null sink of the test's own with a silent feeder (a cold null sink loses the first
// seconds), at 100 % volume, since its monitor hears the sink's volume.
class TestSink {
public:
    explicit TestSink(const QString &name);
    ~TestSink();
    bool isReady() const { return m_sink.isLoaded() && m_feeder.state() == QProcess::Running; }
    QString name() const { return m_name; }
    QString monitorName() const { return m_name + QStringLiteral(".monitor"); }

private:
    QString m_name;
    LoadedModule m_sink;
    QProcess m_feeder;
};

// Records a source as 48 kHz mono float samples until stop(); what arrived so far is read
// as the event loop runs.
class SourceRecording {
public:
    explicit SourceRecording(const QString &source);
    ~SourceRecording();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    std::vector<float> samplesSoFar();
    std::vector<float> stop();

private:
    QProcess m_process;
    QByteArray m_bytes;
};

// The stretches of sound in a signal: runs of 5 ms windows whose peak passes `threshold`,
// gaps under 20 ms bridged; each as its length in seconds.
std::vector<double> soundStretches(const std::vector<float> &samples, double sampleRate, float threshold = 0.1f);

} // namespace lirwen::test
