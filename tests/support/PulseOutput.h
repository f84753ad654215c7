#pragma once

#include <QList>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <optional>

namespace lirwen::test {

// The output side of the test services' PulseAudio server ("speakers", the default sink),
// read and set through pactl. The server is shared by every test process, so a test that
// changes a sink's volume or the default sink holds this lock for its whole run; on release
// "speakers" is back at 100 %, unmuted and the default.
class PulseOutput {
public:
    static inline const QString speakers = QStringLiteral("speakers");

    // False when the test services run no PulseAudio.
    static bool available();

    PulseOutput();
    ~PulseOutput();
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // pactl's output, or nothing when it failed.
    static std::optional<QString> pactl(const QStringList &arguments);
    // Each channel's volume in percent, as `pactl get-sink-volume` prints it.
    static QList<int> volumePercent(const QString &sink);
    static std::optional<bool> muted(const QString &sink);
    static bool setVolumePercent(const QString &sink, int percent);
    static bool setMuted(const QString &sink, bool muted);
    static bool setDefault(const QString &sink);
    // A null sink of this name, unloaded when this object ends.
    bool loadSink(const QString &name);

private:
    QLockFile m_lock;
    QList<QString> m_modules;
};

// A sound-server module loaded for one test and unloaded after it.
class LoadedModule {
public:
    explicit LoadedModule(const QStringList &arguments);
    ~LoadedModule();
    bool isLoaded() const { return !m_index.isEmpty(); }
    void unload();

private:
    QString m_index;
};

} // namespace lirwen::test
