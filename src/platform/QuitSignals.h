#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <optional>

namespace lirwen {

// SIGTERM, SIGINT and SIGHUP end the program in order (pending saves written, a ducked volume
// restored, the log flushed) instead of killing it mid-save. Each handler writes its signal's
// number as one byte to a socket pair; the GUI thread reads it. A signal that comes before
// anyone watches stays in the pair until it is taken. One the program was started with
// ignored stays ignored: `nohup pelko` outlives its terminal.
class QuitSignals final : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the first call of the process, before any object that holds user
    // data. Needs no application object. Later calls do nothing.
    static void install();

    // Watches the pair from the GUI thread; needs the application object.
    explicit QuitSignals(QObject *parent = nullptr);

    // The signal that arrived and was not taken yet, without waiting.
    static std::optional<int> takePending();

signals:
    void quitRequested(int signal);

private:
    std::optional<QSocketNotifier> m_notifier;
};

} // namespace lirwen
