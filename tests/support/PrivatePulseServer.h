#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lirwen::test {

// A PulseAudio server of the test's own, started and stopped when the test says, in a folder
// of its own (runtime folder, home and cookie), so the session's server is never touched.
// Clients reach it at `address()`; a virtual microphone "virtmic" fed by "virtmic_sink" is
// there when asked for.
class PrivatePulseServer {
public:
    struct Options {
        bool virtualMicrophone = false;
        // A loopback TCP port with no anonymous access, instead of the unix socket: a client
        // without this server's cookie is refused.
        bool refuseStrangers = false;
    };

    PrivatePulseServer();
    explicit PrivatePulseServer(Options options);
    ~PrivatePulseServer();

    static bool available(); // pulseaudio is installed
    QString address() const { return m_address; }
    bool start(); // waits until it answers
    void stop();
    // A hung server: connections are taken and nothing is answered until resume().
    void pause();
    void resume();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // The environment of pactl, paplay and the like for this server.
    QProcessEnvironment clientEnvironment() const;

private:
    Options m_options;
    QTemporaryDir m_dir;
    QString m_address;
    QProcess m_process;
    QProcess m_feeder;
};

} // namespace lirwen::test
